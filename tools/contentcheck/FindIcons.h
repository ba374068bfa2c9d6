#pragma once
// Whether a hunt shows each object to look for as the player meets it in the
// room: the picture of what to find (a cell of the find strip, or the
// preview of the one-at-a-time hunt) and the object's picture in the room
// must each be mainly in a colour the other is drawn in. A find-bar book in cream while the
// room's book is green sends the player looking for the wrong thing.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class FileSystem;
class Image;
}  // namespace engine

namespace contentcheck {

struct Rgb {
    int32_t r = 0, g = 0, b = 0;
};

// A colour a picture is drawn in and its share of the picture's opaque
// pixels (those at least half opaque), largest share first.
struct ColourShare {
    Rgb colour;
    float share = 0.0f;
};
// The colours of the picture's rectangle: the opaque pixels grouped by
// near-equal colour, each group's mean colour. Empty without opaque pixels.
std::vector<ColourShare> colourShares(const engine::Image& image, int32_t x, int32_t y, int32_t w, int32_t h);

// From this share on a colour counts as one the object is drawn in.
constexpr float kDrawnInShare = 0.1f;
// Colours closer than this (straight distance in 0-255 RGB) count as one.
constexpr float kSameColour = 48.0f;
// True when the icon's largest colour is one the object is drawn in, and the
// object's largest colour (what the room shows most of it) one the icon is
// drawn in.
bool showsObjectsColour(const std::vector<ColourShare>& icon, const std::vector<ColourShare>& object);

// Checks every "levels/<name>/Level.oscn" below the assets folder `root`
// (read through `files`, with `root` as the folder the paths start from):
// the FindStrip's cells (named by its marks, square, in the strip's height)
// against the HitObjects' pictures of the same names, and, with a
// "PrevewImage", each ItemsToFind preview of MiniGameConfiguration.xml
// against its object. One line per object shown in another colour.
std::vector<std::string> checkFindIcons(engine::FileSystem* files, const std::string& root);

}  // namespace contentcheck
