// The results screens a player meets at the end of things, drawn from the
// built content in a real OpenGL window of 1024 x 768 and of 800 x 600: the
// results of level 35 (the closing words in the band of the score lines), a
// replayed level that did not beat its best (the best in words, no lines of
// 0), a finished hidden-object hunt (gold, in the same words as the map) and
// the map after it (the gold star and its hint). Frames go to
// screenshots/results-<size>-<moment>.png in the test's folder for people to
// look at; the test checks what each screen says and that nothing was logged
// as an error.
#include "engine/content/CContentManager.h"
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/ContentType.h"
#include "engine/core/SceneManager.h"
#include "engine/visual/TextNode.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelScores.h"
#include "game/flow/GLevelCompletedScene.h"
#include "game/level/GGameLevelScene.h"
#include "game/menus/GMapLocationButton.h"
#include "game/menus/GMapScene.h"
#include "game/menus/GMiniCompletedScene.h"
#include "menus/MenuWindowTest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

using device_test::waitStep;
using Size = std::pair<int32_t, int32_t>;

std::string sizeName(const Size& size) { return std::to_string(size.first) + "x" + std::to_string(size.second); }

// The fixture keeps the prefix's pointer: one lasting text per size.
const char* prefixOf(const Size& size) {
    static const std::string big = "results-1024x768-", small = "results-800x600-";
    return size.first == 1024 ? big.c_str() : small.c_str();
}

// A won level's results as the level end leaves them.
CountedRef<game::GGameLevelScene> wonLevel(int32_t number, int32_t score, int32_t expertScore, int32_t timeSeconds,
                                           float playedMs, float gained, int32_t previousBest) {
    CountedRef<game::GGameLevelScene> level(new game::GGameLevelScene(nullptr, nullptr, nullptr));
    auto* config = new game::GLevelConfig();
    config->name = stringw(number);
    config->levelNumber = number;
    config->score = score;
    config->expertScore = expertScore;
    config->levelTime = timeSeconds;
    level->levelConfig = config;  // the scene releases its record
    level->totalTimeMs = playedMs;
    level->scoreGained = gained;
    level->previousBest = previousBest;
    return level;
}

stringc textOf(TextNode* text) { return text ? stringc(text->getText()) : stringc("(none)"); }

class ResultsXvfbTest : public menu_window_test::MenuWindowTest, public ::testing::WithParamInterface<Size> {
protected:
    ResultsXvfbTest()
        : MenuWindowTest(L"Lodgeroo results", prefixOf(GetParam()), GetParam().first, GetParam().second) {}

    // Loads a results scene and shows it over the start scene, as the HUD
    // and the mini-games do.
    template <class Scene, class Prepare>
    Scene* showOverStart(const char* path, Prepare prepare) {
        app->getSceneManager(0)->setScene(start.get());
        CountedRef<Content> loaded(app->getContentManager()->load(ContentType::SceneNode, path, true));
        auto* scene = dynamic_cast<Scene*>(loaded.get());
        if (!scene) return nullptr;
        prepare(*scene);
        if (!start->pushScene(scene, true, makeNameId("NavFrom"), makeNameId("NavTo"))) return nullptr;
        return scene;
    }
};

}  // namespace

TEST_P(ResultsXvfbTest, LastLevelReplayAndGoldHuntShowWhatTheyMeanAndTheMapAgrees) {
    loadContent();
    if (HasFatalFailure()) return;
    ProfileParameters* player = addPlayer(L"Ann");
    ASSERT_NE(player, nullptr);
    IDictionary* dictionary = device->getDictionary();
    ASSERT_NE(dictionary, nullptr);

    SceneManager* scenes = app->getSceneManager(0);
    const CreationContext context(app->getContentManager(), "");
    start = CountedRef<SceneNode>(new SceneNode(&context, nullptr, nullptr));
    ASSERT_TRUE(scenes->setScene(start.get()));

    CountedRef<game::GGameLevelScene> last = wonLevel(35, 15300, 30600, 570, 541000, 30600, 0);
    CountedRef<game::GGameLevelScene> replay = wonLevel(9, 4900, 9800, 450, 402000, 0, 9800);
    game::GLevelCompletedScene* completed = nullptr;
    game::GMiniCompletedScene* hunt = nullptr;
    game::GMapScene* map = nullptr;
    const game::GLevelScore lobby = app->getLevelScores()->find("minigame_hidden");
    auto settled = [&](SceneNode* scene) {
        return scene && scenes->getTopScene() == scene && !scenes->isBusy(scene);
    };

    // The level's results shown and counted to their end.
    auto levelResults = [&](const char* name, game::GGameLevelScene* level) {
        return device_test::ScriptStep{
            name,
            [&, level] {
                completed = showOverStart<game::GLevelCompletedScene>(
                    "scenes/LevelCompletedScene.oscn", [level](game::GLevelCompletedScene& s) { s.setLevelScene(level); });
            },
            [&] { return settled(completed) && completed->getCountPhase() == game::GLevelCompletedScene::Idle; }};
    };

    std::vector<device_test::ScriptStep> steps = {
        levelResults("last level", last.get()),
        waitStep("counted", 300),
        shot("level35"),
        {"check last level",
         [&] {
             ASSERT_NE(completed->getNoteText(), nullptr);
             EXPECT_TRUE(completed->getNoteText()->isVisible());
             EXPECT_EQ(textOf(completed->getNoteText()),
                       stringc(dictionary->format("LevelCompleted_GameFinished", L"Ann")));
             EXPECT_FALSE(completed->getNode("ScoreNode")->isVisible());
         },
         [] { return true; }},
        levelResults("replay", replay.get()),
        waitStep("counted", 300),
        shot("replay"),
        {"check replay",
         [&] {
             EXPECT_TRUE(completed->getNoteText()->isVisible());
             EXPECT_EQ(textOf(completed->getNoteText()),
                       stringc(dictionary->format("LevelCompleted_AlreadyFinished", L"9,800")));
             for (const char* line : {"TimeScoreNode", "ExpertScoreNode", "ScoreNode"})
                 EXPECT_FALSE(completed->getNode(line)->isVisible()) << line;
         },
         [] { return true; }},
        {"hunt finished",
         [&] {
             // The lobby hunt finished for the first time: its score is the
             // location's gold.
             player->setInt("MaxUnlockedLevelIndex", 7);
             player->setInt("LevelIndex", 8);
             player->setString("Scores", "2000;3000;5000;5800;6600;7400;8200;600");
             player->setString("Times", "1;1;1;1;1;1;1;95000");
             hunt = showOverStart<game::GMiniCompletedScene>("scenes/MiniCompletedScene.oscn",
                                                             [&](game::GMiniCompletedScene& s) {
                                                                 s.setResults(120000, 95000, 600);
                                                                 s.setStanding(600, lobby);
                                                             });
         },
         [&] { return settled(hunt) && hunt->getCountPhase() == game::GMiniCompletedScene::Finished; }},
        waitStep("counted", 300),
        shot("hunt-gold"),
        {"check hunt",
         [&] {
             EXPECT_EQ(textOf(hunt->getTitleText()), "%MiniCompleted_TitleGold%");
             EXPECT_EQ(textOf(hunt->getDoneText()), stringc(dictionary->format("MiniCompleted_DoneGold", L"Ann")));
         },
         [] { return true; }},
        {"map",
         [&] {
             scenes->setScene(start.get());
             map = dynamic_cast<game::GMapScene*>(start->openScene("scenes/MapScene.oscn", false));
         },
         [&] { return settled(map); }},
        waitStep("map shown", 500),
        {"hover the hunt",
         [&] {
             game::GMapLocationButton* button = map->getLocationButtons()[7];
             hover(vector2df(button->getPosition().X, button->getPosition().Y + 40));
         },
         [&] { return map->getLevelHint(1)->isVisible(); }},
        waitStep("hint", 400),
        shot("map-gold"),
        {"check map",
         [&] {
             ASSERT_GT(map->getLevels().size(), 7u);
             EXPECT_EQ(map->getLevels()[7].rank, game::GoldMedal);
             auto* rank = nodeCast<TextNode>(map->getLevelHint(1)->findChild(makeNameId("RankText"), 1));
             EXPECT_EQ(textOf(rank), "%Map_RankExpert%");
         },
         [] { return true; }},
    };
    ASSERT_TRUE(play(steps));
    for (const auto& entry : log.entries()) EXPECT_LT(entry.level, LOG_ERROR) << entry.text << " " << entry.hint;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResultsXvfbTest, ::testing::Values(Size(1024, 768), Size(800, 600)),
                         [](const ::testing::TestParamInfo<Size>& info) { return sizeName(info.param); });
