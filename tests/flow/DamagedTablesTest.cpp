// The game's common tables damaged in the install: the game tells the player
// at its start that the table is missing or not whole, and a level that needs
// a record the table lost does not start. The player is told, stays where the
// level was chosen, and keeps the progress as it was.
#include "engine/content/ProfileStore.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/SceneManager.h"
#include "game/app/GGameApp.h"
#include "game/config/BuildingsConfiguration.h"
#include "game/config/LevelScores.h"
#include "game/config/UpgradesConfiguration.h"
#include "game/flow/GLoadingLevelScene.h"
#include "flow/LevelFlowFixtures.h"
#include "support/GameAppTest.h"
#include "support/HeadlessLevel.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using namespace engine;
using namespace game;
using testing_support::LogCapture;

namespace {

using namespace flow_tests;

enum class Damage { None, Deleted, CutInHalf };

struct DamagedTable {
    const char* file;  // the table damaged; nullptr: none
    Damage damage;
};

std::ostream& operator<<(std::ostream& os, const DamagedTable& c) {
    const char* const damages[] = {"whole", "deleted", "cut in half"};
    return os << (c.file ? c.file : "no table") << " " << damages[static_cast<int>(c.damage)];
}

// Level 1, which builds hotels and shops through the upgrade that allows
// them, wins with three hotels, and has its record last in the score table
// (a table cut in half loses it).
const char* const kLevelOne = R"(<?xml version="1.0"?>
<Level><Properties><stringw Name="Name" Value="1"/><int Name="DayLength" Value="60"/>
  <string Name="AvailableBuildingsForBuild" Value="Hotel1;Shop"/>
  <float Name="InitMoney" Value="100000"/><float Name="InitMaterialsCount" Value="500"/>
  <int Name="InitWorkersCount" Value="10"/></Properties>
  <Objectives>
    <Objective Type="HaveTypedBuildingsCount" BuildingTypes="Hotel1;Hotel2" Value="3" MustOwn="true"/>
  </Objectives>
</Level>)";

const char* const kScores = R"(<?xml version="1.0"?>
<LevelScores>
  <Level Name="level3" Score="2500" ExpertScore="5000" Time="600"/>
  <Level Name="level2" Score="1500" ExpertScore="3000" Time="480"/>
  <Level Name="level1" Score="1000" ExpertScore="2000" Time="420"/>
</LevelScores>
)";

class StartScene : public GBaseSceneNode {
public:
    explicit StartScene(const CreationContext* context) : GBaseSceneNode(context, nullptr, nullptr) {}
    int32_t getTypeId() const override { return 1116; }
    bool isOfType(int32_t typeId) const override { return typeId == 1116 || GBaseSceneNode::isOfType(typeId); }
};

class DamagedTablesTest : public testing_support::GameAppTest,
                          public testing::WithParamInterface<DamagedTable> {
protected:
    void SetUp() override {
        clearContentProblems();
        testing_support::SmallContent content;
        content.configuration = kLevelOne;
        content.scores = kScores;
        testing_support::HeadlessLevel::writeContent(folder.path().string(), content);
        folder.write("scenes/LoadingLevelScene.oscn", kLoadingScene);
        folder.write("scenes/GamePlayScene.oscn", kHudScene);
        folder.write("scenes/LevelObjectivesScene.oscn", kObjectivesScene);
        folder.write("scenes/TemplateCollection.oscn", kTemplates);
        const DamagedTable& c = GetParam();
        if (c.damage == Damage::Deleted) {
            std::filesystem::remove(folder.file(c.file));
        } else if (c.damage == Damage::CutInHalf) {
            const std::string text = testing_support::TempDir::read(folder.file(c.file));
            folder.write(c.file, text.substr(0, text.size() / 2));
        }
        enterFolder();
        LogCapture log;
        createApp(true);
        startLog = log.entries();
        useTemplates("scenes/TemplateCollection.oscn");
        ASSERT_NO_FATAL_FAILURE(addPlayer());
        player->setInt("MaxUnlockedLevelIndex", 4);
        player->setInt("LevelIndex", 0);
        player->setString("Scores", "10;20;30;40;50");
        showStart(new StartScene(&context()));
    }
    void TearDown() override {
        GameAppTest::TearDown();
        clearContentProblems();
    }

    std::vector<testing_support::LogEntry> startLog;
};

}  // namespace

TEST_P(DamagedTablesTest, TheTableIsToldAtTheStartAndALevelNeedingWhatItLostDoesNotStart) {
    const DamagedTable& c = GetParam();
    // Told once the game has read its tables, as part of the game that may
    // not work; logged as an error naming the file.
    std::string reported;
    ContentProblemEffect effect = ContentProblemEffect::NotStarted;
    if (c.file) {
        ASSERT_TRUE(peekContentProblem(reported, &effect));
        EXPECT_EQ(reported, c.file);
        EXPECT_EQ(effect, ContentProblemEffect::PartMayNotWork);
        bool logged = false;
        for (const auto& entry : startLog) {
            const bool namesFile = (entry.text + entry.hint).find(c.file) != std::string::npos;
            logged = logged || (entry.level == LOG_ERROR && namesFile);
        }
        EXPECT_TRUE(logged);
        dropContentProblem();
    }
    EXPECT_FALSE(peekContentProblem(reported));

    const std::vector<std::string> keys = {"MaxUnlockedLevelIndex", "LevelIndex", "Scores", "Times"};
    std::vector<std::string> before;
    for (const std::string& key : keys) before.push_back(player->getString(key.c_str()).c_str());

    auto* loading = dynamic_cast<GLoadingLevelScene*>(start->openScene("scenes/LoadingLevelScene.oscn", false));
    ASSERT_NE(loading, nullptr);
    loading->setLevelName("test");
    ASSERT_TRUE(runUntil([&] { return top() == start.get() || app->getSceneManager(1)->getTopScene(); }, 5000));
    if (!c.file) {
        // The whole tables start the level.
        EXPECT_NE(app->getSceneManager(1)->getTopScene(), nullptr);
        EXPECT_FALSE(peekContentProblem(reported));
        return;
    }
    advance(500);
    EXPECT_EQ(top(), start.get());
    EXPECT_EQ(app->getSceneManager(1)->getTopScene(), nullptr);
    // Told as a level that did not start, naming the table.
    ASSERT_TRUE(peekContentProblem(reported, &effect));
    EXPECT_EQ(reported, c.file);
    EXPECT_EQ(effect, ContentProblemEffect::NotStarted);
    for (size_t k = 0; k < keys.size(); ++k) {
        EXPECT_EQ(player->getString(keys[k].c_str()).c_str(), before[k]) << keys[k];
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachTable, DamagedTablesTest,
    testing::Values(DamagedTable{nullptr, Damage::None},
                    DamagedTable{kBuildingsConfigurationFile, Damage::Deleted},
                    DamagedTable{kBuildingsConfigurationFile, Damage::CutInHalf},
                    DamagedTable{kUpgradesConfigurationFile, Damage::Deleted},
                    DamagedTable{kUpgradesConfigurationFile, Damage::CutInHalf},
                    DamagedTable{kLevelScoresFile, Damage::Deleted},
                    DamagedTable{kLevelScoresFile, Damage::CutInHalf}));
