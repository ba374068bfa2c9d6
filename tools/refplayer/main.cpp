// Plays every shipped level (or the ones named) with the reference player and
// prints the game's difficulty curve: for each level whether it was won, the
// time it took against the level's expert time, the score reached, how often
// its buildings broke down, what was to spare, and how many commands it
// wanted that the HUD did not offer (it gives only what a button offers).
//
//   refplayer [--check] [--trace] [--pace human|instant] [--seed N] [--cap-factor F] <assets-folder> [level<N> ...]
//
// --pace human (the default) plays as a person does: one command every few
// seconds at most, a breakdown seen to a few seconds after it happened.
// --pace instant sees to everything at once, as quick as the level allows.
//
// --check makes the exit status fail when a level is not won within its cap,
// F times its expert time (by default 1.5 at the human pace, so that every
// level is fair to a person, and 3 at the instant pace), or when fewer levels
// than six in seven reach their expert score (30 of 35). The player buys only
// the upgrades the map requires, each before the first level that asks for
// it (a person may skip every other card): at each level it owns the free
// upgrades and those. The table's last columns show that the scores earned
// so far cover the prices of the upgrades bought so far.
//
// Played over the whole game (no level named), it ends with the twelve
// achievement counters that one pass earns, raised as the game raises them,
// against their thresholds; --check then also fails when a money achievement
// is not earned. The building achievements may need the levels played again:
// the table says how many buildings one pass builds.
#include "engine/core/Logger.h"
#include "engine/core/XmlReader.h"
#include "engine/io/IrrRef.h"
#include "engine/platform/EngineDevice.h"
#include "engine/core/MathRoutines.h"
#include "engine/core/TextRoutines.h"
#include "engine/platform/EngineKinds.h"
#include "game/common/AchievementsTracker.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelScores.h"
#include "game/config/RandomEvents.h"
#include "game/config/UpgradesConfiguration.h"
#include "game/level/GBuildingNode.h"
#include "game/level/GGameLevelScene.h"
#include "support/HeadlessLevel.h"
#include "tools/refplayer/ReferencePlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kDecisionMs = 250;
// The achievement counters of the money held in a level.
constexpr int32_t kFirstMoneyCounter = 7;
constexpr int32_t kLastMoneyCounter = 9;

// The breakdowns of the player's buildings that the level's breakdown events
// can strike, against the time each of them stood: breakdowns per building
// per minute, as the player feels them.
class BreakdownCount {
public:
    explicit BreakdownCount(const game::GLevelConfig* config) {
        if (!config || !config->randomEvents) return;
        for (uint32_t i = 0; i < config->randomEvents->size(); ++i) {
            const game::GRandomEvent* event = config->randomEvents->at(i);
            if (event->getRequestKind() == game::RandomRequestKind::Broken) events_.push_back(event);
        }
    }

    void watch(const game::GGameLevelScene& scene, uint32_t stepMs) {
        for (const game::GBuildingNode* building : scene.buildings) {
            if (!breakable(scene, building)) continue;
            buildingMs_ += stepMs;
            const bool broken = building->getCondition() == game::GBuildingNode::kBroken;
            bool& wasBroken = broken_[building];
            if (broken && !wasBroken) {
                ++breakdowns_;
                // Which hotel broke, and how long after it opened or was last mended.
                trace_ += std::string(" broke@") + engine::nameOfId(building->getName()).c_str() + "(" +
                          std::to_string(building->sinceCondition() / 1000) + "s)";
            }
            wasBroken = broken;
        }
    }
    int32_t breakdowns() const { return breakdowns_; }
    // The breakdowns since the last call (for --trace).
    std::string takeTrace() {
        std::string text;
        text.swap(trace_);
        return text;
    }
    float perBuildingMinute() const {
        return buildingMs_ > 0 ? static_cast<float>(breakdowns_) * 60000.0f / static_cast<float>(buildingMs_) : 0.0f;
    }

private:
    // Breakdowns strike standing hotels of the player's, of the types and
    // at the places an event names (any when it names none).
    bool breakable(const game::GGameLevelScene& scene, const game::GBuildingNode* building) const {
        const game::GBuildingConfig* record = building->getRecord();
        if (!record || record->Type != 0 || record->Level <= 0 || !building->isOwnedByThePlayer()) return false;
        for (const game::GRandomEvent* event : events_) {
            if (scene.matchesTypeAndPlace(building, event->BuildingTypes, event->PlaceNames)) return true;
        }
        return false;
    }

    std::vector<const game::GRandomEvent*> events_;
    std::map<const game::GBuildingNode*, bool> broken_;
    int32_t breakdowns_ = 0;
    uint64_t buildingMs_ = 0;
    std::string trace_;
};

// The buildings the player put up new in the level (a finished construction
// whose record is a first level), as the building achievements count them.
int32_t newBuildings(const game::GGameLevelScene& scene) {
    int32_t count = 0;
    for (const game::HistoryRecord& entry : scene.history) {
        if (entry.action != game::GGameLevelScene::kBuilt || !scene.buildingsConfiguration) continue;
        const game::GBuildingConfig* record = scene.buildingsConfiguration->find(entry.buildingType);
        count += record && record->Level == 1 ? 1 : 0;
    }
    return count;
}

// The money achievements, as the game raises them: the most money held at
// once, to the nearest whole unit.
void raiseMoney(game::AchievementsTracker& tracker, float money) {
    const int32_t held = engine::roundedInt(money);
    for (int32_t counter = kFirstMoneyCounter; counter <= kLastMoneyCounter; ++counter) {
        if (tracker.getProgress(counter) < held) tracker.addProgress(counter, held);
    }
}

const char* const kAchievementNames[game::AchievementsTracker::kCount] = {
    "hotel upgrades bought", "service upgrades bought", "sight upgrades bought", "business upgrades bought",
    "buildings built",       "buildings built",         "buildings built",      "money held in a level",
    "money held in a level", "money held in a level",   "levels finished",      "levels at the expert score"};

struct Row {
    std::string level;
    int number = 0;
    bool loaded = false;
    refplayer::Outcome outcome;
    int32_t breakdowns = 0;
    float breakdownRate = 0.0f;
    game::GLevelScore score;
    int32_t earned = 0;
    int64_t earnedSoFar = 0;
    int64_t pricesSoFar = 0;
    int32_t newBuildings = 0;
    // The commands it wanted that no button of the HUD offered.
    size_t refused = 0;
};

int levelNumber(const std::string& folder) {
    if (folder.rfind("level", 0) != 0) return 0;
    const std::string digits = folder.substr(5);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::atoi(digits.c_str());
}

template <class Read>
bool readXml(const fs::path& path, Read read) {
    engine::IrrRef<irr::io::IReadFile> file(engine::getEngine()->getFileSystem()->createAndOpenFile(path.string().c_str()));
    if (!file) return false;
    engine::CountedRef<engine::XmlReader> reader(new engine::XmlReader(file.get()));
    if (!reader->isValid()) return false;
    read(*reader);
    return true;
}

std::string minutes(uint32_t ms) {
    char text[16];
    std::snprintf(text, sizeof text, "%u:%02u", ms / 60000u, (ms / 1000u) % 60u);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    bool trace = false;
    bool human = true;
    uint32_t seed = 1;
    float capFactor = 0.0f;  // 0: the pace's own
    fs::path root;
    std::vector<std::string> wanted;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else if (arg == "--trace") {
            trace = true;
        } else if (arg == "--pace" && i + 1 < argc && (std::strcmp(argv[i + 1], "human") == 0 ||
                                                       std::strcmp(argv[i + 1], "instant") == 0)) {
            human = std::strcmp(argv[++i], "human") == 0;
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--cap-factor" && i + 1 < argc) {
            capFactor = std::max(1.0f, std::strtof(argv[++i], nullptr));
        } else if (root.empty()) {
            root = fs::absolute(arg);
        } else {
            wanted.push_back(arg);
        }
    }
    if (root.empty() || !fs::is_directory(root / "levels")) {
        std::fprintf(stderr,
                     "usage: refplayer [--check] [--trace] [--pace human|instant] [--seed N] [--cap-factor F] "
                     "<assets-folder> [level<N> ...]\n");
        return 2;
    }
    if (capFactor <= 0.0f) capFactor = human ? 1.5f : 3.0f;
    const refplayer::Pace pace = human ? refplayer::Pace::human() : refplayer::Pace::instant();
    if (!std::getenv("ENGINE_DEBUG_LOG")) engine::getLogger().setLevel(engine::LOG_ERROR);
    engine::registerEngineKinds();

    std::vector<Row> rows;
    for (const auto& entry : fs::directory_iterator(root / "levels")) {
        const std::string name = entry.path().filename().string();
        const int number = levelNumber(name);
        if (number <= 0 || !fs::exists(entry.path() / "LevelConfiguration.xml")) continue;
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), name) == wanted.end()) continue;
        Row row;
        row.level = name;
        row.number = number;
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.number < b.number; });
    if (rows.empty()) {
        std::fprintf(stderr, "refplayer: no level found under %s\n", (root / "levels").string().c_str());
        return 2;
    }

    engine::CountedRef<game::LevelScores> scores(new game::LevelScores());
    readXml(root / "levels/common/LevelScores.xml", [&scores](engine::XmlReader& r) { scores->readLevelScores(r); });
    engine::CountedRef<game::UpgradesConfiguration> upgrades(new game::UpgradesConfiguration());
    readXml(root / "levels/common/UpgradesConfiguration.xml",
            [&upgrades](engine::XmlReader& r) { upgrades->readUpgradesConfiguration(r); });
    engine::CountedRef<game::AchievementsTracker> achievements(new game::AchievementsTracker());
    std::set<engine::NameId> bought;
    int64_t earnedSoFar = 0;
    int64_t pricesSoFar = 0;
    for (Row& row : rows) {
        testing_support::HeadlessLevel::Options options;
        options.seed = seed;
        options.levelIndex = (row.number - 1) + (row.number - 1) / 7;
        // The map keeps Play closed until the upgrades it requires by this
        // level are bought: the ones not bought yet are bought now, and
        // raise the purchase achievements as the shop does.
        const engine::stringc required = game::requiredUpgrades(*upgrades, options.levelIndex);
        const engine::array<engine::NameId> names = engine::splitBySemicolon(required);
        for (uint32_t i = 0; i < names.size(); ++i) {
            const game::Upgrade* upgrade = upgrades->find(names[i]);
            if (!upgrade || !bought.insert(names[i]).second) continue;
            pricesSoFar += upgrade->Price;
            const int32_t group =
                upgrade->Price > 0 ? game::AchievementsTracker::purchaseCounterOf(engine::nameOfId(names[i])) : -1;
            if (group >= 0) achievements->addProgress(group, 1);
        }
        // The scores of every level before this one (each won once, at the
        // expert score where the player reached it) against the prices of
        // the upgrades bought by now.
        row.earnedSoFar = earnedSoFar;
        row.pricesSoFar = pricesSoFar;
        row.score = (*scores)[row.level.c_str()];
        testing_support::HeadlessLevel level;
        options.boughtUpgrades = required.c_str();
        if (!level.load(root.string(), "levels/" + row.level + "/", options)) {
            std::fprintf(stderr, "refplayer: %s did not load: %s\n", row.level.c_str(), level.failure().c_str());
            continue;
        }
        row.loaded = true;
        game::GGameLevelScene& scene = *level.scene();
        refplayer::ReferencePlayer player(scene, pace);
        BreakdownCount breakdowns(scene.levelConfig);
        const uint32_t expertMs = static_cast<uint32_t>(std::max(1, row.score.Time)) * 1000u;
        const uint32_t capMs = static_cast<uint32_t>(static_cast<float>(expertMs) * capFactor);
        uint32_t elapsed = 0;
        while (elapsed < capMs && !scene.objectivesMet) {
            player.decide();
            level.advance(kDecisionMs);
            elapsed += kDecisionMs;
            breakdowns.watch(scene, kDecisionMs);
            row.outcome.peakMoney = std::max(row.outcome.peakMoney, scene.money);
            raiseMoney(*achievements, scene.money);
            if (trace && elapsed % 15000u == 0u) {
                std::printf("%s %s money %.0f income %.0f materials %.0f workers %d/%d guests %d:%s\n",
                            row.level.c_str(), minutes(elapsed).c_str(), scene.money, scene.dailyIncome,
                            scene.materials, scene.workers, scene.workersHired, scene.guests,
                            (breakdowns.takeTrace() + player.takeTrace()).c_str());
            }
        }
        row.outcome.won = scene.objectivesMet;
        row.outcome.timeMs = static_cast<uint32_t>(scene.totalTimeMs);
        row.outcome.commands = player.commands();
        row.refused = player.refusedCommands();
        row.outcome.buildingsBuilt = player.buildingsBuilt();
        row.breakdowns = breakdowns.breakdowns();
        row.breakdownRate = breakdowns.perBuildingMinute();
        row.newBuildings = newBuildings(scene);
        achievements->addProgress(4, row.newBuildings);
        achievements->addProgress(5, row.newBuildings);
        achievements->addProgress(6, row.newBuildings);
        if (row.outcome.won) {
            row.earned = row.outcome.timeMs <= expertMs ? row.score.ExpertScore : row.score.Score;
            achievements->addProgress(10, 1);
            if (row.earned == row.score.ExpertScore) achievements->addProgress(11, 1);
        }
        earnedSoFar += row.earned;
    }

    std::printf("%s pace, cap %.2g times the expert time\n", human ? "human" : "instant", capFactor);
    std::printf("%-8s %-4s %7s %7s %8s %6s %7s %7s %9s %8s %9s %7s %10s %12s %11s %11s\n", "level", "won", "time",
                "expert", "spare", "ratio", "score", "expert", "commands", "refused", "built", "breaks", "/bldg/min",
                "peak money", "earned", "prices");
    int wonCount = 0, expertCount = 0, lost = 0;
    size_t refused = 0;
    for (const Row& row : rows) {
        const uint32_t expertMs = static_cast<uint32_t>(std::max(1, row.score.Time)) * 1000u;
        const bool expert = row.outcome.won && row.outcome.timeMs <= expertMs;
        const int spareSeconds = static_cast<int>(expertMs / 1000u) - static_cast<int>(row.outcome.timeMs / 1000u);
        std::printf("%-8s %-4s %7s %7s %+7ds %6.2f %7d %7s %9u %8zu %9d %7d %10.3f %12.0f %11lld %11lld%s\n", row.level.c_str(),
                    !row.loaded ? "ERR" : row.outcome.won ? "yes" : "NO", minutes(row.outcome.timeMs).c_str(),
                    minutes(expertMs).c_str(), spareSeconds,
                    static_cast<double>(row.outcome.timeMs) / static_cast<double>(expertMs), row.earned,
                    expert ? "yes" : "no", row.outcome.commands, row.refused, row.outcome.buildingsBuilt, row.breakdowns,
                    static_cast<double>(row.breakdownRate), static_cast<double>(row.outcome.peakMoney),
                    static_cast<long long>(row.earnedSoFar),
                    static_cast<long long>(row.pricesSoFar),
                    row.earnedSoFar < row.pricesSoFar ? "  (upgrades not affordable)" : "");
        wonCount += row.outcome.won ? 1 : 0;
        expertCount += expert ? 1 : 0;
        lost += row.outcome.won ? 0 : 1;
        refused += row.refused;
    }
    const int needed = static_cast<int>((rows.size() * 6 + 6) / 7);
    std::printf("%d of %zu levels won within %.2g times the expert time, %d at the expert score", wonCount,
                rows.size(), capFactor, expertCount);
    std::printf(" (%d needed)\n", needed);
    // Commands the strategy wanted that no button offered at that moment: a
    // level lost for them needs something a player cannot do.
    std::printf("%zu commands wanted that the HUD did not offer\n", refused);
    // The achievements only mean something over the whole game.
    bool moneyEarned = true;
    if (wanted.empty()) {
        int32_t built = 0;
        for (const Row& row : rows) built += row.newBuildings;
        std::printf("achievements of one pass (%d new buildings a pass):\n", built);
        for (int32_t i = 0; i < game::AchievementsTracker::kCount; ++i) {
            const bool earned = achievements->getProgress(i) >= achievements->getThreshold(i);
            std::printf("  %2d %-27s %10d / %-10d %s\n", i + 1, kAchievementNames[i], achievements->getProgress(i),
                        achievements->getThreshold(i), earned ? "earned" : "not earned");
            if (i >= kFirstMoneyCounter && i <= kLastMoneyCounter) moneyEarned = moneyEarned && earned;
        }
        if (!moneyEarned) std::printf("a money achievement is not earned in one pass\n");
    }
    if (!check) return 0;
    return lost == 0 && expertCount >= needed && moneyEarned ? 0 : 1;
}
