/*
 * Builds a mask of the opaque pixels of each icon in one atlas folder, on the icon's untrimmed
 * canvas. It then scores every pair of icons belonging to different kinds by intersection over
 * union. checkIconLooks runs this for the GameMenu icons, with building records grouped by
 * NextLevelName chains, and for the Map icons, with upgrade cards grouped by the buildings they
 * allow. Each pair at or above kSameOutline goes to the problem callback with the atlas path.
 */
#include "tools/contentcheck/IconLooks.h"
#include "engine/core/ContentType.h"
#include "engine/core/IContentManager.h"
#include "engine/io/FileSystem.h"
#include "engine/io/IrrRef.h"
#include "engine/platform/Image.h"
#include "engine/platform/ImageManager.h"
#include "engine/visual/AtlasTextureCollection.h"
#include "tools/contentcheck/ConfigScan.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace contentcheck {

using namespace engine;

namespace {

// The icons of one atlas folder, by the name after the folder.
class IconSet {
public:
    IconSet(IContentManager* content, FileSystem* files, const std::string& atlas, const std::string& folder)
        : atlas_(atlas) {
        // The atlas path is checked on disk relative to the working directory. A missing atlas
        // leaves the set empty, so every lookup is null and nothing is compared.
        if (!std::filesystem::exists(atlas)) return;
        CountedRef<Content> loaded(content->load(ContentType::AtlasTextureCollection, atlas.c_str(), false));
        auto* collection = dynamic_cast<AtlasTextureCollection*>(loaded.get());
        if (!collection) return;
        // Sheets are named relative to the atlas's folder: "atlases/GameMenu.xml" gives the prefix
        // "atlases/".
        const std::string base = atlas.substr(0, atlas.rfind('/') + 1);
        std::vector<CountedRef<Image>> sheets;
        for (const stringc& sheet : collection->getFiles()) {
            IrrRef<irr::io::IReadFile> read(files->createAndOpenFile((base + sheet.c_str()).c_str()));
            // An unreadable sheet still takes a null slot, so positions keep matching each entry's
            // fileIndex.
            sheets.emplace_back(read ? ImageManager::instance().loadImage(read.get(), CreationContext()) : nullptr);
        }
        for (const AtlasEntry& entry : collection->getEntries()) {
            const std::string name = entry.name.c_str();
            if (name.compare(0, folder.size(), folder) != 0) continue;
            const size_t index = static_cast<size_t>(entry.fileIndex);
            if (index >= sheets.size() || !sheets[index]) continue;
            // The key drops the folder prefix and the last four characters, so
            // "scenes/images/GameMenu/Icons/Tent.png" is stored as "Tent".
            masks_[name.substr(folder.size(), name.size() - folder.size() - 4)] = mask(*sheets[index], entry);
        }
    }

    const std::string& atlas() const { return atlas_; }
    const IconMask* find(const std::string& name) const {
        const auto found = masks_.find(name);
        return found == masks_.end() ? nullptr : &found->second;
    }

private:
    static IconMask mask(const Image& sheet, const AtlasEntry& entry) {
        IconMask icon;
        const int32_t left = static_cast<int32_t>(entry.leadingMargin.X), top = static_cast<int32_t>(entry.leadingMargin.Y);
        const int32_t w = entry.rect.getWidth(), h = entry.rect.getHeight();
        // The trimmed margins are added back: a 10-pixel rect with leading margin 2 and trailing
        // margin 3 gives width 15, so differently trimmed icons line up pixel for pixel.
        icon.width = static_cast<uint32_t>(left + w + static_cast<int32_t>(entry.trailingMargin.X));
        icon.height = static_cast<uint32_t>(top + h + static_cast<int32_t>(entry.trailingMargin.Y));
        icon.opaque.assign(static_cast<size_t>(icon.width) * icon.height, false);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t pixel = sheet.getPixel(entry.rect.UpperLeftCorner.X + x, entry.rect.UpperLeftCorner.Y + y);
                icon.opaque[static_cast<size_t>(top + y) * icon.width + static_cast<size_t>(left + x)] = (pixel >> 24) >= 128;
            }
        }
        return icon;
    }

    std::string atlas_;
    std::map<std::string, IconMask> masks_;
};

void comparePairs(const IconSet& icons, const std::vector<std::pair<std::string, std::set<std::string>>>& kinds,
                  const std::function<void(const std::string&, const std::string&)>& problem) {
    for (size_t i = 0; i < kinds.size(); ++i) {
        const IconMask* a = icons.find(kinds[i].first);
        if (!a) continue;
        for (size_t j = i + 1; j < kinds.size(); ++j) {
            const IconMask* b = icons.find(kinds[j].first);
            const std::set<std::string>& x = kinds[i].second;
            const std::set<std::string>& y = kinds[j].second;
            // Records sharing any kind count as one building and may look alike, so such pairs are
            // skipped.
            const bool shared = std::any_of(x.begin(), x.end(), [&y](const std::string& k) { return y.count(k) != 0; });
            if (!b || shared) continue;
            const float overlap = outlineOverlap(*a, *b);
            if (overlap >= kSameOutline) {
                // The percentage is truncated, so an overlap of 0.978 prints as 97 %.
                problem(icons.atlas(), "the icons " + kinds[i].first + " and " + kinds[j].first +
                                           " of different buildings share one outline (" +
                                           std::to_string(static_cast<int>(overlap * 100.0f)) + " % the same)");
            }
        }
    }
}

}  // namespace

float outlineOverlap(const IconMask& a, const IconMask& b) {
    // Icons with different canvas sizes score 0 and are never reported.
    if (a.width != b.width || a.height != b.height) return 0.0f;
    size_t both = 0, either = 0;
    for (size_t i = 0; i < a.opaque.size(); ++i) {
        both += a.opaque[i] && b.opaque[i];
        either += a.opaque[i] || b.opaque[i];
    }
    // Example: 90 pixels opaque in both out of 92 in either gives about 0.978, which reaches
    // kSameOutline. Two empty masks score 1.
    return either == 0 ? 1.0f : static_cast<float>(both) / static_cast<float>(either);
}

void checkIconLooks(IContentManager* content, FileSystem* files,
                    const std::function<void(const std::string& file, const std::string& text)>& problem) {
    if (!content || !files) return;
    // The information panel: one icon a record; the levels of one building
    // (records joined by NextLevelName) are one kind and may look alike.
    std::vector<std::pair<std::string, std::set<std::string>>> records;
    std::map<std::string, std::string> kindOf;
    for (const std::string& block : blocks(readFile("levels/common/BuildingsConfiguration.xml"), "<Building>", "</Building>")) {
        const std::vector<std::string> names = propertyValues(block, "Name");
        if (names.empty()) continue;
        const std::string& name = names[0];
        // A record takes the kind an earlier record gave it through NextLevelName, or else starts
        // its own kind. Tent naming Tent2, and Tent2 naming Tent3, puts all three under Tent,
        // provided each block follows the block that names it.
        const std::string kind = kindOf.count(name) ? kindOf[name] : name;
        for (const std::string& next : propertyValues(block, "NextLevelName")) kindOf[next] = kind;
        records.push_back({name, {kind}});
    }
    comparePairs(IconSet(content, files, "atlases/GameMenu.xml", "scenes/images/GameMenu/Icons/"), records, problem);

    // The map's hints and the shop's cards: an upgrade brings the buildings it
    // allows; one that adds a feature brings none of its own.
    std::vector<std::pair<std::string, std::set<std::string>>> upgrades;
    for (const std::string& block : blocks(readFile("levels/common/UpgradesConfiguration.xml"), "<Upgrade>", "</Upgrade>")) {
        const std::vector<std::string> names = attributeValues(block, "Name", "Value");
        const std::vector<std::string> allowed = attributeValues(block, "AllowsBuilding", "Value");
        // Upgrades that allow no building are left out; the first Name value picks the icon.
        if (!names.empty() && !allowed.empty()) upgrades.push_back({names[0], {allowed.begin(), allowed.end()}});
    }
    comparePairs(IconSet(content, files, "atlases/MapMenu.xml", "scenes/images/Map/Icons/"), upgrades, problem);
}

}  // namespace contentcheck
