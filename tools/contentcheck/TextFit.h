#pragma once
// Whether the texts of a content tree fit the boxes that show them, measured
// with the tree's own bitmap fonts and the boxes of its scene files at the
// game's 1024 x 768: every fixed text of a scene (its Text, translated), and
// the texts the game writes into known boxes (building and upgrade names in
// the shop's cards and the map's hints, the shop's upgrade notes, building
// descriptions in the HUD's panels, the panels' titles with their amounts,
// income and guests lines, the building and place panels' hints, the words
// of the results on where a replay's best stands, the name input's hints,
// and with the widest name the name input takes, the main menu's greeting as
// the game fits it, a row of the player list as the game cuts it and the
// questions before a player is deleted). A line wider than its box, or more
// lines than its box holds, is a problem; so is a build card's label whose
// letters reach the rim of the card's face, and a row of the player list
// whose text box reaches under the list's scroll bar.
#include <functional>
#include <string>

namespace engine {
class IContentManager;
class Dictionary;
class TextNode;
}  // namespace engine

namespace contentcheck {

// What does not fit: empty when the text fits the box's font, size and
// bounds (laid out as the box lays out, word wrap included).
std::string textOverflow(engine::TextNode* box, const std::wstring& text);

// Checks the tree in the working folder through the content manager (fonts
// and scene kinds known) and the loaded dictionary; each problem is given
// with the file it concerns.
void checkTextFit(engine::IContentManager* content, engine::Dictionary* dictionary,
                  const std::function<void(const std::string& file, const std::string& text)>& problem);

}  // namespace contentcheck
