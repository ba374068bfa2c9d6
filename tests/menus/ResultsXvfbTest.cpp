// The results screens a player meets at the end of things, drawn from the
// built content in a real OpenGL window of 1024 x 768 and of 800 x 600: the
// results of level 35 (the times together at the top, the closing words in
// the band of the score lines), replayed levels that did not beat their best
// (the best in words, and whether a replay can still raise it), a replay of
// level 1 that beat its best and level 22 won with the finish's score (the
// play's own lines, its cup, how far the best rose), finished
// hidden-object hunts and auctions above and below the best and without a
// star (the play's score, its medal in title and cup, the best in words) and
// the map after a gold hunt (the gold star and its hint). Frames go to
// screenshots/results-<size>-<moment>.png in the test's folder for people to
// look at; the test checks what each screen says and that nothing was logged
// as an error.
#include "engine/content/CContentManager.h"
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/ContentType.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TextRoutines.h"
#include "engine/visual/TextNode.h"
#include "game/config/LevelConfig.h"
#include "game/config/LevelScores.h"
#include "game/flow/GLevelCompletedScene.h"
#include "game/flow/GLevelObjectivesScene.h"
#include "game/level/GGameLevelScene.h"
#include "game/menus/GMapLocationButton.h"
#include "game/menus/GMapScene.h"
#include "game/menus/GMiniCompletedScene.h"
#include "menus/MenuWindowTest.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A won level's results as the level end leaves them: a play of that score
// after the best given.
CountedRef<game::GGameLevelScene> wonLevel(int32_t number, int32_t score, int32_t expertScore, int32_t timeSeconds,
                                           float playedMs, int32_t play, int32_t previousBest) {
    CountedRef<game::GGameLevelScene> level(new game::GGameLevelScene(nullptr, nullptr, nullptr));
    auto* config = new game::GLevelConfig();
    config->name = stringw(number);
    config->levelNumber = number;
    config->score = score;
    config->expertScore = expertScore;
    config->levelTime = timeSeconds;
    level->levelConfig = config;  // the scene releases its record
    level->totalTimeMs = playedMs;
    level->playScore = play;
    level->scoreGained = static_cast<float>(std::max(play - previousBest, 0));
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

TEST_P(ResultsXvfbTest, LevelAndMiniGameResultsShowWhatTheyMeanAndTheMapAgrees) {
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

    game::GLevelCompletedScene* completed = nullptr;
    game::GMiniCompletedScene* mini = nullptr;
    game::GMapScene* map = nullptr;
    auto settled = [&](SceneNode* scene) {
        return scene && scenes->getTopScene() == scene && !scenes->isBusy(scene);
    };
    auto grouped = [](int32_t value) { return formatWithSeparator(value, L','); };
    std::vector<device_test::ScriptStep> steps;

    // Won levels: the last one, and replays below a best at the top score
    // (9,800 is the record's expert score, the most a play earns) and below
    // one that a faster finish beats: the best in words, in the band of the
    // score lines. Then plays whose lines show: level 1 replayed within the
    // expert time above a best of 1,600, and level 22 won with the finish's
    // score alone. The cup is the medal the play earned.
    const game::GLevelScore first = app->getLevelScores()->find("level1");
    const game::GLevelScore middle = app->getLevelScores()->find("level22");
    struct LevelCase {
        const char* shot;
        CountedRef<game::GGameLevelScene> level;
        stringc note;  // empty: the score lines show instead
        int32_t completion, bonus, total;
        stringc done;
        game::Medal cup;
    };
    const stringc greeting(dictionary->format("LevelCompleted_Done", L"Ann"));
    const LevelCase levels[] = {
        {"level35", wonLevel(35, 15300, 30600, 570, 541000, 30600, 0),
         stringc(dictionary->format("LevelCompleted_GameFinished", L"Ann")), 0, 0, 0, greeting, game::GoldMedal},
        {"replay-top", wonLevel(9, 4900, 9800, 450, 402000, 9800, 9800),
         stringc(dictionary->format("LevelCompleted_AlreadyTop", L"9,800")), 0, 0, 0, greeting, game::GoldMedal},
        {"replay-below-top", wonLevel(9, 4900, 9800, 450, 502000, 4900, 4900),
         stringc(dictionary->format("LevelCompleted_AlreadyFinished", L"4,900", L"9,800")), 0, 0, 0, greeting,
         game::SilverMedal},
        {"level1-replay-above-best",
         wonLevel(1, first.Score, first.ExpertScore, first.Time, static_cast<float>(first.Time) * 500.0f,
                  first.ExpertScore, 1600),
         stringc(), first.Score, first.ExpertScore - first.Score, first.ExpertScore,
         stringc(dictionary->format("LevelCompleted_BestRises", L"1,600", grouped(first.ExpertScore))), game::GoldMedal},
        {"level22-finish-score",
         wonLevel(22, middle.Score, middle.ExpertScore, middle.Time, static_cast<float>(middle.Time) * 1500.0f,
                  middle.Score, 0),
         stringc(), middle.Score, 0, middle.Score, greeting, game::SilverMedal},
    };
    for (const LevelCase& c : levels) {
        game::GGameLevelScene* level = c.level.get();
        steps.push_back({c.shot,
                         [&, level] {
                             completed = showOverStart<game::GLevelCompletedScene>(
                                 "scenes/LevelCompletedScene.oscn",
                                 [level](game::GLevelCompletedScene& s) { s.setLevelScene(level); });
                         },
                         [&] { return settled(completed) && completed->getCountPhase() == game::GLevelCompletedScene::Idle; }});
        steps.push_back(waitStep("counted", 300));
        steps.push_back(shot(c.shot));
        steps.push_back({std::string("check ") + c.shot,
                         [&] {
                             ASSERT_NE(completed->getNoteText(), nullptr);
                             EXPECT_EQ(textOf(completed->getDoneText()), c.done);
                             ASSERT_TRUE(completed->getGoldTrophy() && completed->getSilverTrophy());
                             EXPECT_EQ(completed->getGoldTrophy()->isVisible(), c.cup == game::GoldMedal);
                             EXPECT_EQ(completed->getSilverTrophy()->isVisible(), c.cup == game::SilverMedal);
                             // Every level shows its times at the top.
                             for (const char* line : {"ExpertTimeNode", "TimeNode"})
                                 EXPECT_TRUE(completed->getNode(line)->isVisible()) << line;
                             if (c.note.empty()) {
                                 // The lines are this play's, the total counted up to its score.
                                 EXPECT_FALSE(completed->getNoteText()->isVisible());
                                 const std::pair<const char*, std::pair<const char*, int32_t>> lines[] = {
                                     {"TimeScoreNode", {"LevelCompleted_ComplScoreTxt", c.completion}},
                                     {"ExpertScoreNode", {"LevelCompleted_BonusScoreTxt", c.bonus}},
                                     {"ScoreNode", {"LevelCompleted_ScoreTxt", c.total}}};
                                 for (const auto& line : lines) {
                                     EXPECT_TRUE(completed->getNode(line.first)->isVisible()) << line.first;
                                     EXPECT_EQ(textOf(completed->getText(line.first)),
                                               stringc(L"- " + dictionary->format(line.second.first,
                                                                                  grouped(line.second.second))));
                                 }
                                 return;
                             }
                             EXPECT_TRUE(completed->getNoteText()->isVisible());
                             EXPECT_EQ(textOf(completed->getNoteText()), c.note);
                             for (const char* line : {"TimeScoreNode", "ExpertScoreNode", "ScoreNode"})
                                 EXPECT_FALSE(completed->getNode(line)->isVisible()) << line;
                             // Above the rule, top down: the time lines, then
                             // the note in the band of the score lines; under
                             // the rule only a total would stand.
                             BaseNode* rule = completed->findChild(makeNameId("Rule"), 2);
                             ASSERT_NE(rule, nullptr);
                             const float noteTop = completed->getNoteText()->getPosition().Y;
                             EXPECT_LE(noteTop + completed->getNoteText()->getBounds().Y, rule->getPosition().Y);
                             for (const char* line : {"ExpertTimeNode", "TimeNode"}) {
                                 BaseNode* node = completed->getNode(line);
                                 EXPECT_LE(node->getPosition().Y + node->getBounds().Y, noteTop) << line;
                             }
                         },
                         [] { return true; }});
    }

    // Finished mini-games: the score line counts the play's score, the
    // title and the cup show its medal, and a play below the best says where
    // the best stays.
    const game::GLevelScore lobby = app->getLevelScores()->find("minigame_hidden");
    const game::GLevelScore auction = app->getLevelScores()->find("minigame_auction");
    const int32_t lobbySilver = (lobby.Score + lobby.ExpertScore) / 2;
    const int32_t auctionSilver = (auction.Score + auction.ExpertScore) / 2;
    struct MiniCase {
        const char* shot;
        game::GLevelScore row;
        int32_t play, bestBefore;
        game::Medal earned;
        stringc done;
    };
    const MiniCase minis[] = {
        {"hunt-above", lobby, lobby.ExpertScore, lobby.ExpertScore * 4 / 5, game::GoldMedal,
         stringc(dictionary->format("MiniCompleted_DoneGold", L"Ann"))},
        {"hunt-below", lobby, lobbySilver, lobby.ExpertScore, game::SilverMedal,
         stringc(dictionary->format("MiniCompleted_BestGold", grouped(lobby.ExpertScore)))},
        {"auction-above", auction, auction.ExpertScore, auction.Score, game::GoldMedal,
         stringc(dictionary->format("MiniCompleted_DoneGold", L"Ann"))},
        {"auction-below", auction, auctionSilver, auction.ExpertScore, game::SilverMedal,
         stringc(dictionary->format("MiniCompleted_BestGold", grouped(auction.ExpertScore)))},
        {"auction-none", auction, auction.Score / 2, 0, game::NoMedal,
         stringc(dictionary->format("MiniCompleted_DoneNone", L"Ann", grouped(auction.Score)))},
    };
    for (const MiniCase& c : minis) {
        steps.push_back({c.shot,
                         [&] {
                             const int32_t gain = std::max(c.play - c.bestBefore, 0);
                             const int32_t best = std::max(c.play, c.bestBefore);
                             mini = showOverStart<game::GMiniCompletedScene>(
                                 "scenes/MiniCompletedScene.oscn", [&](game::GMiniCompletedScene& s) {
                                     s.setResults(120000, 95000, gain);
                                     s.setStanding(c.play, best, c.row);
                                 });
                         },
                         [&] { return settled(mini) && mini->getCountPhase() == game::GMiniCompletedScene::Finished; }});
        steps.push_back(waitStep("counted", 300));
        steps.push_back(shot(c.shot));
        steps.push_back({std::string("check ") + c.shot,
                         [&] {
                             const char* title = c.earned == game::GoldMedal     ? "%MiniCompleted_TitleGold%"
                                                 : c.earned == game::SilverMedal ? "%MiniCompleted_Title%"
                                                                                 : "%MiniCompleted_TitleNone%";
                             EXPECT_EQ(textOf(mini->getTitleText()), title);
                             ASSERT_TRUE(mini->getGoldTrophy() && mini->getSilverTrophy());
                             EXPECT_EQ(mini->getGoldTrophy()->isVisible(), c.earned == game::GoldMedal);
                             EXPECT_EQ(mini->getSilverTrophy()->isVisible(), c.earned == game::SilverMedal);
                             ASSERT_TRUE(mini->getGoldStar() && mini->getSilverStar());
                             EXPECT_EQ(mini->getGoldStar()->isVisible(), c.earned == game::GoldMedal);
                             EXPECT_EQ(mini->getSilverStar()->isVisible(), c.earned == game::SilverMedal);
                             EXPECT_EQ(textOf(mini->getScoreText()),
                                       stringc(L"- " + dictionary->format("LevelCompleted_ScoreTxt", grouped(c.play))));
                             EXPECT_EQ(textOf(mini->getDoneText()), c.done);
                         },
                         [] { return true; }});
    }

    // The map after the lobby hunt's gold: the gold star and its hint.
    steps.push_back({"map",
                     [&] {
                         player->setInt("MaxUnlockedLevelIndex", 7);
                         player->setInt("LevelIndex", 8);
                         player->setString("Scores", ("2000;3000;5000;5800;6600;7400;8200;" +
                                                      std::to_string(lobby.ExpertScore)).c_str());
                         player->setString("Times", "1;1;1;1;1;1;1;95000");
                         scenes->setScene(start.get());
                         map = dynamic_cast<game::GMapScene*>(start->openScene("scenes/MapScene.oscn", false));
                     },
                     [&] { return settled(map); }});
    steps.push_back(waitStep("map shown", 500));
    steps.push_back({"hover the hunt",
                     [&] {
                         game::GMapLocationButton* button = map->getLocationButtons()[7];
                         hover(vector2df(button->getPosition().X, button->getPosition().Y + 40));
                     },
                     [&] { return map->getLevelHint(1)->isVisible(); }});
    steps.push_back(waitStep("hint", 400));
    steps.push_back(shot("map-gold"));
    steps.push_back({"check map",
                     [&] {
                         ASSERT_GT(map->getLevels().size(), 7u);
                         EXPECT_EQ(map->getLevels()[7].rank, game::GoldMedal);
                         auto* rank = nodeCast<TextNode>(map->getLevelHint(1)->findChild(makeNameId("RankText"), 1));
                         EXPECT_EQ(textOf(rank), "%Map_RankExpert%");
                     },
                     [] { return true; }});
    ASSERT_TRUE(play(steps));
    for (const auto& entry : log.entries()) EXPECT_LT(entry.level, LOG_ERROR) << entry.text << " " << entry.hint;
}

// The intros of level 1 (a new player, welcomed) and of level 4: both name
// every target, the time too, and say what the silver star's score is.
TEST_P(ResultsXvfbTest, LevelIntrosNameEveryTargetAndWhatEachScoreIsFor) {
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

    game::GLevelObjectivesScene* intro = nullptr;
    std::vector<device_test::ScriptStep> steps;
    struct IntroCase {
        const char* shot;
        int32_t levelIndex;
        CountedRef<game::GGameLevelScene> level;
        game::GLevelScore row;
    };
    const game::GLevelScore first = app->getLevelScores()->find("level1");
    const game::GLevelScore fourth = app->getLevelScores()->find("level4");
    const IntroCase intros[] = {
        {"intro-level1", 0, wonLevel(1, first.Score, first.ExpertScore, first.Time, 0, 0, 0), first},
        {"intro-level4", 3, wonLevel(4, fourth.Score, fourth.ExpertScore, fourth.Time, 0, 0, 0), fourth},
    };
    for (const IntroCase& c : intros) {
        game::GGameLevelScene* level = c.level.get();
        steps.push_back({c.shot,
                         [&, level] {
                             player->setInt("LevelIndex", c.levelIndex);
                             intro = showOverStart<game::GLevelObjectivesScene>(
                                 "scenes/LevelObjectivesScene.oscn",
                                 [level](game::GLevelObjectivesScene& s) { s.setLevelScene(level); });
                         },
                         [&] { return intro && scenes->getTopScene() == intro && !scenes->isBusy(intro); }});
        steps.push_back(waitStep("shown", 300));
        steps.push_back(shot(c.shot));
        steps.push_back({std::string("check ") + c.shot,
                         [&] {
                             EXPECT_EQ(intro->getWelcomeText()->isVisible(), c.levelIndex == 0);
                             EXPECT_TRUE(intro->getClock()->isVisible());
                             EXPECT_TRUE(intro->getExpertTimeText()->isVisible());
                             EXPECT_TRUE(intro->getSilverStar()->isVisible());
                             EXPECT_TRUE(intro->getScoreText()->isVisible());
                             auto grouped = [](int32_t value) { return formatWithSeparator(value, L','); };
                             EXPECT_EQ(textOf(intro->getScoreText()),
                                       stringc(L"- " + dictionary->format("Obj_ScoreTxt", grouped(c.row.Score))));
                             EXPECT_EQ(textOf(intro->getExpertTimeText()),
                                       stringc(L"- " + dictionary->format("Obj_ExpertTimeTxt",
                                                                          formatMinutesSeconds(static_cast<uint32_t>(c.row.Time) * 1000u))));
                         },
                         [] { return true; }});
    }
    ASSERT_TRUE(play(steps));
    for (const auto& entry : log.entries()) EXPECT_LT(entry.level, LOG_ERROR) << entry.text << " " << entry.hint;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResultsXvfbTest, ::testing::Values(Size(1024, 768), Size(800, 600)),
                         [](const ::testing::TestParamInfo<Size>& info) { return sizeName(info.param); });
