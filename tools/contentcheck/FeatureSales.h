#pragma once
// A Joy's locked feature button says where its feature comes from: "in the
// shop" where a card the shop sells now gives it in that level, "after level
// N" where its card comes to the shop only later. Which of the two a level
// shows depends on the cards' Levels and on the level's place on the map, so
// every such button of every level is held to the shop's own rule.
#include <string>
#include <vector>

namespace contentcheck {

// Checks, below the assets folder `root`, every "levels/level<N>/" (regular
// level N) against "levels/common/BuildingsConfiguration.xml" and
// "levels/common/UpgradesConfiguration.xml": for every Joy kind with more
// than one feature that the level's build list offers or its scene places,
// each feature button past the first (a first feature needs no card). One
// line per button
// - whose feature no card of the shop sells (the button is left out, and the
//   feature can never run);
// - that sends the player to the shop while the shop, at a first visit of the
//   level, does not sell its card, or while the bought card would not apply
//   in the level;
// - that says the card comes after a later level while the shop sells it
//   already.
std::vector<std::string> checkFeatureSales(const std::string& root);

}  // namespace contentcheck
