#pragma once
// No goal of a level is met before the player does anything: a goal ticked
// at 0:00 (a money goal of exactly the starting money, a building the level
// places that already does what the goal asks) teaches nothing and may end
// the level, or open the one-goal-left hint, at once. Each level is set up
// as the level start sets it up (its places, records and starting money,
// materials and workers, no upgrades bought) and each goal is asked whether
// that state meets it, with the game's own objectives.
#include <string>
#include <vector>

namespace engine {
class IContentManager;
}

namespace contentcheck {

// Checks every levels/level<N>/ below the working folder (the assets root),
// loading its "Level.oscn" through the content manager with the game's kinds
// registered and its "LevelConfiguration.xml"; one line per goal met at the
// start, naming the level's configuration file and the goal.
std::vector<std::string> checkStartGoals(engine::IContentManager* content);

}  // namespace contentcheck
