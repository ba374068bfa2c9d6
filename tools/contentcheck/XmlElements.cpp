/*
 * Reads an XML file into a flat list of elements with their depth, name and attributes, and finds
 * the buildings a scene file places. readXmlElements loads the whole file, parses it with the
 * engine's XmlReader, and tracks depth by counting start and end nodes. standingBuildings walks
 * that list and picks each building's properties by their depth below the building node.
 */
#include "tools/contentcheck/XmlElements.h"

#include "engine/core/XmlReader.h"

#include <fstream>
#include <sstream>

namespace contentcheck {

namespace {

// Characters at 128 and above become '?', so non-ASCII names and values compare only as such.
std::string narrow(const engine::stringw& text) {
    std::string out;
    for (uint32_t i = 0; i < text.size(); ++i) out += static_cast<char>(text[i] < 128 ? text[i] : '?');
    return out;
}

}  // namespace

bool readXmlElements(const std::filesystem::path& path, std::vector<XmlElement>& out) {
    // Binary mode keeps the bytes exactly as they are on disk for the reader.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    engine::CountedRef<engine::XmlReader> reader(new engine::XmlReader(text.data(), text.size(), path.string().c_str()));
    if (!reader->isValid()) return false;
    int depth = 0;
    while (reader->read()) {
        // Only element starts are recorded; text, comments and other node kinds are passed over.
        if (reader->getNodeType() == irr::io::EXN_ELEMENT) {
            XmlElement element;
            element.depth = depth;
            element.name = narrow(reader->getNodeName());
            for (int32_t i = 0; i < static_cast<int32_t>(reader->getAttributeCount()); ++i) {
                element.attributes[narrow(reader->getAttributeName(i))] = narrow(reader->getAttributeValue(i));
            }
            out.push_back(element);
            ++depth;  // every start, empty ones too, gets its end node
        } else if (reader->getNodeType() == irr::io::EXN_ELEMENT_END) {
            --depth;
        }
    }
    return true;
}

std::vector<StandingBuilding> standingBuildings(const std::filesystem::path& scene) {
    std::vector<StandingBuilding> found;
    std::vector<XmlElement> elements;
    if (!readXmlElements(scene, elements)) return found;
    // -1 means the walk is not inside a building node.
    int buildingDepth = -1;
    for (const XmlElement& e : elements) {
        // An element at or above the building's depth closes that building.
        if (buildingDepth >= 0 && e.depth <= buildingDepth) buildingDepth = -1;
        if (e.name == "SceneNode" && e.attribute("Type") == "GBuildingNode") {
            found.push_back(StandingBuilding());
            buildingDepth = e.depth;
            continue;
        }
        // The building's own properties (Properties is one level below it).
        if (buildingDepth < 0 || e.depth != buildingDepth + 2) continue;
        // If a property repeats, the later value overwrites the earlier one.
        if (e.attribute("Name") == "Name") found.back().place = e.attribute("Value");
        if (e.attribute("Name") == "TemplateName") found.back().type = e.attribute("Value");
        if (e.attribute("Name") == "IsOwnedByThePlayer") found.back().owned = e.attribute("Value") == "true";
    }
    return found;
}

}  // namespace contentcheck
