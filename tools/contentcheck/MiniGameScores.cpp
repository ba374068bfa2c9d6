#include "tools/contentcheck/MiniGameScores.h"
#include "engine/core/XmlReader.h"
#include "game/config/LevelScores.h"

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
    while (reader.isValid() && reader.read()) {
        if (reader.getNodeType() != irr::io::EXN_ELEMENT) continue;
        if (reader.getNodeName() == L"MaxLevelTime") {
            values.maxLevelTime = reader.getAttributeValueAsInt(L"Value", -1);
        } else if (reader.getNodeName() == L"ExpertScore") {
            values.expertScore = reader.getAttributeValueAsInt(L"Value", -1);
        }
    }
    return values;
}

}  // namespace

std::vector<std::string> checkMiniGameScores(const std::string& root) {
    std::vector<std::string> problems;
    std::set<std::string> games;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(root) / "levels", error)) {
        if (entry.is_directory() && fs::is_regular_file(entry.path() / "MiniGameConfiguration.xml")) {
            games.insert(entry.path().filename().string());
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
            if (static_cast<int64_t>(level.Time) * 1000 != game.maxLevelTime) {
                problems.push_back(where + "Time " + std::to_string(level.Time) +
                                   " s differs from the game's MaxLevelTime " + std::to_string(game.maxLevelTime) +
                                   " ms");
            }
        }
    }
    return problems;
}

}  // namespace contentcheck
