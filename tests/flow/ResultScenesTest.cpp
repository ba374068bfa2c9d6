// The objectives and level-completed pop-ups filled from a level's record and
// results: which targets and lines show for the first levels, a middle level
// and the last one, and how the score splits and counts up.
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/ControlNode.h"
#include "engine/visual/TextNode.h"
#include "game/config/LevelConfig.h"
#include "game/flow/GLevelCompletedScene.h"
#include "game/flow/GLevelObjectivesScene.h"
#include "game/level/GGameLevelScene.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace engine;
using namespace game;

namespace {

BaseNode* child(BaseNode* parent, const char* name, BaseNode* node) {
    node->setName(makeNameId(name));
    parent->addChild(node);
    node->release();
    return node;
}

// A level scene holding a record of the number, with the results of a play
// of that score after the best given, as the level end leaves them.
CountedRef<GGameLevelScene> levelOf(int32_t number, int32_t score, int32_t expertScore, int32_t play, float timeMs,
                                    int32_t previousBest = 0) {
    CountedRef<GGameLevelScene> level(new GGameLevelScene(nullptr, nullptr, nullptr));
    auto* config = new GLevelConfig();
    config->name = stringw(number);
    config->levelNumber = number;
    config->score = score;
    config->expertScore = expertScore;
    config->levelTime = 300;
    level->levelConfig = config;  // the scene releases its record
    level->playScore = play;
    level->scoreGained = static_cast<float>(std::max(play - previousBest, 0));
    level->previousBest = previousBest;
    level->totalTimeMs = timeMs;
    return level;
}

class ResultScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The texts as written, with their values: no dictionary translates
        // them, whatever device an earlier test of the program left.
        previousDictionary = getCurrentDictionary();
        setCurrentDictionary(nullptr);
        ProfileStore& store = getProfileStore();
        while (store.getProfileCount() > 0) store.removeProfile(0);
        ASSERT_TRUE(store.addProfile(L"Bo"));
        store.selectProfile(0);
        player = store.getCurrentProfile();
    }
    void TearDown() override {
        ProfileStore& store = getProfileStore();
        while (store.getProfileCount() > 0) store.removeProfile(0);
        setCurrentDictionary(previousDictionary);
    }
    static void activate(GBaseSceneNode& scene) {
        CountedRef<SceneActivatedEvent> event(new SceneActivatedEvent(nullptr, &scene, true));
        EXPECT_TRUE(scene.onSceneActivated(event.get()));
    }

    ProfileParameters* player = nullptr;
    IDictionary* previousDictionary = nullptr;
};

CountedRef<GLevelObjectivesScene> objectivesScene() {
    CountedRef<GLevelObjectivesScene> scene(new GLevelObjectivesScene(nullptr, nullptr, nullptr));
    BaseNode* panel = child(scene.get(), "Scene", new ControlNode(nullptr, nullptr, nullptr));
    for (const char* text : {"LevelText", "WelcomeText", "InfoText", "ExpertTimeText", "ExpertScoreText", "ScoreText"})
        child(panel, text, new TextNode(nullptr, nullptr, nullptr));
    for (const char* node : {"Clock", "GStar", "SStar"}) child(panel, node, new BaseNode(nullptr, nullptr, nullptr));
    scene->onLoaded();
    return scene;
}

CountedRef<GLevelCompletedScene> completedScene() {
    CountedRef<GLevelCompletedScene> scene(new GLevelCompletedScene(nullptr, nullptr, nullptr));
    BaseNode* panel = child(scene.get(), "Scene", new ControlNode(nullptr, nullptr, nullptr));
    for (const char* line : {"ExpertTimeNode", "TimeNode", "TimeScoreNode", "ExpertScoreNode", "ScoreNode"}) {
        BaseNode* node = child(panel, line, new BaseNode(nullptr, nullptr, nullptr));
        node->setPosition(vector3df(5, 5, 1));
        child(node, "Text", new TextNode(nullptr, nullptr, nullptr));
    }
    child(panel, "DoneText", new TextNode(nullptr, nullptr, nullptr));
    child(panel, "GoldTrophy", new BaseNode(nullptr, nullptr, nullptr));
    child(panel, "SilverTrophy", new BaseNode(nullptr, nullptr, nullptr))->setVisible(false);
    BaseNode* note = child(panel, "NoteText", new TextNode(nullptr, nullptr, nullptr));
    note->setPosition(vector3df(40, 186, 1));
    note->setVisible(false);
    scene->onLoaded();
    return scene;
}

}  // namespace

TEST_F(ResultScenesTest, ObjectivesWelcomeOnlyANewPlayerAndShowEveryLevelsTimeTargets) {
    // Every level, the first ones too, gives its expert score only within
    // its expert time.
    struct Case {
        int32_t levelIndex;
        bool welcome;
    };
    for (const Case& c : {Case{0, true}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(c.levelIndex);
        player->setInt("LevelIndex", c.levelIndex);
        CountedRef<GLevelObjectivesScene> scene = objectivesScene();
        CountedRef<GGameLevelScene> level = levelOf(c.levelIndex + 1, 1500, 2500, 0, 0);
        scene->setLevelScene(level.get());
        activate(*scene);
        EXPECT_EQ(scene->getWelcomeText()->isVisible(), c.welcome);
        EXPECT_TRUE(scene->getClock()->isVisible());
        EXPECT_TRUE(scene->getExpertTimeText()->isVisible());
        EXPECT_TRUE(scene->getSilverStar()->isVisible());
        EXPECT_TRUE(scene->getScoreText()->isVisible());
        EXPECT_TRUE(scene->getGoldStar()->isVisible());
        EXPECT_NE(scene->getExpertScoreText()->getText().find(L"2,500"), -1);
        EXPECT_NE(scene->getExpertTimeText()->getText().find(L"05:00"), -1);
    }
    // Without a level the texts stay as the file has them.
    CountedRef<GLevelObjectivesScene> bare = objectivesScene();
    bare->getInfoText()->setText(L"from the file");
    activate(*bare);
    EXPECT_EQ(stringc(bare->getInfoText()->getText()), "from the file");
}

TEST_F(ResultScenesTest, CompletedSceneSplitsTheScoreAndShowsTheLinesOfItsLevel) {
    struct Case {
        const char* what;
        int32_t number;
        int32_t play;
        const wchar_t* completion;
        const wchar_t* bonus;
        bool scoreLines;
    };
    const Case cases[] = {
        {"one of the first levels", 1, 2500, L"1,500", L"1,000", true},
        // Below the record's score: all of it is bonus.
        {"a score below the record's", 5, 1000, L"0", L"1,000", true},
        {"the last level", 35, 2500, L"1,500", L"1,000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedRef<GLevelCompletedScene> scene = completedScene();
        CountedRef<GGameLevelScene> level = levelOf(c.number, 1500, 2500, c.play, 65000);
        scene->setLevelScene(level.get());
        activate(*scene);
        EXPECT_NE(scene->getText("TimeScoreNode")->getText().find(c.completion), -1);
        EXPECT_NE(scene->getText("ExpertScoreNode")->getText().find(c.bonus), -1);
        EXPECT_NE(scene->getText("ExpertTimeNode")->getText().find(L"05:00"), -1);
        EXPECT_NE(scene->getText("TimeNode")->getText().find(L"01:05"), -1);
        EXPECT_EQ(scene->getNode("ScoreNode")->isVisible(), c.scoreLines);
        // Every level gives its expert score only within its expert time,
        // the first ones too: the times show in all of them.
        EXPECT_TRUE(scene->getNode("TimeNode")->isVisible());
        EXPECT_TRUE(scene->getNode("ExpertTimeNode")->isVisible());
        if (c.number != 35) {
            EXPECT_EQ(scene->getNode("ScoreNode")->getPosition(), vector3df(5, 5, 1));
        }
        if (c.number == 35) {
            // The times stay together at the top, above the band of the
            // score lines (from 186) that the closing words take; none goes
            // under the rule, where the total stands.
            EXPECT_EQ(scene->getNode("ExpertTimeNode")->getPosition(), vector3df(81, 100, 1));
            EXPECT_EQ(scene->getNode("TimeNode")->getPosition(), vector3df(81, 140, 1));
        }
        EXPECT_NE(scene->getDoneText()->getText().find(L"Bo"), -1);

        // The total counts up from 0 after a short wait and stops at the score.
        EXPECT_EQ(scene->getShownScore(), 0.0f);
        for (int i = 0; i < 100; ++i) scene->onTimer(30);
        EXPECT_EQ(scene->getCountPhase(), GLevelCompletedScene::Idle);
        EXPECT_EQ(scene->getShownScore(), static_cast<float>(c.play));
        if (c.scoreLines) {
            EXPECT_NE(scene->getText("ScoreNode")->getText().find(c.play == 2500 ? L"2,500" : L"1,000"), -1);
        }
    }
}

TEST_F(ResultScenesTest, CompletedSceneShowsThePlaysScoreAndCupAndTellsAReplayWhereTheBestStands) {
    // The texts with their keys, so that each line shows which one it says.
    testing_support::TempDir folder;
    const std::string words = folder.write(
        "Dictionary.xml",
        "<Dictionary><s n=\"LevelCompleted_AlreadyFinished\">best #p, top #p</s>"
        "<s n=\"LevelCompleted_AlreadyTop\">top reached #p</s>"
        "<s n=\"LevelCompleted_GameFinished\">the end, #p</s>"
        "<s n=\"LevelCompleted_BestRises\">best rises from #p to #p</s>"
        "<s n=\"LevelCompleted_Done\">done #p</s>"
        "<s n=\"LevelCompleted_ComplScoreTxt\">completion #p</s>"
        "<s n=\"LevelCompleted_BonusScoreTxt\">bonus #p</s>"
        "<s n=\"LevelCompleted_ScoreTxt\">total #p</s></Dictionary>\n");
    CountedRef<Dictionary> dictionary(new Dictionary());
    ASSERT_TRUE(dictionary->load(words.c_str()));
    setCurrentDictionary(dictionary.get());
    enum Cup { NoCup, SilverCup, GoldCup };
    struct Lines {
        const char* completion;
        const char* bonus;
        const char* total;
    };
    struct Case {
        const char* what;
        int32_t number;
        int32_t play;  // the record's score, or its expert score within the expert time
        int32_t previousBest;
        const Lines* lines;  // null: the score lines do not show
        const char* note;    // null: the note stays hidden
        const char* done;
        Cup cup;
    };
    const Lines expertFinish{"- completion 1,500", "- bonus 1,000", "- total 2,500"};
    const Lines finish{"- completion 1,500", "- bonus 0", "- total 1,500"};
    const Lines nothing{"- completion 0", "- bonus 0", "- total 0"};
    // The record gives 1,500 for a finish and 2,500 within the expert time:
    // no play earns more than 2,500. The cup follows what the play earned:
    // silver from 1,500, gold from 2,500, as the map's stars.
    const Case cases[] = {
        {"a first play at the top score", 22, 2500, 0, &expertFinish, nullptr, "done Bo", GoldCup},
        {"a first play with the finish's score only", 22, 1500, 0, &finish, nullptr, "done Bo", SilverCup},
        {"a first play that scored nothing", 5, 0, 0, &nothing, nullptr, "done Bo", NoCup},
        {"a replay that beat the best", 5, 2500, 1600, &expertFinish, nullptr, "best rises from 1,600 to 2,500",
         GoldCup},
        {"a replay that beat the best with the finish's score", 1, 1500, 1000, &finish, nullptr,
         "best rises from 1,000 to 1,500", SilverCup},
        {"a replay below a best at the top score", 5, 1500, 2500, nullptr, "top reached 2,500", "done Bo", SilverCup},
        {"a best above the top score (older scores)", 5, 2500, 9800, nullptr, "top reached 9,800", "done Bo", GoldCup},
        {"a replay below a best a faster finish beats", 5, 1500, 1500, nullptr, "best 1,500, top 2,500", "done Bo",
         SilverCup},
        {"one of the first levels replayed", 2, 2500, 2500, nullptr, "top reached 2,500", "done Bo", GoldCup},
        {"one of the first levels replayed below the top", 2, 1500, 1500, nullptr, "best 1,500, top 2,500", "done Bo",
         SilverCup},
        {"the last level", 35, 2500, 0, nullptr, "the end, Bo", "done Bo", GoldCup},
        {"the last level replayed", 35, 1500, 30600, nullptr, "the end, Bo", "done Bo", SilverCup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedRef<GLevelCompletedScene> scene = completedScene();
        CountedRef<GGameLevelScene> level = levelOf(c.number, 1500, 2500, c.play, 65000, c.previousBest);
        scene->setLevelScene(level.get());
        activate(*scene);
        for (int i = 0; i < 100; ++i) scene->onTimer(30);
        for (const char* line : {"TimeScoreNode", "ExpertScoreNode", "ScoreNode"})
            EXPECT_EQ(scene->getNode(line)->isVisible(), c.lines != nullptr) << line;
        if (c.lines) {
            EXPECT_EQ(stringc(scene->getText("TimeScoreNode")->getText()), c.lines->completion);
            EXPECT_EQ(stringc(scene->getText("ExpertScoreNode")->getText()), c.lines->bonus);
            EXPECT_EQ(stringc(scene->getText("ScoreNode")->getText()), c.lines->total);
        }
        EXPECT_EQ(scene->getNoteText()->isVisible(), c.note != nullptr);
        if (c.note) {
            EXPECT_EQ(stringc(scene->getNoteText()->getText()), c.note);
        }
        // In the band of the score lines, under the times, whatever the level.
        EXPECT_EQ(scene->getNoteText()->getPosition(), vector3df(40, 186, 1));
        EXPECT_EQ(stringc(scene->getDoneText()->getText()), c.done);
        EXPECT_EQ(scene->getGoldTrophy()->isVisible(), c.cup == GoldCup);
        EXPECT_EQ(scene->getSilverTrophy()->isVisible(), c.cup == SilverCup);
    }
}
