// The mini-game results scene on its own: the lines start at zero, wait a
// moment, count the time and the score up to the results and stop there; the
// title and cup show the play's medal, the words where the best stands; OK,
// Esc and Enter leave it.
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/Event.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/SceneFile.h"
#include "engine/core/XmlReader.h"
#include "engine/visual/TextNode.h"
#include "game/app/GameNodeKinds.h"
#include "game/menus/GMiniCompletedScene.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using namespace game;

namespace {

// Every test reads its scene from this text. The scene finds its nodes by name: the time and score
// texts, the gold and silver stars, DoneText, TitleText, and the two trophies. The silver star and
// silver cup start hidden. The title holds a dictionary key, and no dictionary defines it, so the
// key itself shows. That lets the standing test see which title key the scene chose.
const char* const kScene = R"(<?xml version="1.0"?>
<SceneNode Type="GMiniCompletedScene">
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Scene"/></Properties>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="TimeNode"/></Properties>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/></Properties></SceneNode></SceneNode>
    <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="ScoreNode"/></Properties>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/></Properties></SceneNode>
      <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="GoldStar"/></Properties></SceneNode>
      <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="SilverStar"/>
        <bool Name="Visible" Value="false"/></Properties></SceneNode></SceneNode>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="DoneText"/></Properties></SceneNode>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="TitleText"/>
      <stringw Name="Text" Value="%MiniCompleted_Title%"/></Properties></SceneNode>
    <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="GoldTrophy"/></Properties></SceneNode>
    <SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="SilverTrophy"/>
      <bool Name="Visible" Value="false"/></Properties></SceneNode>
  </SceneNode>
</SceneNode>)";

// Each test gets an empty profile store with one current player, Bo. The dictionary is saved here
// and put back in TearDown, because both the store and the current dictionary are process-wide.
class GMiniCompletedSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both registrations must come before readSceneFile. It builds nodes from the Type
        // attributes, including GMiniCompletedScene itself, and unregistered kinds cannot be
        // created.
        registerStartupNodeKinds();
        registerGameNodeKinds();
        // The texts as written: no dictionary translates them.
        previousDictionary = getCurrentDictionary();
        setCurrentDictionary(nullptr);
        ProfileStore& store = getProfileStore();
        while (store.getProfileCount() > 0) store.removeProfile(0);
        // A fatal failure in SetUp stops the test before its body runs, so no case counts against
        // an empty store.
        ASSERT_TRUE(store.addProfile(L"Bo"));
        // Selecting Bo makes him the current profile. The done line names this player, as "Bo" and
        // "done Bo" expect below.
        store.selectProfile(0);
    }
    // Emptying the store again keeps the next test's profile indices starting from zero.
    void TearDown() override {
        ProfileStore& store = getProfileStore();
        while (store.getProfileCount() > 0) store.removeProfile(0);
        setCurrentDictionary(previousDictionary);
    }
    // The text is parsed again on each call, so every case gets a new scene whose phases and
    // counts start afresh. An empty ref comes back when parsing fails or the root is another type,
    // and the callers' ASSERT_TRUE stops there.
    static CountedRef<GMiniCompletedScene> scene() {
        const std::string text = kScene;
        // The text comes from kScene in memory. The file name is only passed along as the source's
        // name.
        XmlReader reader(text.data(), text.size(), "MiniCompletedScene.oscn");
        BaseNode* node = readSceneFile(reader, CreationContext(nullptr, "MiniCompletedScene.oscn"), "MiniCompletedScene.oscn");
        auto* results = dynamic_cast<GMiniCompletedScene*>(node);
        // The caller owns the node readSceneFile returns. On success the CountedRef below takes
        // that reference; otherwise it is released here so the node is not kept.
        if (!results && node) node->release();
        return CountedRef<GMiniCompletedScene>(results);
    }
    // This sends the event a scene manager would send on showing the scene. Activation fills the
    // texts and enters the Waiting phase, so setResults and setStanding must come first.
    static void activate(GBaseSceneNode& scene) {
        CountedRef<SceneActivatedEvent> event(new SceneActivatedEvent(nullptr, &scene, true));
        EXPECT_TRUE(scene.onSceneActivated(event.get()));
    }
    // A missing node turns into "(none)", so a lost text fails the comparison instead of
    // dereferencing null.
    static stringc text(TextNode* node) { return node ? stringc(node->getText()) : stringc("(none)"); }

    IDictionary* previousDictionary = nullptr;
};

}  // namespace

// The timer is driven by hand in 10 ms ticks. Nine ticks (90 ms) keep the scene Waiting and the
// tenth (100 ms) starts Counting. After 120 more ticks a positive count is still under way. Twenty
// ticks after that it has Finished, showing exactly the results.
TEST_F(GMiniCompletedSceneTest, LinesCountUpFromZeroToTheResultsAfterAShortWait) {
    struct Case {
        int32_t elapsed;
        int32_t gain;
        const char* time;
        const char* score;
    };
    // Elapsed time is in milliseconds and shows as "- mm:ss": 75000 ms is 75 s, so "- 01:15".
    // Scores get thousands commas, so 1250 shows "- 1,250". Negative inputs show as zero.
    const Case cases[] = {
        {75000, 0, "- 01:15", "- 0"},
        {30000, 1250, "- 00:30", "- 1,250"},
        {0, 0, "- 00:00", "- 0"},
        {-5, -20, "- 00:00", "- 0"},  // a damaged profile's numbers count nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        CountedRef<GMiniCompletedScene> results = scene();
        ASSERT_TRUE(results);
        // The first argument is 90000 in every case, so only elapsed time and gain vary here.
        results->setResults(90000, c.elapsed, c.gain);
        activate(*results);
        EXPECT_EQ(text(results->getTimeText()), "- 00:00");
        EXPECT_EQ(text(results->getScoreText()), "- 0");
        // With no dictionary and no standing set, the done line is just the current player's name.
        EXPECT_EQ(text(results->getDoneText()), "Bo");
        EXPECT_EQ(results->getCountPhase(), GMiniCompletedScene::Waiting);
        // The 90 ms of these nine ticks must not end the wait; the check after the tenth tick
        // shows that 100 ms does.
        for (int i = 0; i < 9; ++i) results->onTimer(10);
        EXPECT_EQ(results->getCountPhase(), GMiniCompletedScene::Waiting);
        results->onTimer(10);
        EXPECT_EQ(results->getCountPhase(), GMiniCompletedScene::Counting);
        // About 1.33 s of counting.
        for (int i = 0; i < 120; ++i) results->onTimer(10);
        // With zero or negative elapsed time the target is 0, and no shown time lies strictly
        // between 0 and it. So the midway check runs only for positive times.
        if (c.elapsed > 0) {
            EXPECT_EQ(results->getCountPhase(), GMiniCompletedScene::Counting);
            EXPECT_GT(results->getShownTime(), 0.0f);
            // The shown time is a float in the same milliseconds as elapsed and rises toward it
            // while counting.
            EXPECT_LT(results->getShownTime(), static_cast<float>(c.elapsed));
        }
        for (int i = 0; i < 20; ++i) results->onTimer(10);
        EXPECT_EQ(results->getCountPhase(), GMiniCompletedScene::Finished);
        // After Finished the texts match the targets exactly, with no rounding left short of them.
        EXPECT_EQ(text(results->getTimeText()), c.time);
        EXPECT_EQ(text(results->getScoreText()), c.score);
    }
}

// Each dictionary entry echoes its key, and "#p" marks are filled in order. Title keys are left
// out on purpose, so the title shows whichever key the scene picked.
TEST_F(GMiniCompletedSceneTest, ThePlaysScoreAndMedalShowAndTheWordsSayWhereTheBestStands) {
    // The texts with their keys, so that each line shows which one it says.
    testing_support::TempDir folder;
    const std::string words = folder.write(
        "Dictionary.xml",
        "<Dictionary><s n=\"LevelCompleted_Done\">done #p</s><s n=\"MiniCompleted_DoneGold\">gold #p</s>"
        "<s n=\"MiniCompleted_DoneSilver\">silver #p, gold at #p</s>"
        "<s n=\"MiniCompleted_DoneNone\">none #p, silver at #p</s>"
        "<s n=\"MiniCompleted_BestGold\">best stays #p: gold</s>"
        "<s n=\"MiniCompleted_BestSilver\">best stays #p: silver, gold at #p</s>"
        "<s n=\"MiniCompleted_BestNone\">best stays #p: none, silver at #p</s>"
        "<s n=\"LevelCompleted_ScoreTxt\">score #p</s></Dictionary>\n");
    CountedRef<Dictionary> dictionary(new Dictionary());
    // load takes the path that folder.write returned. A failed load stops the test before any case
    // relies on the words.
    ASSERT_TRUE(dictionary->load(words.c_str()));
    // This replaces the null dictionary from SetUp for this test only, because TearDown restores
    // the saved one.
    setCurrentDictionary(dictionary.get());
    // Score is the silver threshold and ExpertScore the gold one. Both bounds count as reached:
    // 599 gets nothing, 600 silver, 1199 silver, 1200 gold.
    GLevelScore targets;
    targets.Score = 600;
    targets.ExpertScore = 1200;
    // One value sets both the cup and the score star. Only the matching pair is visible, and None
    // hides all four.
    enum Trophy { None, Silver, Gold };  // cup and score star
    struct Case {
        const char* what;
        int32_t play;
        int32_t gain;  // over the best before, as the mini-game hands it
        int32_t best;  // after the play
        const char* score;
        const char* title;
        Trophy trophy;
        const char* done;
    };
    // The map's stars for the same scores: none below 600, silver from 600,
    // gold from 1200. Title, cup and score line are the play's; the words
    // give the best when the play did not beat it.
    const Case cases[] = {
        {"a first play without a star", 165, 165, 165, "- score 165", "%MiniCompleted_TitleNone%", None,
         "none Bo, silver at 600"},
        {"just short of silver", 599, 599, 599, "- score 599", "%MiniCompleted_TitleNone%", None,
         "none Bo, silver at 600"},
        {"a silver play over a best of 480", 600, 120, 600, "- score 600", "%MiniCompleted_Title%", Silver,
         "silver Bo, gold at 1,200"},
        {"just short of gold", 1199, 1199, 1199, "- score 1,199", "%MiniCompleted_Title%", Silver,
         "silver Bo, gold at 1,200"},
        {"a gold play over a silver best", 1200, 600, 1200, "- score 1,200", "%MiniCompleted_TitleGold%", Gold,
         "gold Bo"},
        {"above gold", 1500, 1500, 1500, "- score 1,500", "%MiniCompleted_TitleGold%", Gold, "gold Bo"},
        {"a silver play after a gold", 930, 0, 1200, "- score 930", "%MiniCompleted_Title%", Silver,
         "best stays 1,200: gold"},
        {"the gold again", 1200, 0, 1200, "- score 1,200", "%MiniCompleted_TitleGold%", Gold,
         "best stays 1,200: gold"},
        {"no star after a silver", 300, 0, 700, "- score 300", "%MiniCompleted_TitleNone%", None,
         "best stays 700: silver, gold at 1,200"},
        {"below a best without a star", 100, 0, 500, "- score 100", "%MiniCompleted_TitleNone%", None,
         "best stays 500: none, silver at 600"},
        {"a first play that scored nothing", 0, 0, 0, "- score 0", "%MiniCompleted_TitleNone%", None,
         "none Bo, silver at 600"},
    };
    // Here is a trace of "no star after a silver". The play of 300 is under 600, so the title is
    // TitleNone and no cup shows. A gain of 0 means the play did not beat the best, so the words
    // switch to BestSilver with the best of 700 and gold at 1,200. In "a silver play over a best
    // of 480", the gain of 120 marks a new best of 600, so DoneSilver greets Bo instead.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedRef<GMiniCompletedScene> results = scene();
        ASSERT_TRUE(results);
        results->setResults(90000, 30000, c.gain);
        // setStanding takes the play's score, the best after the play, and the targets. It must
        // precede activate, which picks the title, trophies, stars and words.
        results->setStanding(c.play, c.best, targets);
        activate(*results);
        EXPECT_EQ(text(results->getTitleText()), c.title);
        // Both pairs are asserted to exist first, so the visibility checks below never dereference
        // a missing node.
        ASSERT_TRUE(results->getGoldTrophy() && results->getSilverTrophy());
        ASSERT_TRUE(results->getGoldStar() && results->getSilverStar());
        EXPECT_EQ(results->getGoldTrophy()->isVisible(), c.trophy == Gold);
        EXPECT_EQ(results->getSilverTrophy()->isVisible(), c.trophy == Silver);
        EXPECT_EQ(results->getGoldStar()->isVisible(), c.trophy == Gold);
        EXPECT_EQ(results->getSilverStar()->isVisible(), c.trophy == Silver);
        EXPECT_EQ(text(results->getDoneText()), c.done);
        // Two hundred 10 ms ticks give 2 s, well past the 100 ms wait and the count.
        for (int i = 0; i < 200; ++i) results->onTimer(10);
        EXPECT_EQ(results->getCountPhase(), GMiniCompletedScene::Finished);
        // The score line shows the play, not the gain: "a silver play over a best of 480" has a
        // gain of 120 yet shows "- score 600".
        EXPECT_EQ(text(results->getScoreText()), c.score);
    }
    // Without a standing the file's title and cup stay, the gain counts and
    // the player is greeted.
    CountedRef<GMiniCompletedScene> plain = scene();
    ASSERT_TRUE(plain);
    // Without setStanding the scene keeps the file's title, its visible gold cup and hidden silver
    // cup. The words fall back to LevelCompleted_Done.
    plain->setResults(90000, 30000, 120);
    activate(*plain);
    EXPECT_EQ(text(plain->getTitleText()), "%MiniCompleted_Title%");
    EXPECT_TRUE(plain->getGoldTrophy()->isVisible());
    EXPECT_FALSE(plain->getSilverTrophy()->isVisible());
    EXPECT_EQ(text(plain->getDoneText()), "done Bo");
    for (int i = 0; i < 200; ++i) plain->onTimer(10);
    // With no play score given, the counted line is the gain of 120.
    EXPECT_EQ(text(plain->getScoreText()), "- score 120");
}

// The kept time is 57000 ms (00:57) and the play 11000 ms (00:11). The BestTime sentence is added
// after the usual words only when the play's shown seconds beat a kept time. A kept time of 0 adds
// nothing, and 11200 against 11900 both show 00:11, so no line is added.
TEST_F(GMiniCompletedSceneTest, APlayFasterThanTheKeptTimeAddsItsNewBestTimeToTheWords) {
    testing_support::TempDir folder;
    const std::string words = folder.write(
        "Dictionary.xml",
        "<Dictionary><s n=\"MiniCompleted_DoneGold\">gold #p</s>"
        "<s n=\"MiniCompleted_BestGold\">best stays #p: gold</s>"
        "<s n=\"MiniCompleted_BestTime\">time from #p to #p</s></Dictionary>\n");
    CountedRef<Dictionary> dictionary(new Dictionary());
    ASSERT_TRUE(dictionary->load(words.c_str()));
    setCurrentDictionary(dictionary.get());
    GLevelScore targets;
    targets.Score = 600;
    targets.ExpertScore = 1200;
    struct Case {
        const char* what;
        int32_t gain;
        int32_t played, keptTime;  // ms; 0 kept: none yet
        const char* done;
    };
    // A hunt always scores its expert score: a replay gains nothing but time.
    const Case cases[] = {
        {"a replay faster than the kept time", 0, 11000, 57000, "best stays 1,200: gold time from 00:57 to 00:11"},
        {"a first play", 1200, 11000, 0, "gold Bo"},
        {"a play that beats the score and the time", 600, 11000, 57000, "gold Bo time from 00:57 to 00:11"},
        {"a replay slower than the kept time", 0, 57000, 11000, "best stays 1,200: gold"},
        {"a replay as fast in the seconds shown", 0, 11200, 11900, "best stays 1,200: gold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedRef<GMiniCompletedScene> results = scene();
        ASSERT_TRUE(results);
        results->setResults(90000, c.played, c.gain);
        // A play of 1200 and best of 1200 make the base words always gold. The gain alone decides
        // between DoneGold ("gold Bo") and BestGold.
        results->setStanding(1200, 1200, targets);
        // Like the standing, the kept time must be set before activation builds the words.
        results->setPreviousBestTime(c.keptTime);
        activate(*results);
        EXPECT_EQ(text(results->getDoneText()), c.done);
    }
}

// No results are set here: activation alone is enough for the scene to answer input.
TEST_F(GMiniCompletedSceneTest, OkEscAndEnterLeaveAndOtherInputIsNotTaken) {
    CountedRef<GMiniCompletedScene> results = scene();
    activate(*results);
    auto key = [&](int32_t code) {
        CountedRef<KeyUpEvent> event(new KeyUpEvent(0, code, false, false));
        // The return value tells whether the scene took the key. False leaves it to other
        // handlers.
        return results->onEvent32(event.get());
    };
    auto press = [&](const char* name) {
        // The pressed node is a loose node outside the scene, so only its name decides the answer.
        CountedRef<BaseNode> node(new BaseNode(nullptr, nullptr, nullptr));
        node->setName(makeNameId(name));
        CountedRef<NodePressedEvent> event(new NodePressedEvent(node.get()));
        return results->onNodePressed(event.get());
    };
    EXPECT_TRUE(key(KeyCode::Escape));
    EXPECT_TRUE(key(KeyCode::Enter));
    // Letter keys other than the two handled ones are not taken.
    EXPECT_FALSE(key('A'));
    EXPECT_TRUE(press("OkButton"));
    EXPECT_FALSE(press("Elsewhere"));
}
