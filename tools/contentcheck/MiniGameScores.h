#pragma once
// A mini-game's own configuration and its location's row in the level scores
// must tell the same story: the map gives gold for the row's ExpertScore and
// shows its Time as the time to beat, while the game scores and times the
// play by its MiniGameConfiguration.xml. When the two part, a medal can
// never be won, or the results praise a score the map gives nothing for.
#include <cstdint>
#include <string>
#include <vector>

namespace contentcheck {

// The auction's medals follow a careful player's pace with room for one
// slip: gold for a bid every 2 s of the play, silver for one every 3 s, one
// of them wrong either way.
constexpr int32_t kAuctionGoldBidIntervalMs = 2000;
constexpr int32_t kAuctionSilverBidIntervalMs = 3000;

// Checks every "levels/<name>/MiniGameConfiguration.xml" below the assets
// folder `root` against the row <name> of "levels/common/LevelScores.xml"
// and of its reload copy "scenes/LevelScores.xml" (when shipped): the row
// must exist, its ExpertScore equal the game's ExpertScore and its Time x 1000
// equal the game's MaxLevelTime. For an auction (a folder whose Level.oscn
// is a GMiniGameAuctionScene) the row's ExpertScore must also be what a
// bidder who misses once scores at the gold pace in the game's time limit,
// and its Score what one scores at the silver pace, by the auction's own
// scoring (a miss costs its bid and the time its lots wait). One line per disagreement.
std::vector<std::string> checkMiniGameScores(const std::string& root);

}  // namespace contentcheck
