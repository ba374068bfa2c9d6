/*
 * Reads a node tree from a scene XML file and writes one back. readSceneFile keeps a stack of the
 * files being read, so a file that includes itself, directly or through other files, is refused
 * instead of being read without end. It also records which files stopped before their root node's
 * end tag, for sceneFileReadInPart to report. Nodes are made by a NodeFactory from each SceneNode
 * element and read their own content while a FolderScope for the file is held. loadSceneFile and
 * saveSceneFile open a reader or writer on a path and call the two stream functions.
 */
#include "engine/core/SceneFile.h"
#include "engine/core/IContentManager.h"
#include "engine/core/BaseNode.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/Logger.h"
#include "engine/core/NodeFactory.h"
#include "engine/core/TextConvert.h"
#include "engine/core/XmlReader.h"
#include "engine/core/XmlWriter.h"
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace engine {

namespace {

// The scene files being read, outermost first: a "File" include loads its
// file from inside the reading of another one.
std::vector<std::string>& openSceneFiles() {
    static std::vector<std::string> files;
    return files;
}

// One spelling per file for the comparison: forward slashes, "." and ".."
// folded.
std::string comparableName(const stringc& fileName) {
    // Example: "scenes\a\..\b.xml" and "scenes/./b.xml" both become "scenes/b.xml". The folding is
    // textual only: the file system is not consulted.
    std::string text(fileName.c_str());
    std::replace(text.begin(), text.end(), '\\', '/');
    return std::filesystem::path(text).lexically_normal().generic_string();
}

// The files whose last reading ended before their root element did.
std::set<std::string>& filesReadInPart() {
    static std::set<std::string> files;
    return files;
}

// Pushes a name on construction and pops it on destruction, so the stack is restored on every
// return path of readSceneFile.
class OpenFileEntry {
public:
    explicit OpenFileEntry(std::string name) { openSceneFiles().push_back(std::move(name)); }
    ~OpenFileEntry() { openSceneFiles().pop_back(); }
    OpenFileEntry(const OpenFileEntry&) = delete;
    OpenFileEntry& operator=(const OpenFileEntry&) = delete;
};

}  // namespace

BaseNode* readSceneFile(XmlReader& reader, const CreationContext& context, const stringc& fileName,
                        NodeFactory* factory, bool* readWhole) {
    // readWhole stays false on every early return.
    if (readWhole) *readWhole = false;
    if (!reader.isValid()) {
        getLogger().log("Could not read scene file", fileName.c_str(), LOG_ERROR);
        reportContentProblem(fileName.c_str());
        return nullptr;
    }
    const std::string name = comparableName(fileName);
    // An empty file name is pushed too but never checked, so unnamed streams may nest freely.
    if (!fileName.empty()) {
        const std::vector<std::string>& open = openSceneFiles();
        // A refused include returns null without reporting a content problem and without touching
        // filesReadInPart.
        if (std::find(open.begin(), open.end(), name) != open.end()) {
            getLogger().log("Scene file includes itself; the include is skipped", fileName.c_str(), LOG_ERROR);
            return nullptr;
        }
    }
    OpenFileEntry entry(name);
    if (!factory) factory = &getNodeFactory();

    BaseNode* result = nullptr;
    bool rootEnded = false;
    // Scanning stops at the first SceneNode end tag met here, or at the end of the input.
    while (reader.read()) {
        const irr::io::EXML_NODE type = reader.getNodeType();
        const stringw& element = reader.getNodeName();
        if (type == irr::io::EXN_ELEMENT_END && element == L"SceneNode") break;
        if (type != irr::io::EXN_ELEMENT || element != L"SceneNode") continue;

        const stringw classOverride = reader.getAttributeValue(L"ClassOverride");
        const stringw kind = reader.getAttributeValue(L"Type");
        BaseNode* node = nullptr;
        // ClassOverride is tried first; an empty or unknown override falls back to Type.
        if (!classOverride.empty()) node = factory->createNode(classOverride, &context);
        if (!node) node = factory->createNode(kind, &context);
        if (!node) {
            // Scanning goes on into the element's content, whose nodes are
            // made in turn; its end ends the scan.
            getLogger().log("Unknown node kind in scene file", narrow(kind).c_str(), LOG_ERROR);
            reader.finishEmptyElement();
            continue;
        }
        {
            FolderScope folder(context.getContentManager(), fileName);
            node->readFromXml(&reader, factory);
        }
        // A node's reading ends on its end tag, or with the input.
        rootEnded = reader.getNodeType() == irr::io::EXN_ELEMENT_END;
        if (result) result->release();
        result = node;
    }
    // Example: a file cut off inside its root node gives a node with rootEnded false, so the file
    // is marked as read in part and readWhole is false while the node is still returned.
    const bool whole = result && rootEnded;
    if (readWhole) *readWhole = whole;
    if (!fileName.empty()) {
        if (whole)
            filesReadInPart().erase(name);
        else
            filesReadInPart().insert(name);
    }
    // This debug line is written even when no node was made.
    getLogger().log("Loaded scene node", fileName.c_str(), LOG_DEBUG);
    if (!result) {
        getLogger().log("Scene file holds no node", fileName.c_str(), LOG_ERROR);
        reportContentProblem(fileName.c_str());
    }
    return result;
}

// Files never read, and unnamed streams, give false; a later whole reading of the file clears the
// mark.
bool sceneFileReadInPart(const stringc& fileName) {
    return filesReadInPart().count(comparableName(fileName)) > 0;
}

// The folder scope gets no content manager for an unnamed stream. The result is the writer's state
// after writing, not a report from the node.
bool writeSceneFile(BaseNode* node, XmlWriter& writer, const stringc& fileName) {
    if (!node) return false;
    writer.writeXMLHeader();
    {
        FolderScope folder(fileName.empty() ? nullptr : node->getContentManager(), fileName);
        node->writeToXml(&writer);
    }
    return writer.isValid();
}

// Uses the default node factory; the path is passed to the creation context and is also the name
// used for include checks.
BaseNode* loadSceneFile(const stringc& path, IContentManager* contentManager) {
    XmlReader reader(path);
    return readSceneFile(reader, CreationContext(contentManager, path), path);
}

// close() is evaluated first in the return expression, so the file is closed even when writing
// failed; both must succeed for true.
bool saveSceneFile(BaseNode* node, const stringc& path) {
    if (!node) return false;
    XmlWriter writer(path);
    if (!writer.isValid()) return false;
    const bool written = writeSceneFile(node, writer, path);
    return writer.close() && written;
}

}  // namespace engine
