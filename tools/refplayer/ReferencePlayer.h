#pragma once
// A reference player: plays a shipped level headless through the level
// scene's own commands (build, upgrade, repair, order, feature, buy, sell,
// serve, collect a letter), each only when the HUD offers it at that moment
// (the rules the HUD sets its buttons up with, game/hud/HudOffers.h), the
// way a careful player would, and reports how it went. One general strategy serves every level: it reads the level's
// objectives and works towards the unmet ones, keeps its buildings running
// and otherwise invests in what pays back soonest. It never changes the level
// and never uses a developer key, so a level it wins is a level a person can
// win.
//
// Its pace says how quick its hands are. At the instant pace it sees to
// everything the moment it happens; at a human pace it carries out at most
// one command every few seconds and sees to a broken or dirty building only a
// while after it happened, as a person watching the town would.
#include "game/config/LevelObjectives.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace game {
struct Offer;
class GBuildingConfig;
class GBuildingNode;
class GGameLevelScene;
class OrderOption;
}  // namespace game

namespace refplayer {

struct Outcome {
    bool won = false;
    uint32_t timeMs = 0;     // simulated time until the objectives were met (or the cap)
    uint32_t commands = 0;   // commands the level carried out
    int32_t buildingsBuilt = 0;
    float peakMoney = 0.0f;
};

struct Pace {
    // The least level time between two commands (0: any number at once).
    uint32_t commandGapMs = 0;
    // How long a broken or dirty building or a service request stands
    // before the player sees to it.
    uint32_t reactionMs = 0;

    static Pace instant() { return Pace(); }
    static Pace human() { return Pace{3000, 5000}; }
};

class ReferencePlayer {
public:
    explicit ReferencePlayer(game::GGameLevelScene& scene, Pace pace = Pace::instant());

    // One decision: what the pace allows of commands; called every few
    // hundred milliseconds of level time (more often than the pace's gaps).
    void decide();
    uint32_t commands() const { return commands_; }
    // The different commands it wanted and no button of the HUD offered
    // (each named "what@place=record" once, however often it was wanted).
    size_t refusedCommands() const { return refused_.size(); }
    const std::set<std::string>& refused() const { return refused_; }
    // What the player did since the last call (for --trace).
    std::string takeTrace();
    int32_t buildingsBuilt() const { return built_; }

private:
    struct Goal {
        const game::GObjective* objective = nullptr;
        bool met = false;
    };
    // Ways to spend money, best first.
    struct Investment {
        enum Kind { kBuild, kBuy, kHire } kind = kBuild;
        game::GBuildingNode* building = nullptr;
        game::GBuildingConfig* record = nullptr;  // what a build or upgrade makes
        float cost = 0.0f;
        float value = 0.0f;  // income per day it adds, or a goal's weight
    };

    void collectLetters();
    void keepBuildingsRunning();
    void orderSupplies();
    void useFeatures();
    void tradeBuildings();
    void invest();
    // Carries the investment out; false when the level refused it. Short of
    // materials or workers it waits (true) for the supplies.
    bool execute(const Investment& choice);

    bool anyGoalUnmet() const;
    int32_t workersGoal() const;
    // What a built record is worth towards the unmet goals (0: nothing).
    float goalValue(const game::GBuildingConfig* record, const game::GBuildingNode* place) const;
    float incomeGain(game::GBuildingNode* place, const game::GBuildingConfig* record) const;
    bool buildable(const game::GBuildingConfig* record) const;
    // The money kept back: a materials order and the running features.
    float reserve() const;
    float materialsWanted() const;
    const game::OrderOption* cheapestOption(bool materials) const;
    // Carries one command out when the pace leaves room for it and the HUD
    // offers it (its button is shown and enabled, its card or order can be
    // picked, its letter stands); true when the level accepted it. A command
    // the HUD does not offer is refused and remembered.
    bool act(const game::Offer& offer, const std::function<bool()>& command, const char* what = "",
             const game::GBuildingNode* building = nullptr, const game::GBuildingConfig* record = nullptr);
    bool mayAct() const { return commandsLeft_ > 0; }
    // Whether the building's trouble has stood long enough to be seen.
    bool noticed(const game::GBuildingNode* building) const;
    void watchConditions();
    uint32_t nowMs() const;

    game::GGameLevelScene& scene_;
    Pace pace_;
    // Commands still allowed in this decision.
    uint32_t commandsLeft_ = 0;
    uint32_t lastCommandMs_ = 0;
    // When each building's present trouble was first seen.
    std::map<const game::GBuildingNode*, uint32_t> troubleSince_;
    std::vector<const game::GObjective*> objectives_;
    uint32_t commands_ = 0;
    int32_t built_ = 0;
    std::string trace_;
    std::set<std::string> refused_;
    // The money being saved up for a goal's investment (0: none).
    float savingFor_ = 0.0f;
    // The materials the chosen investment waits for (0: none).
    float waitingForMaterials_ = 0.0f;
};

// The build lists' records, the ones a player can pick to build.
const std::vector<std::string>& buildListRecords();

}  // namespace refplayer
