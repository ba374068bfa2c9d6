#pragma once
// A mini-game's own configuration and its location's row in the level scores
// must tell the same story: the map gives gold for the row's ExpertScore and
// shows its Time as the time to beat, while the game scores and times the
// play by its MiniGameConfiguration.xml. When the two part, a medal can
// never be won, or the results praise a score the map gives nothing for.
#include <string>
#include <vector>

namespace contentcheck {

// Checks every "levels/<name>/MiniGameConfiguration.xml" below the assets
// folder `root` against the row <name> of "levels/common/LevelScores.xml"
// and of its reload copy "scenes/LevelScores.xml" (when shipped): the row
// must exist, its ExpertScore equal the game's ExpertScore and its Time x 1000
// equal the game's MaxLevelTime. One line per disagreement.
std::vector<std::string> checkMiniGameScores(const std::string& root);

}  // namespace contentcheck
