#pragma once
// What the joys of each level reach: every level of the tree is loaded as
// the level start sets it up (its places with their records and luck), and
// for each joy (a record whose serve area raises the income of what it
// covers) and each place it can stand on, the hotel places its serve area
// covers are found with the level's own geometry
// (GBuildingNode::buildingsInServeArea), plainly and as a feature that
// widens the area leaves it. A hotel place holds a hotel or is empty; a joy
// stands where the level places it or, when the level offers it, on any empty
// place.
//
// What the levels promise and the reach must keep:
// - a joy's words say that it helps the hotels near it: wherever it can
//   stand, its plain serve area (no feature widening it) reaches the places
//   beside its own in its row (the nearest on each side among the places at
//   its height);
// - a feature that widens a joy's area ("reaches farther") reaches a hotel
//   place more wherever the joy can stand and leaves one out;
// - a tutorial step that has the player build a joy on a place it points at
//   (to show the bonus) has a hotel in that place's reach: one the level
//   places, or one an earlier step had the player build on the place it
//   pointed at, and then took that place alone (a press step's PlaceNames);
//   and the level shows the places' bonus badges;
// - a lucky or unlucky place covered by a joy the level places does not end
//   at a bonus of 0, where neither the joy nor the luck would show.
//
// Where a goal is met: for each goal not met at the start, the empty places
// of the player's on which one building the level offers, standing new and
// working, meets it with what the level starts with (a statue between the
// two hotels a bonus goal counts). Only goals for which the place matters
// are kept: one met from every empty place alike ("own a statue") names
// none. A lesson's window must leave these places in sight.
#include <string>
#include <vector>

namespace engine {
class IContentManager;
}

namespace contentcheck {

struct JoyReach {
    std::string level;  // "levels/level2/"
    std::string place;  // "Place04"
    std::string joy;    // the record's Name
    bool widens = false;       // a feature of the record widens its serve area
    bool leavesOut = false;    // some hotel place of the level lies outside the plain reach
    std::vector<std::string> plain, widened;  // the hotel places reached, in place order
};

struct ReachProblem {
    std::string file;
    std::string text;
};

struct GoalPlaces {
    std::string level;                // "levels/level10/"
    int goal = 0;                     // from 1, in the configuration's order
    std::vector<std::string> places;  // in place order
};

struct LevelReachReport {
    std::vector<JoyReach> reaches;
    std::vector<GoalPlaces> goalPlaces;
    std::vector<ReachProblem> problems;
    int levels = 0;
};

// Checks every levels/level<N>/ below the working folder (the assets root),
// loading the scenes through the content manager with the game's kinds
// registered.
LevelReachReport checkLevelReach(engine::IContentManager* content);

}  // namespace contentcheck
