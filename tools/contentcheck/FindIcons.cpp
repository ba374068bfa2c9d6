/*
 * Checks whether each object a hunt asks for is drawn in the same main colour in its find icon and
 * in the room. colourShares reduces a picture, or a rectangle of it, to colour groups of its
 * opaque pixels, largest first; showsObjectsColour requires each side's largest colour to be among
 * the other's. checkFindIcons reads each level's scene into a flat node tree and maps HitObjects
 * children to their room pictures. It compares those with the FindStrip cells and, where present,
 * the MiniGameConfiguration previews, caching every loaded picture across levels.
 */
#include "tools/contentcheck/FindIcons.h"
#include "engine/io/FileSystem.h"
#include "engine/io/IrrRef.h"
#include "engine/platform/Image.h"
#include "engine/platform/ImageManager.h"
#include "tools/contentcheck/XmlElements.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace contentcheck {

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Colours are grouped by the top three bits of each channel: the flat fills
// of the art fall in one group each, whatever their antialiased edges do.
constexpr int32_t kGroupShift = 5;

float distance(const Rgb& a, const Rgb& b) {
    // Plain RGB distance: #FF0000 against #C00000 differs only in red, by 63, which is above
    // kSameColour.
    const float r = static_cast<float>(a.r - b.r), g = static_cast<float>(a.g - b.g), bl = static_cast<float>(a.b - b.b);
    return std::sqrt(r * r + g * g + bl * bl);
}

std::string describe(const Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(c.r), static_cast<unsigned>(c.g),
                  static_cast<unsigned>(c.b));
    return text;
}

// A scene node of a scene file: its name, its values and its child nodes.
struct SceneEntry {
    std::map<std::string, std::string> values;
    std::vector<size_t> children;
    std::string name() const {
        const auto found = values.find("Name");
        return found == values.end() ? std::string() : found->second;
    }
    std::string value(const char* key) const {
        const auto found = values.find(key);
        return found == values.end() ? std::string() : found->second;
    }
};

std::vector<SceneEntry> readScene(const fs::path& file) {
    std::vector<XmlElement> elements;
    std::vector<SceneEntry> nodes;
    if (!readXmlElements(file, elements)) return nodes;
    // Popping every entry at the element's depth or deeper leaves only true ancestors on the
    // stack, so a sibling SceneNode closes its predecessor.
    std::vector<std::pair<int, size_t>> open;  // depth and index of each enclosing node
    for (const XmlElement& element : elements) {
        while (!open.empty() && open.back().first >= element.depth) open.pop_back();
        if (element.name == "SceneNode") {
            // Children are indices into nodes, taken before emplace_back so they point at the node
            // about to be added; indices stay valid as the vector grows.
            if (!open.empty()) nodes[open.back().second].children.push_back(nodes.size());
            open.emplace_back(element.depth, nodes.size());
            nodes.emplace_back();
        } else if (!open.empty() && element.depth == open.back().first + 2 && !element.attribute("Name").empty()) {
            // <SceneNode><Properties><type Name=".." Value=".."/>
            nodes[open.back().second].values[element.attribute("Name")] = element.attribute("Value");
        }
    }
    return nodes;
}

const SceneEntry* findNamed(const std::vector<SceneEntry>& nodes, const char* name) {
    for (const SceneEntry& node : nodes)
        if (node.name() == name) return &node;
    return nullptr;
}

// Only the leading number is read, so a Position of "128 0" gives 128; text without a number gives
// 0.
float firstNumber(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

class Pictures {
public:
    Pictures(FileSystem* files, const fs::path& root) : files_(files), root_(root) {}
    // The picture of a path from the assets folder; null when it cannot be read.
    const Image* get(const std::string& path) {
        auto found = images_.find(path);
        if (found != images_.end()) return found->second.get();
        IrrRef<irr::io::IReadFile> read(files_->createAndOpenFile((root_ / path).string().c_str()));
        CountedRef<Image> image(read ? ImageManager::instance().loadImage(read.get(), CreationContext()) : nullptr);
        // A null result is cached too, so an unreadable picture is not tried again for a later
        // level.
        return images_.emplace(path, image).first->second.get();
    }

private:
    FileSystem* files_;
    fs::path root_;
    std::map<std::string, CountedRef<Image>> images_;
};

std::vector<ColourShare> sharesOf(const Image* image) {
    // A null picture gives no colours, which compare treats as nothing to check.
    return image ? colourShares(*image, 0, 0, image->getWidth(), image->getHeight()) : std::vector<ColourShare>();
}

// The path from the assets folder of a picture a scene in `folder` names.
std::string pictureIn(const std::string& folder, const std::string& named) {
    // lexically_normal resolves ".." without touching the disk, so "levels/level3" with
    // "../common/book.png" becomes "levels/common/book.png" and shares one cache entry.
    return (fs::path(folder) / named).lexically_normal().generic_string();
}

// The colours a picture is drawn in, largest first.
std::string drawnIn(const std::vector<ColourShare>& shares) {
    std::string text;
    for (const ColourShare& share : shares) {
        if (share.share < kDrawnInShare) break;
        text += (text.empty() ? "" : ", ") + describe(share.colour);
    }
    return text;
}

void compare(const std::string& where, const std::string& object, const std::vector<ColourShare>& icon,
             const std::vector<ColourShare>& room, std::vector<std::string>& problems) {
    // A missing or fully transparent picture, or an object with no room picture, is skipped rather
    // than reported.
    if (icon.empty() || room.empty() || showsObjectsColour(icon, room)) return;
    problems.push_back(where + ": " + object + " is shown to look for in " + drawnIn(icon) +
                       ", while the room draws it in " + drawnIn(room));
}

}  // namespace

// The top three bits of each channel pick one of 512 groups. Each group keeps a pixel count and
// channel sums so its mean colour can be formed afterwards.
std::vector<ColourShare> colourShares(const Image& image, int32_t x, int32_t y, int32_t w, int32_t h) {
    struct Group {
        int64_t count = 0, r = 0, g = 0, b = 0;
    };
    std::map<int32_t, Group> groups;
    int64_t total = 0;
    for (int32_t py = y; py < y + h; ++py) {
        for (int32_t px = x; px < x + w; ++px) {
            const uint32_t argb = image.getPixel(px, py);
            // Pixels with alpha below 128 count in neither a group nor the total.
            if ((argb >> 24) < 128) continue;
            const int32_t r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
            // Example: (200, 100, 30) has top bits 6, 3 and 0, giving key 6*64 + 3*8 + 0 = 408.
            Group& group = groups[((r >> kGroupShift) << 6) | ((g >> kGroupShift) << 3) | (b >> kGroupShift)];
            ++group.count;
            group.r += r;
            group.g += g;
            group.b += b;
            ++total;
        }
    }
    std::vector<ColourShare> shares;
    for (const auto& entry : groups) {
        const Group& group = entry.second;
        ColourShare share;
        // A group exists only once a pixel fell into it, so count and total are at least 1. A
        // region with no opaque pixel yields an empty vector.
        share.colour = {static_cast<int32_t>(group.r / group.count), static_cast<int32_t>(group.g / group.count),
                        static_cast<int32_t>(group.b / group.count)};
        share.share = static_cast<float>(group.count) / static_cast<float>(total);
        shares.push_back(share);
    }
    // stable_sort keeps equal shares in group-key order, so the output does not vary between runs.
    std::stable_sort(shares.begin(), shares.end(),
                     [](const ColourShare& a, const ColourShare& b) { return a.share > b.share; });
    return shares;
}

namespace {

// True when the first picture's largest colour is one the second is drawn in.
bool largestIsAmong(const std::vector<ColourShare>& first, const std::vector<ColourShare>& second) {
    if (first.empty()) return false;
    for (const ColourShare& share : second) {
        // Only the second picture's colours of at least kDrawnInShare take part, so a faint edge
        // colour cannot match.
        if (share.share < kDrawnInShare) break;
        // Example: cream (200, 180, 150) against green (60, 140, 60) differs by 140, 40 and 90,
        // about 171 in all, far above kSameColour.
        if (distance(share.colour, first.front().colour) < kSameColour) return true;
    }
    return false;
}

}  // namespace

bool showsObjectsColour(const std::vector<ColourShare>& icon, const std::vector<ColourShare>& object) {
    // One direction is not enough: a mostly green object with a cream trim passes for a cream
    // icon, but its green must also appear in the icon.
    return largestIsAmong(icon, object) && largestIsAmong(object, icon);
}

std::vector<std::string> checkFindIcons(FileSystem* files, const std::string& root) {
    std::vector<std::string> problems;
    if (!files) return problems;
    const fs::path base(root);
    std::error_code error;
    std::vector<std::string> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(base / "levels", error))
        if (fs::is_regular_file(entry.path() / "Level.oscn")) folders.push_back(entry.path().filename().string());
    // Sorting puts the levels, and so the problem lines, in name order whatever order the
    // directory lists them.
    std::sort(folders.begin(), folders.end());

    Pictures pictures(files, base);
    for (const std::string& name : folders) {
        const std::string folder = "levels/" + name;
        const std::string sceneFile = folder + "/Level.oscn";
        const std::vector<SceneEntry> nodes = readScene(base / sceneFile);
        // A level without HitObjects has no room pictures, so its strip and previews are not
        // checked either.
        const SceneEntry* hit = findNamed(nodes, "HitObjects");
        if (!hit) continue;
        std::map<std::string, std::string> objectPictures;
        for (size_t child : hit->children) {
            const std::string texture = nodes[child].value("AtlasTexture");
            if (!texture.empty()) objectPictures[nodes[child].name()] = pictureIn(folder, texture);
        }
        auto roomColours = [&](const std::string& object) {
            const auto found = objectPictures.find(object);
            return found == objectPictures.end() ? std::vector<ColourShare>() : sharesOf(pictures.get(found->second));
        };

        // The strip of what to look for: a square cell per mark, where the
        // mark named after its object lies.
        if (const SceneEntry* strip = findNamed(nodes, "FindStrip")) {
            const Image* image = pictures.get(pictureIn(folder, strip->value("AtlasTexture")));
            if (image) {
                // The strip's height is the cell size: in a 64-pixel-high strip each cell is 64 by
                // 64, starting at its mark's Position x.
                const int32_t cell = image->getHeight();
                for (size_t child : strip->children) {
                    const SceneEntry& mark = nodes[child];
                    const int32_t x = static_cast<int32_t>(firstNumber(mark.value("Position")));
                    compare(sceneFile, mark.name(), colourShares(*image, x, 0, cell, cell), roomColours(mark.name()),
                            problems);
                }
            }
        }

        // The one-at-a-time hunt's preview of each object.
        if (!findNamed(nodes, "PrevewImage")) continue;
        std::vector<XmlElement> config;
        // Only scenes with a node named PrevewImage reach here; a missing or unreadable
        // MiniGameConfiguration.xml skips the preview check.
        if (!readXmlElements(base / folder / "MiniGameConfiguration.xml", config)) continue;
        for (const XmlElement& item : config) {
            if (item.name != "Item") continue;
            // Each Item's preview is its Filename plus ".png" in the level's Preview folder. It is
            // compared with the room picture of the object its Name gives.
            const std::string preview = folder + "/Preview/" + item.attribute("Filename") + ".png";
            compare(sceneFile, item.attribute("Name"), sharesOf(pictures.get(preview)), roomColours(item.attribute("Name")),
                    problems);
        }
    }
    return problems;
}

}  // namespace contentcheck
