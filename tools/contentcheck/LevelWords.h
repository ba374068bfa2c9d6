#pragma once
// What a level's words ask of the player, the level must count and offer:
// - a goal whose words say "hotels" without naming a kind ("Own 2 hotels",
//   not "Own a grand hotel") counts every hotel the level's build list
//   offers, and each level a hotel of it is upgraded to: a camping built for
//   such a goal must not leave it at (0/2). A kind is named by a word that
//   stands before "hotel" in a hotel kind's name ("business", "grand",
//   "palace", as the dictionary writes the records' DisplayName);
// - an intro that tells the player to buy ("buy" in one of its sentences)
//   has a level that sells: a sale offer of its random events
//   (One-time or Regular SellBuildingRequest, with their BuildingTypes and
//   PlaceNames) takes a neighbour's building that the level places, one of
//   each kind the sentence names ("gardens": a Garden), and as many as the
//   number right after "buy" ("buy two"). A tutorial's offer is left out (a
//   player may play without the tutorial), and so is the estate agency's
//   negotiator (an upgrade a player may skip).
#include <string>
#include <vector>

namespace contentcheck {

// Checks every "levels/<name>/LevelConfiguration.xml" below the assets folder
// `root` with its "Level.oscn", the dictionary "strings/Dictionary.xml" and the
// records of "levels/common/BuildingsConfiguration.xml"; one line per goal or
// intro whose words the level does not keep.
std::vector<std::string> checkLevelWords(const std::string& root);

}  // namespace contentcheck
