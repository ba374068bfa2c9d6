#pragma once
// The number lists a player profile keeps: the best score and the time per
// map location ("Scores", "Times") and the achievement counters
// ("AchievementsProgress"), each written as numbers joined by ";". The game
// writes none below 0 and none beyond the int range; a damaged or edited
// profile can hold any, while the game adds, subtracts and compares what it
// reads. So every number is kept within 0 and the int range as it is read.
#include "engine/core/Types.h"

#include <cstdint>

namespace engine {
class ProfileParameters;
}

namespace game {

class AchievementsTracker;

// The most locations a map has: 35 regular levels and a mini-game after every
// seven.
constexpr int32_t kMostMapLocations = 39;

// The numbers of the list text (see engine::parseIntArray), each kept within 0
// and the int range. A number written outside is logged as an error under the
// key, by its text as written, and read as the nearest end (a negative one as
// 0, "none yet"); corrected (when given) is set then.
engine::array<int32_t> boundedProfileNumbers(const engine::stringc& text, const char* key, bool* corrected = nullptr);

// The player's list under the key, read with boundedProfileNumbers; empty
// for no player. A list that had to be corrected is written back corrected
// and the profile saved (so it is logged once, in one run, and kept as the
// game can use it) and the player is told once, through the profile store's
// notices (ProfileStore::noticeCorrectedProgress).
engine::array<int32_t> readProfileNumbers(engine::ProfileParameters* player, const char* key);

// The player's places on the map: "MaxUnlockedLevelIndex" (the last finished
// location) and "ShowTutorialLevel" (the last one whose tutorial was shown)
// within -1 ("none yet") and the map's last location, "LevelIndex" (the one
// played next) within -1 and one past it (where the game's end leaves it),
// and never beyond the location after the last finished one (the newest the
// player can play).
// The game adds to them and indexes with them, so a number outside, from a
// damaged or edited profile, is logged as an error under the key, written
// back as the nearest end and told once, as a list's number is. The last
// finished location is never set below what the kept scores and times show
// finished (a score or time above 0 for a location): a number outside below,
// or one short of them, becomes the last location they show, so that every
// place they show finished can be chosen again and the next one is open.
void boundProfileLevelIndexes(engine::ProfileParameters* player);

// As a player becomes the current one (the game's start, the player
// selection): every list and place of the profile is read once, so that a
// damaged number is corrected and told at once rather than when some screen
// first reads it, and the tracker (when given) takes the achievement counters.
// Whatever was corrected is saved in one save of the profile.
void loadPlayerProgress(engine::ProfileParameters* player, AchievementsTracker* tracker);

}  // namespace game
