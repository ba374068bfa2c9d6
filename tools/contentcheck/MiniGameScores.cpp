/*
 * Gathers every level folder that has a MiniGameConfiguration.xml as a mini-game, and marks as an
 * auction each one whose Level.oscn starts with a GMiniGameAuctionScene root node. It then reads
 * each of the two level-score files and compares every mini-game's row with the values its own
 * configuration gives the game. Auctions also get their medal thresholds checked against the
 * auction's pacing. All problems go into one list, one line each, in the order they are found.
 */
#include "tools/contentcheck/MiniGameScores.h"
#include "engine/core/TextConvert.h"
#include "engine/core/XmlReader.h"
#include "game/config/LevelScores.h"
#include "game/minigames/GMiniGameAuctionScene.h"

#include <filesystem>
#include <set>

namespace contentcheck {

namespace fs = std::filesystem;

namespace {

// What the game reads of a mini-game's configuration: its time limit (ms)
// and its expert score; -1 for a value the file lacks.
struct MiniGameValues {
    int32_t maxLevelTime = -1;
    int32_t expertScore = -1;
};

MiniGameValues readMiniGame(const fs::path& file) {
    MiniGameValues values;
    engine::XmlReader reader(file.string().c_str());
    // The isValid check ends the loop at once for a file that did not open. If an element appears
    // twice, the later value wins.
    while (reader.isValid() && reader.read()) {
        if (reader.getNodeType() != irr::io::EXN_ELEMENT) continue;
        if (reader.getNodeName() == L"MaxLevelTime") {
            // A missing attribute gives -1, so a configuration without it disagrees with any real
            // row value.
            values.maxLevelTime = reader.getAttributeValueAsInt(L"Value", -1);
        } else if (reader.getNodeName() == L"ExpertScore") {
            values.expertScore = reader.getAttributeValueAsInt(L"Value", -1);
        }
    }
    return values;
}

// The node class of a scene file's root ("SceneNode" Type), empty when the
// file is missing or has no root node.
std::string rootNodeType(const fs::path& file) {
    if (!fs::is_regular_file(file)) return {};
    engine::XmlReader reader(file.string().c_str());
    while (reader.isValid() && reader.read()) {
        if (reader.getNodeType() != irr::io::EXN_ELEMENT) continue;
        // Only the first element is looked at. If it is not a SceneNode, the folder is not treated
        // as an auction.
        if (reader.getNodeName() != L"SceneNode") return {};
        return engine::narrow(reader.getAttributeValue(L"Type")).c_str();
    }
    return {};
}

// The auction's thresholds against the scores a bidder who misses once earns
// at the gold and silver paces within the game's time limit.
void checkAuctionPace(const std::string& where, const game::GLevelScore& level, int32_t maxLevelTime,
                      std::vector<std::string>& problems) {
    struct Threshold {
        const char* name;
        int32_t value;
        int32_t intervalMs;
    };
    for (const Threshold& threshold : {Threshold{"ExpertScore", level.ExpertScore, kAuctionGoldBidIntervalMs},
                                       Threshold{"Score", level.Score, kAuctionSilverBidIntervalMs}}) {
        // oneMissScore is the auction scene's own scoring, so the threshold is compared with what
        // the game would award. The interval is 2000 ms for gold and 3000 ms for silver. The
        // message shows it divided by 1000, for example "every 2 s".
        const int32_t paced = game::GMiniGameAuctionScene::oneMissScore(maxLevelTime, threshold.intervalMs);
        if (threshold.value == paced) continue;
        problems.push_back(where + threshold.name + " " + std::to_string(threshold.value) + " differs from " +
                           std::to_string(paced) + ", what a bid every " +
                           std::to_string(threshold.intervalMs / 1000) + " s with one miss scores in the game's " +
                           std::to_string(maxLevelTime) + " ms");
    }
}

}  // namespace

std::vector<std::string> checkMiniGameScores(const std::string& root) {
    std::vector<std::string> problems;
    // Sets keep the names sorted, so the rows are checked, and problems listed, in name order.
    std::set<std::string> games;
    std::set<std::string> auctions;
    std::error_code error;
    // The error_code overload means a missing "levels" folder gives an empty loop instead of an
    // exception. The games set then stays empty, so a missing scores file goes unreported.
    for (const auto& entry : fs::directory_iterator(fs::path(root) / "levels", error)) {
        if (entry.is_directory() && fs::is_regular_file(entry.path() / "MiniGameConfiguration.xml")) {
            games.insert(entry.path().filename().string());
            if (rootNodeType(entry.path() / "Level.oscn") == "GMiniGameAuctionScene") {
                auctions.insert(entry.path().filename().string());
            }
        }
    }
    for (const char* scoresFile : {"levels/common/LevelScores.xml", "scenes/LevelScores.xml"}) {
        const fs::path path = fs::path(root) / scoresFile;
        if (!fs::is_regular_file(path)) {
            // The reload copy is optional; the game's own file is not.
            if (std::string(scoresFile) == "levels/common/LevelScores.xml" && !games.empty()) {
                problems.push_back(std::string(scoresFile) + ": missing, so no mini-game can win a medal");
            }
            continue;
        }
        game::LevelScores scores;
        engine::XmlReader reader(path.string().c_str());
        // A file that fails to parse skips all of its rows, but the other scores file is still
        // checked.
        if (!scores.readLevelScores(reader)) {
            problems.push_back(std::string(scoresFile) + ": does not read whole (see the log)");
            continue;
        }
        for (const std::string& name : games) {
            const std::string where = std::string(scoresFile) + ": " + name + ": ";
            const auto row = scores.entries().find(name);
            if (row == scores.entries().end()) {
                problems.push_back(where + "no row for the mini-game");
                continue;
            }
            const MiniGameValues game = readMiniGame(fs::path(root) / "levels" / name / "MiniGameConfiguration.xml");
            const game::GLevelScore& level = row->second;
            if (level.ExpertScore != game.expertScore) {
                problems.push_back(where + "ExpertScore " + std::to_string(level.ExpertScore) +
                                   " differs from the game's ExpertScore " + std::to_string(game.expertScore));
            }
            // Widening to 64 bits before the multiplication keeps a large Time from overflowing.
            // For example, Time 90 gives 90000, which must equal MaxLevelTime 90000. A
            // MaxLevelTime of -1 (missing) always mismatches.
            if (static_cast<int64_t>(level.Time) * 1000 != game.maxLevelTime) {
                problems.push_back(where + "Time " + std::to_string(level.Time) +
                                   " s differs from the game's MaxLevelTime " + std::to_string(game.maxLevelTime) +
                                   " ms");
            }
            // The pace check runs even when ExpertScore or Time has already been reported.
            if (auctions.count(name)) checkAuctionPace(where, level, game.maxLevelTime, problems);
        }
    }
    return problems;
}

}  // namespace contentcheck
