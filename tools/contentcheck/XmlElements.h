#pragma once
// A flat read of an XML file for the checks that walk its elements in
// document order: each element's depth, name and attributes.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace contentcheck {

struct XmlElement {
    int depth = 0;
    std::string name;
    std::map<std::string, std::string> attributes;
    // The attribute's value, "" when the element has none.
    std::string attribute(const char* key) const {
        const auto it = attributes.find(key);
        return it == attributes.end() ? std::string() : it->second;
    }
};

// Appends the file's elements; false when it cannot be read.
bool readXmlElements(const std::filesystem::path& path, std::vector<XmlElement>& out);

// A building a level's scene file puts on a place: the place's name, the
// record it stands as and whether the player owns it.
struct StandingBuilding {
    std::string place;
    std::string type;
    bool owned = false;
};

// The buildings of a level's scene file in document order; none when it
// cannot be read.
std::vector<StandingBuilding> standingBuildings(const std::filesystem::path& scene);

}  // namespace contentcheck
