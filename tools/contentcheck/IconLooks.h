#pragma once
// Whether the building icons of a content tree tell the building kinds apart:
// two icons of kinds that look different in the level must not share one
// outline (a tent drawn in two colours is one icon to a player). Checked for
// the information panel's icons (one per building record) and for the upgrade
// icons of the map's hints and the shop's cards (upgrades that bring
// different buildings). Icons are read from the built atlas sheets.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class IContentManager;
class FileSystem;
}  // namespace engine

namespace contentcheck {

// The opaque pixels of an icon on its whole canvas (trimmed margins put back).
struct IconMask {
    uint32_t width = 0, height = 0;
    std::vector<bool> opaque;
};

// Opaque pixels in both over opaque pixels in either: 1 for one outline.
float outlineOverlap(const IconMask& a, const IconMask& b);
// From this overlap on two icons count as one outline.
constexpr float kSameOutline = 0.97f;

void checkIconLooks(engine::IContentManager* content, engine::FileSystem* files,
                    const std::function<void(const std::string& file, const std::string& text)>& problem);

}  // namespace contentcheck
