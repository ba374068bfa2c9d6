// The configuration files shipped in assets/ load through the readers without
// a single message, and every name they use exists.
#include "engine/content/Dictionary.h"
#include "engine/core/TextConvert.h"
#include "engine/core/XmlReader.h"
#include "engine/core/NameId.h"
#include "game/common/AchievementsTracker.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/ConfigurationCheck.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelNeeds.h"
#include "game/config/LevelPaths.h"
#include "game/config/LevelScores.h"
#include "game/config/UpgradesConfiguration.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The regular levels the game ships.
constexpr int kLevels = 35;

// The source tree: the TEST_SOURCE_DIR environment variable when set, else
// the one the program was built from.
std::string sourceRoot() {
    if (const char* root = std::getenv("TEST_SOURCE_DIR")) return root;
    return TEST_SOURCE_DIR;
}

std::string assetPath(const std::string& relative) { return sourceRoot() + "/assets/" + relative; }

std::set<std::string> dictionaryKeys(const std::string& path) {
    std::set<std::string> keys;
    engine::XmlReader reader(path.c_str());
    while (reader.read()) {
        if (reader.getNodeType() == irr::io::EXN_ELEMENT && reader.getNodeName() == L"s") {
            keys.insert(engine::narrow(reader.getAttributeValue(L"n")).c_str());
        }
    }
    return keys;
}

class ShippedConfiguration : public testing::Test {
protected:
    void SetUp() override {
        engine::XmlReader b(assetPath("levels/common/BuildingsConfiguration.xml").c_str());
        ASSERT_TRUE(buildings.readBuildingsConfiguration(b));
        engine::XmlReader u(assetPath("levels/common/UpgradesConfiguration.xml").c_str());
        ASSERT_TRUE(upgrades.readUpgradesConfiguration(u));
        engine::XmlReader s(assetPath("levels/common/LevelScores.xml").c_str());
        ASSERT_TRUE(scores.readLevelScores(s));
        engine::XmlReader c(assetPath("scenes/ComicsConfiguration.xml").c_str());
        ASSERT_TRUE(comics.readComicsConfiguration(c));
        for (int n = 1; n <= kLevels; ++n) {
            const std::string folder = "levels/level" + std::to_string(n);
            engine::XmlReader l(assetPath(folder + "/LevelConfiguration.xml").c_str());
            levels[n - 1].reset(new game::GLevelConfig());
            ASSERT_TRUE(levels[n - 1]->readLevelConfiguration(l)) << folder;
            engine::XmlReader p(assetPath(folder + "/LevelPaths.xml").c_str());
            paths[n - 1].reset(new game::GLevelPaths());
            ASSERT_TRUE(paths[n - 1]->readLevelPaths(p)) << folder;
        }
    }

    testing_support::LogCapture log;
    game::BuildingsConfiguration buildings;
    game::UpgradesConfiguration upgrades;
    game::LevelScores scores;
    game::ComicsConfiguration comics;
    engine::CountedRef<game::GLevelConfig> levels[kLevels];
    engine::CountedRef<game::GLevelPaths> paths[kLevels];
};

}  // namespace

TEST_F(ShippedConfiguration, LoadsWithoutAMessage) {
    for (const auto& entry : log.entries()) ADD_FAILURE() << entry.text;
    EXPECT_NE(buildings.find(engine::makeNameId("BuildingPlace")), nullptr);
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE(n);
        const game::GLevelConfig& level = *levels[n - 1];
        EXPECT_EQ(level.levelNumber, n);
        EXPECT_GT(level.objectives->size(), 0u);
        EXPECT_GT(level.randomEvents->size(), 0u);
        for (uint32_t i = 0; i < level.randomEvents->size(); ++i) EXPECT_TRUE(level.randomEvents->at(i)->canFire());
        EXPECT_EQ(level.materialOrderOptions.size(), 6u);
        const std::string key = "level" + std::to_string(n);
        ASSERT_EQ(scores.entries().count(key), 1u);
        EXPECT_GT(scores.entries().at(key).Time, 0);
        EXPECT_GT(paths[n - 1]->carPaths(engine::makeNameId("NeutralCar")).size(), 0u);
        EXPECT_GT(paths[n - 1]->pedestrianPaths().size(), 0u);
        for (engine::NameId id : paths[n - 1]->carPathIds()) {
            for (const auto* path : paths[n - 1]->carPaths(id)) EXPECT_GE(path->points.size(), 2u);
        }
    }
    // The developer reload reads the scores from the scenes folder: the same file.
    EXPECT_EQ(testing_support::TempDir::read(assetPath("levels/common/LevelScores.xml")),
              testing_support::TempDir::read(assetPath("scenes/LevelScores.xml")));
}

TEST_F(ShippedConfiguration, EveryLevelCanBuildWhatItOffersAndUsesEveryObjectiveKind) {
    std::set<std::string> objectiveKinds;
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE(n);
        game::LevelAvailability availability;
        // A player who bought every upgrade the shop sold before this level.
        engine::stringc bought;
        for (const auto& entry : upgrades.upgrades()) {
            if (entry.second->Level < n) bought += engine::nameOfId(entry.first) + ";";
        }
        // The level's map location: every eighth one is a mini-game.
        availability.fill(upgrades, levels[n - 1].get(), (n - 1) + (n - 1) / 7, bought);
        const auto& offered = levels[n - 1]->availableBuildingsForBuild;
        for (uint32_t i = 0; i < offered.size(); ++i) {
            EXPECT_TRUE(availability.isBuildingAvailable(offered[i])) << engine::nameOfId(offered[i]).c_str();
        }
        for (uint32_t i = 0; i < levels[n - 1]->objectives->size(); ++i) {
            objectiveKinds.insert(typeid(*levels[n - 1]->objectives->at(i)).name());
        }
    }
    EXPECT_EQ(objectiveKinds.size(), 8u);
}

TEST_F(ShippedConfiguration, EveryNamedReferenceExists) {
    game::ConfigurationNames names;
    names.dictionaryKeys = dictionaryKeys(assetPath("strings/Dictionary.xml"));
    ASSERT_FALSE(names.dictionaryKeys.empty());
    // The dictionary loads whole: every key the configuration names is in it.
    engine::Dictionary texts;
    ASSERT_TRUE(texts.load(assetPath("strings/Dictionary.xml").c_str()));
    EXPECT_EQ(texts.getCount(), names.dictionaryKeys.size());
    std::vector<std::string> problems;
    EXPECT_TRUE(game::checkConfigurationFiles(sourceRoot() + "/assets", names, {}, problems));
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

// No shipped level is refused for a record the shipped tables lack: every kind
// its street places, its goals and its build list name, the upgrades that let
// it build them, and its score record are there.
TEST_F(ShippedConfiguration, EveryLevelFindsEveryRecordItNeedsInTheTables) {
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE(n);
        const std::string folder = "levels/level" + std::to_string(n);
        engine::array<engine::NameId> placeKinds;
        engine::XmlReader scene(assetPath(folder + "/Level.oscn").c_str());
        while (scene.read()) {
            if (scene.getNodeType() == irr::io::EXN_ELEMENT && scene.getAttributeValue(L"Name") == L"TemplateName") {
                placeKinds.push_back(engine::makeNameId(engine::narrow(scene.getAttributeValue(L"Value")).c_str()));
            }
        }
        EXPECT_GE(placeKinds.size(), 5u);
        game::MissingRecord missing;
        EXPECT_FALSE(game::findMissingRecord(*levels[n - 1], placeKinds, ("level" + std::to_string(n)).c_str(),
                                             {&buildings, &upgrades, &scores}, missing))
            << missing.file << ": " << missing.record;
    }
}

// Each purchase achievement is earned by buying every upgrade of its group
// that the shop sells for money, so that a starter upgrade counts for nothing.
TEST_F(ShippedConfiguration, EachPurchaseAchievementWantsAllItsGroupsSoldUpgrades) {
    int32_t sold[game::AchievementsTracker::kPurchaseCounters] = {};
    for (const auto& entry : upgrades.upgrades()) {
        const int32_t counter = game::AchievementsTracker::purchaseCounterOf(engine::nameOfId(entry.first));
        if (counter >= 0 && entry.second->Price > 0) ++sold[counter];
    }
    game::AchievementsTracker tracker;
    for (int32_t i = 0; i < game::AchievementsTracker::kPurchaseCounters; ++i) {
        EXPECT_EQ(tracker.getThreshold(i), sold[i]) << "counter " << i;
    }
}

TEST_F(ShippedConfiguration, ScoresCoverEveryMapLocationAndRiseAlongTheRoute) {
    // The map's locations in order, as its scene names them.
    std::vector<std::string> route;
    engine::XmlReader map(assetPath("scenes/MapScene.oscn").c_str());
    while (map.read()) {
        if (map.getNodeType() == irr::io::EXN_ELEMENT && map.getNodeName() == L"string" &&
            map.getAttributeValue(L"Name") == L"AssociatedLevelName") {
            route.push_back(engine::narrow(map.getAttributeValue(L"Value")).c_str());
        }
    }
    ASSERT_EQ(route.size(), 39u);
    const game::GLevelScore* previous = nullptr;
    for (size_t i = 0; i < route.size(); ++i) {
        SCOPED_TRACE(route[i]);
        ASSERT_EQ(scores.entries().count(route[i]), 1u);
        const game::GLevelScore& entry = scores.entries().at(route[i]);
        EXPECT_GT(entry.Score, 0);
        EXPECT_GT(entry.ExpertScore, entry.Score);
        EXPECT_GT(entry.Time, 0);
        if (route[i].rfind("minigame_", 0) == 0) continue;
        // Regular levels reward a little more as the route goes on. Their
        // expert times follow each level's own work (the reference player
        // checks that they can be met), so they need not rise.
        if (previous) {
            EXPECT_GE(entry.Score, previous->Score);
            EXPECT_GE(entry.ExpertScore, previous->ExpertScore);
            EXPECT_LE(entry.Score, previous->Score * 2);
        }
        previous = &entry;
    }
    // Nothing in the file that no location asks for.
    EXPECT_EQ(scores.entries().size(), route.size());
}

// The shop's note of a feature says what buying it brings: the feature, for
// as long as it lasts in a level, and what it does there.
TEST_F(ShippedConfiguration, FeatureNotesTellWhatTheFeatureDoes) {
    engine::Dictionary texts;
    ASSERT_TRUE(texts.load(assetPath("strings/Dictionary.xml").c_str()));
    const struct {
        const char* upgrade;
        const wchar_t* feature;
        std::vector<std::string> told;
    } cases[] = {
        {"TruckStationFeature2", L"Crew bus", {"crew bus", "twice as fast", "a worker less"}},
        {"AquaParkFeature2", L"Night swim", {"night swim", "every hotel earns 10"}},
        {"REAgencyFeature2", L"Negotiator", {"negotiator", "you can buy buildings not on sale", "at 20", "above their price"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upgrade);
        const game::Upgrade* upgrade = upgrades.find(engine::makeNameId(c.upgrade));
        ASSERT_NE(upgrade, nullptr);
        ASSERT_EQ(upgrade->AllowsBuildingFeature.size(), 1u);
        const game::GBuildingConfig* building = buildings.find(upgrade->AllowsBuildingFeature[0].first);
        ASSERT_NE(building, nullptr);
        const size_t index = static_cast<size_t>(upgrade->AllowsBuildingFeature[0].second);
        ASSERT_LT(index, building->ActiveFeatures.size());
        const game::GActiveFeatureConfig& feature = building->ActiveFeatures[index];
        EXPECT_EQ(texts.translate(feature.name), engine::stringw(c.feature));
        const std::string note = engine::narrow(texts.translate(upgrade->Info)).c_str();
        std::vector<std::string> told = c.told;
        told.push_back(std::to_string(feature.durationTime / 1000) + " seconds");
        for (const std::string& phrase : told) {
            EXPECT_NE(note.find(phrase), std::string::npos) << "\"" << note << "\" does not tell " << phrase;
        }
    }
}

// One building, one description: a grand or a palace hotel tells the same
// thing on its build card (Description) and on its panel (FullDescription).
TEST_F(ShippedConfiguration, GrandAndPalaceHotelsHaveOneDescription) {
    engine::Dictionary texts;
    ASSERT_TRUE(texts.load(assetPath("strings/Dictionary.xml").c_str()));
    int32_t hotels = 0;
    for (const auto& entry : buildings.records()) {
        const game::GBuildingConfig& record = *entry.second;
        if (record.DisplayName != "HotelN5" && record.DisplayName != "HotelN6") continue;
        SCOPED_TRACE(engine::nameOfId(record.Name).c_str());
        ++hotels;
        const engine::stringw card = texts.translate(record.Description);
        EXPECT_FALSE(card.empty() || card == record.Description) << "no text for the card";
        EXPECT_EQ(engine::narrow(texts.translate(record.FullDescription)), engine::narrow(card));
    }
    EXPECT_EQ(hotels, 6);
}
