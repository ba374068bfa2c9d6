// Every feature of the shipped buildings, run on its building in a shipped
// level, changes what the player sees against the same level without it: the
// money it pays, the guests, or the reach and income bonuses of the town, or a
// level value its modifiers move. A feature that pays money pays back clearly
// more than it costs over its run.
#include "engine/core/NameId.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelConfig.h"
#include "game/config/UpgradesConfiguration.h"
#include "level/LevelSceneFixture.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace engine;
using game::GBuildingConfig;
using game::GBuildingNode;
using testing_support::HeadlessLevel;

namespace {

// The pyramid's level: its bonus places let the light show's modifier show.
const char* const kLevel = "levels/level22/";
// Every other place holds a running hotel for the feature to reach.
const char* const kNeighbour = "Hostel1";

// What the player sees of a level, half-way through the feature's run and
// at its end.
struct Seen {
    int32_t guests = 0;
    size_t reached = 0;       // buildings in the host's serve area
    float bonuses = 0.0f;     // the town's income bonus percents, summed
    float incomes = 0.0f;     // the town's incomes, summed
    game::LevelModifierValues values;
    float money = 0.0f;       // at the end of the run
};


// The place nearest the middle of the town: widened reach finds neighbours
// on every side.
GBuildingNode* middlePlace(const game::GGameLevelScene& scene) {
    float x = 0.0f, y = 0.0f;
    for (const GBuildingNode* b : scene.buildings) {
        x += b->getPosition().X;
        y += b->getPosition().Y;
    }
    x /= static_cast<float>(scene.buildings.size());
    y /= static_cast<float>(scene.buildings.size());
    GBuildingNode* best = nullptr;
    float nearest = 0.0f;
    for (GBuildingNode* b : scene.buildings) {
        const float d = std::hypot(b->getPosition().X - x, b->getPosition().Y - y);
        if (!best || d < nearest) {
            best = b;
            nearest = d;
        }
    }
    return best;
}

class ShippedFeaturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!level_test::haveBuiltLevel(kLevel)) GTEST_SKIP() << "no built content tree";
        HeadlessLevel level;
        ASSERT_TRUE(level.load(level_test::contentTree(), kLevel, options())) << level.failure();
        for (const auto& entry : level.buildings()->records()) {
            for (size_t i = 0; i < entry.second->ActiveFeatures.size(); ++i) {
                const game::GActiveFeatureConfig& feature = entry.second->ActiveFeatures[i];
                features_.push_back({nameOfId(entry.first).c_str(), static_cast<int32_t>(i), feature.moneyCost,
                                     feature.carries(game::kBoostIncomeFeature)});
            }
        }
    }

    static HeadlessLevel::Options options() {
        HeadlessLevel::Options o;
        o.seed = 7;
        // Late on the map, with every upgrade bought: every feature is offered.
        o.levelIndex = 1000;
        o.boughtUpgrades = everyUpgrade();
        return o;
    }

    static std::string everyUpgrade();

    // Runs the level with the record on the middle place, owned and working,
    // every other place a working hotel of the player's; starts the feature
    // when `start` is set.
    Seen run(const std::string& recordName, int32_t index, bool start, std::string& failure) {
        Seen seen;
        HeadlessLevel level;
        if (!level.load(level_test::contentTree(), kLevel, options())) {
            failure = level.failure();
            return seen;
        }
        game::GGameLevelScene* scene = level.scene();
        GBuildingConfig* record = level.record(recordName.c_str());
        GBuildingConfig* neighbour = level.record(kNeighbour);
        GBuildingNode* host = middlePlace(*scene);
        for (GBuildingNode* b : scene->buildings) {
            b->setRecord(b == host ? record : neighbour, false);
            b->setOwned(true);
            b->setCondition(GBuildingNode::kNoCondition);
        }
        scene->money = 1000000.0f;
        scene->refresh();
        if (!host->isOperating()) failure = "the host does not run";
        const int32_t duration = record->ActiveFeatures[static_cast<size_t>(index)].durationTime;
        if (start && !scene->activateFeature(host, index)) failure = "the level refused the feature";
        level.advance(static_cast<uint32_t>(duration / 2));
        scene->refresh();
        seen.guests = scene->guests;
        seen.reached = host->buildingsInServeArea(nullptr).size();
        for (GBuildingNode* b : scene->buildings) {
            seen.bonuses += b->getIncomeBonusPercent();
            seen.incomes += b->income();
        }
        seen.values = scene->levelConfig->modifierValues;
        level.advance(static_cast<uint32_t>(duration - duration / 2) + 300);
        seen.money = scene->money;
        if (start && host->featureState(index) != GBuildingNode::kFeatureRecharging) failure = "the run did not end";
        return seen;
    }

    struct Feature {
        std::string record;
        int32_t index;
        float cost;
        bool boosts;  // carries BoostIncome
    };
    std::vector<Feature> features_;
};

std::string ShippedFeaturesTest::everyUpgrade() {
    game::UpgradesConfiguration upgrades;
    std::string names;
    XmlReader reader((std::string(level_test::contentTree()) + "/levels/common/UpgradesConfiguration.xml").c_str());
    upgrades.readUpgradesConfiguration(reader);
    for (const auto& entry : upgrades.upgrades()) names += std::string(nameOfId(entry.first).c_str()) + ";";
    return names;
}

}  // namespace

TEST_F(ShippedFeaturesTest, EveryFeatureChangesWhatThePlayerSeesAndAPaidOnePaysBackMoreThanItCosts) {
    ASSERT_FALSE(features_.empty());
    for (const Feature& f : features_) {
        SCOPED_TRACE(f.record + " feature " + std::to_string(f.index + 1));
        std::string failure;
        const Seen without = run(f.record, f.index, false, failure);
        const Seen with = run(f.record, f.index, true, failure);
        ASSERT_EQ(failure, "");
        // What the run paid the player, its own cost put back.
        const float paid = with.money - without.money + f.cost;
        const bool changes = paid > 0.5f || with.guests != without.guests || with.reached != without.reached ||
                             std::fabs(with.bonuses - without.bonuses) > 1e-3f ||
                             std::fabs(with.incomes - without.incomes) > 0.5f ||
                             with.values != without.values;
        EXPECT_TRUE(changes) << "paid " << paid << ", guests " << with.guests << ", reach " << with.reached
                             << ", bonuses " << with.bonuses << " as without it";
        if (f.boosts) {
            EXPECT_GE(paid, 1.25f * f.cost) << "a boost of " << f.cost << " paid " << paid;
        }
    }
}
