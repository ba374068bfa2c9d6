// The two hidden-object games without a window: scenes built in code with
// text nodes as the objects (a text node takes a hit anywhere in its
// bounds), driven by direct clicks, pointer moves, button presses and timer
// calls in simulated time, with the process-wide generator seeded.
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/ControlNode.h"
#include "engine/core/Event.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SceneFile.h"
#include "engine/core/TextConvert.h"
#include "engine/core/XmlReader.h"
#include "engine/particles/SpawnerNode.h"
#include "engine/visual/SpriteNode.h"
#include "engine/visual/TextNode.h"
#include "game/app/GameNodeKinds.h"
#include "game/config/LevelPaths.h"
#include "game/minigames/GMiniGameHidden2Scene.h"
#include "game/minigames/GMiniGameHiddenScene.h"
#include "game/minigames/HiddenObjects.h"
#include "game/world/PathMovers.h"
#include "game/world/ShieldNodes.h"
#include "support/FakeSceneManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/SeededRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

// Names the node, hangs it under the parent and drops the creating reference, so from then on the
// tree's reference keeps it alive. The returned raw pointer is good only while the node stays in
// the tree.
BaseNode* child(BaseNode* parent, const char* name, BaseNode* node) {
    node->setName(makeNameId(name));
    parent->addChild(node);
    node->release();
    return node;
}

// An object to find: a box at (x, y) of the size given.
BaseNode* object(BaseNode* parent, const char* name, float x, float y, float w = 40, float h = 30) {
    // A text node is used so the whole w by h box takes hits. With the default 40 by 30, a box at
    // (100, 100) covers x 100 to 140 and y 100 to 130, so the usual click at (105, 105) lands
    // inside.
    BaseNode* node = child(parent, name, new TextNode(nullptr, nullptr, nullptr));
    node->setPosition(vector3df(x, y, 0));
    node->setBounds(vector3df(w, h, 0));
    return node;
}

// Name and top-left corner of an object. Its size comes from the defaults of object().
struct Box {
    const char* name;
    float x, y;
};
// Three objects apart from each other; a click at (x + 5, y + 5) hits one.
const Box kBoxes[] = {{"Key", 100, 100}, {"Hat", 300, 200}, {"Cup", 500, 400}};

// The tree both scenes bind: Scene/Game/{BgObjects/{HintTrailNode, FoundNode},
// HitObjects/<objects>}, Scene/UI/{TimeTarg, TimeCurr, ObjCount, Linet,
// LinetText, PrevewImage}.
template <class Scene>
CountedRef<Scene> makeScene(const std::vector<Box>& boxes, bool withHitObjects = true) {
    // The scene is created bare, and the named nodes it binds are built under it in code before
    // onLoaded runs.
    CountedRef<Scene> scene(new Scene(nullptr, nullptr, nullptr));
    BaseNode* root = child(scene.get(), "Scene", new ControlNode(nullptr, nullptr, nullptr));
    BaseNode* game = child(root, "Game", new ControlNode(nullptr, nullptr, nullptr));
    BaseNode* background = child(game, "BgObjects", new BaseNode(nullptr, nullptr, nullptr));
    child(background, "HintTrailNode", new GPathMovableNode(nullptr, nullptr, nullptr));
    child(background, "FoundNode", new SpawnerNode(nullptr, nullptr, nullptr));
    // False leaves out the HitObjects node altogether, for the tests of a scene with nothing to
    // find.
    if (withHitObjects) {
        BaseNode* objects = child(game, "HitObjects", new BaseNode(nullptr, nullptr, nullptr));
        for (const Box& box : boxes) object(objects, box.name, box.x, box.y);
    }
    BaseNode* ui = child(root, "UI", new ControlNode(nullptr, nullptr, nullptr));
    for (const char* text : {"TimeTarg", "TimeCurr", "ObjCount", "LinetText"})
        child(ui, text, new TextNode(nullptr, nullptr, nullptr));
    child(ui, "Linet", new BaseNode(nullptr, nullptr, nullptr));
    child(ui, "PrevewImage", new SpriteNode(nullptr, nullptr, nullptr));
    // Runs only once the whole tree exists, so the scene can bind its nodes by name.
    scene->onLoaded();
    // Makes absolute positions current, so hit tests at click points see the positions that were
    // set.
    scene->updateAbsoluteTransform();
    return scene;
}

// Hint paths from a LevelPaths text.
void readPaths(GLevelPaths& paths, const std::string& text) {
    CountedRef<XmlReader> reader(new XmlReader(text.data(), text.size(), "paths"));
    paths.readLevelPaths(*reader);
}

// Each path starts at (700, 700) and ends at the centre of its object's 40 by 30 box. For example,
// Key at (100, 100) ends at (120, 115). Key's path has three points and the others have two; the
// second game's trail test counts on that when it checks stored path sizes.
const char* const kTwoPointPaths =
    "<LevelPaths><CarPaths>"
    "<Path ID=\"Key\"><p p=\"700, 700\"/><p p=\"400, 400\"/><p p=\"120, 115\"/></Path>"
    "<Path ID=\"Hat\"><p p=\"700, 700\"/><p p=\"320, 215\"/></Path>"
    "<Path ID=\"Cup\"><p p=\"700, 700\"/><p p=\"520, 415\"/></Path>"
    "</CarPaths></LevelPaths>";

template <class Scene>
bool readConfiguration(Scene& scene, const std::string& text) {
    // Returns whatever the scene's own reader reports, so a test can assert that a configuration
    // was accepted.
    CountedRef<XmlReader> reader(new XmlReader(text.data(), text.size(), "configuration"));
    return scene.readConfiguration(*reader);
}

void activate(GBaseSceneNode& scene) {
    // Activation is what moves a fresh scene into its Intro phase (see startPlay).
    CountedRef<SceneActivatedEvent> event(new SceneActivatedEvent(nullptr, &scene, true));
    EXPECT_TRUE(scene.onSceneActivated(event.get()));
}

void press(GBaseSceneNode& scene, const char* name) {
    // The pressed node is a throwaway that belongs to no tree. The scene is expected to react to
    // its name alone, such as "HintButton".
    CountedRef<BaseNode> button(new BaseNode(nullptr, nullptr, nullptr));
    button->setName(makeNameId(name));
    CountedRef<NodePressedEvent> event(new NodePressedEvent(button.get()));
    EXPECT_TRUE(scene.onNodePressed(event.get()));
}

// Runs the scene's timer for the time in steps of its period.
template <class Scene>
void run(Scene& scene, uint32_t ms) {
    // Calls onTimer ceil(ms / kTimerMs) times, so a time that is not a multiple of the period runs
    // a little over. A failed step's ASSERT leaves only this helper, not the calling test.
    for (uint32_t t = 0; t < ms; t += Scene::kTimerMs) ASSERT_TRUE(scene.onTimer(Scene::kTimerMs));
}

// Brings a scene through the intro and the caption into the play.
template <class Scene, class Click>
void startPlay(Scene& scene, Click click) {
    // Intro lasts under 300 ms of timer, and then the caption waits for a click.
    activate(scene);
    ASSERT_EQ(scene.phase, GMiniGameScene::Intro);
    run(scene, 300);
    ASSERT_EQ(scene.phase, GMiniGameScene::Caption);
    // The click at (5, 5) lies away from every box in kBoxes. Even on an object, the first click
    // in the caption only starts play.
    click(5, 5);
    ASSERT_EQ(scene.phase, GMiniGameScene::Playing);
}

// A null node gives "(none)", so a missing text node shows up as a readable mismatch instead of a
// crash.
std::string text(TextNode* node) { return node ? std::string(narrow(node->getText()).c_str()) : "(none)"; }

size_t completions(const testing_support::LogCapture& log) {
    // Without a content manager each completion reports the results scene
    // it could not open, once.
    return static_cast<size_t>(std::count_if(log.entries().begin(), log.entries().end(), [](const auto& e) {
        // Counts every log line that mentions "results scene". The test fixture has no content
        // manager, so each completion shows up as one such line.
        return e.text.find("results scene") != std::string::npos;
    }));
}

class HiddenObjectGamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The current dictionary is saved here and put back in TearDown, so these tests run with
        // none set and leave the process as they found it.
        previousDictionary = getCurrentDictionary();
        setCurrentDictionary(nullptr);
        // Leftover profiles from other tests are removed, so each test starts with an empty store.
        ProfileStore& store = getProfileStore();
        while (store.getProfileCount() > 0) store.removeProfile(0);
        // Fixed seed for the process-wide generator, so the second game deals the same find order
        // on every run.
        testing_support::seedRandom(20261211);
    }
    void TearDown() override { setCurrentDictionary(previousDictionary); }

    testing_support::LogCapture log;
    IDictionary* previousDictionary = nullptr;
};

}  // namespace

// ---- The first game -------------------------------------------------------------------------

TEST_F(HiddenObjectGamesTest, FirstGameFindsObjectsInAnyOrderAndCompletesOnceWithTheExpertScore) {
    // All three kBoxes objects, in the first game, where they can be found in any order.
    CountedRef<GMiniGameHiddenScene> scene = makeScene<GMiniGameHiddenScene>({std::begin(kBoxes), std::end(kBoxes)});
    ASSERT_TRUE(readConfiguration(*scene, "<MiniGame><MaxLevelTime Value=\"90000\"/><ExpertScore Value=\"600\"/>"
                                          "</MiniGame>"));
    auto click = [&](int32_t x, int32_t y) { scene->pickObject(x, y); };
    activate(*scene);
    // MaxLevelTime of 90000 ms shows as minutes and seconds: 90 s is "01:30".
    EXPECT_EQ(text(scene->getTargetTimeText()), "01:30");
    EXPECT_EQ(text(scene->getObjCountText()), "3");
    run(*scene, 300);
    EXPECT_EQ(scene->phase, GMiniGameScene::Caption);
    // The first click, on an object, only starts the play.
    click(305, 205);
    EXPECT_EQ(scene->phase, GMiniGameScene::Playing);
    EXPECT_EQ(scene->getHitObjects()->getChildCount(), 3u);
    run(*scene, 1000);
    // One second of timer in play shows as "00:01".
    EXPECT_EQ(text(scene->getPlayTimeText()), "00:01");

    click(20, 20);  // nothing there
    EXPECT_EQ(scene->getHitObjects()->getChildCount(), 3u);
    // The same point now removes Hat from HitObjects and lowers the shown count to "2".
    click(305, 205);
    EXPECT_EQ(scene->getHitObjects()->getChildCount(), 2u);
    EXPECT_FALSE(scene->getHitObjects()->findChild(makeNameId("Hat"), 1));
    EXPECT_EQ(text(scene->getObjCountText()), "2");
    click(505, 405);
    click(105, 105);
    EXPECT_TRUE(scene->isPlayCompleted());
    // Finishing after only one second of play gives exactly the configured ExpertScore of 600.
    EXPECT_EQ(scene->score, 600);
    EXPECT_EQ(text(scene->getObjCountText()), "0");
    // Clicks after the last find (the results scene still opening) end nothing again.
    click(105, 105);
    click(600, 600);
    // The three finds plus two later clicks produce one completion, not several.
    EXPECT_EQ(completions(log), 1u);
}

// The clock of a hunt: however long the caption stays up, it waits for the
// click that starts the hunt, counts the finding and stops at the last find.
template <class Scene, class Pick, class FindAll>
void checkTheClockRunsWithTheHunt(Scene& scene, Pick pick, FindAll findAll) {
    // Shared by both games. ItemsToFind is present but empty, so the second game gets no preview
    // entries from it.
    ASSERT_TRUE(readConfiguration(scene, "<MiniGame><MaxLevelTime Value=\"90000\"/><ExpertScore Value=\"600\"/>"
                                         "<ItemsToFind/></MiniGame>"));
    activate(scene);
    run(scene, 300);
    ASSERT_EQ(scene.phase, GMiniGameScene::Caption);
    // Thirty seconds spent in the caption must add nothing to the play time.
    run(scene, 30000);
    EXPECT_EQ(scene.playTimeMs, 0u);
    EXPECT_EQ(text(scene.getPlayTimeText()), "00:00");
    pick(5, 5);
    ASSERT_EQ(scene.phase, GMiniGameScene::Playing);
    // Eleven seconds of play give playTimeMs 11000 and "00:11".
    run(scene, 11000);
    EXPECT_EQ(scene.playTimeMs, 11000u);
    EXPECT_EQ(text(scene.getPlayTimeText()), "00:11");
    findAll();
    ASSERT_TRUE(scene.isPlayCompleted());
    // Timer ticks after the last find must leave the clock at 11000.
    run(scene, 5000);
    EXPECT_EQ(scene.playTimeMs, 11000u);
    EXPECT_EQ(text(scene.getPlayTimeText()), "00:11");
}

TEST_F(HiddenObjectGamesTest, EachHuntsClockRunsFromTheClickThatStartsItToTheLastFind) {
    {
        SCOPED_TRACE("the first game");
        CountedRef<GMiniGameHiddenScene> scene = makeScene<GMiniGameHiddenScene>({std::begin(kBoxes), std::end(kBoxes)});
        checkTheClockRunsWithTheHunt(
            *scene, [&](int32_t x, int32_t y) { scene->pickObject(x, y); },
            [&] {
                // The first game accepts finds in any order, so each box is clicked at its corner
                // plus 5.
                for (const Box& box : kBoxes)
                    scene->pickObject(static_cast<int32_t>(box.x) + 5, static_cast<int32_t>(box.y) + 5);
            });
    }
    {
        SCOPED_TRACE("the second game");
        CountedRef<GMiniGameHidden2Scene> scene =
            makeScene<GMiniGameHidden2Scene>({std::begin(kBoxes), std::end(kBoxes)});
        checkTheClockRunsWithTheHunt(
            *scene, [&](int32_t x, int32_t y) { scene->pickItem(x, y); },
            [&] {
                // The second game takes only the object it is asking for, so each pick looks up
                // the current object and clicks at its position plus 5.
                for (size_t found = 0; found < std::size(kBoxes); ++found) {
                    BaseNode* current = scene->getCurrentObject();
                    ASSERT_TRUE(current);
                    const vector3df at = current->getPosition();
                    scene->pickItem(static_cast<int32_t>(at.X) + 5, static_cast<int32_t>(at.Y) + 5);
                }
            });
    }
}

TEST_F(HiddenObjectGamesTest, FirstGameMarksEachFoundObjectInItsFindStrip) {
    // The strip of what to look for, as a scene file gives it: a mark per
    // object, named after it, that shows when it enters "Found". Cup has
    // no mark.
    const std::string strip = R"(<?xml version="1.0"?>
<SceneNode Type="SpriteNode"><Properties><string Name="Name" Value="FindStrip"/></Properties>
  <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Key"/><bool Name="Visible" Value="false"/></Properties>
    <States><State Name="Found"><StartAnimator Type="SetProps"><Properties><bool Name="Visible" Value="true"/></Properties></StartAnimator></State></States>
  </SceneNode>
  <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Hat"/><bool Name="Visible" Value="false"/></Properties>
    <States><State Name="Found"><StartAnimator Type="SetProps"><Properties><bool Name="Visible" Value="true"/></Properties></StartAnimator></State></States>
  </SceneNode>
</SceneNode>)";
    // Registers the node kinds, so readSceneFile can build the strip's SpriteNode and BaseNode
    // types by name.
    registerStartupNodeKinds();
    CountedRef<GMiniGameHiddenScene> scene = makeScene<GMiniGameHiddenScene>({std::begin(kBoxes), std::end(kBoxes)});
    XmlReader reader(strip.data(), strip.size(), "strip");
    CountedRef<BaseNode> read(readSceneFile(reader, CreationContext(nullptr, "strip"), "strip"));
    ASSERT_TRUE(read);
    // The strip is added after makeScene has already called onLoaded.
    scene->findChild(makeNameId("Scene"), 1)->findChild(makeNameId("UI"), 1)->addChild(read.get());
    // So onLoaded runs a second time, letting the scene bind the newly added strip; the next line
    // checks that it did.
    scene->onLoaded();
    ASSERT_EQ(scene->getFindStrip(), read.get());
    // Names of the strip's visible children, which are the marks shown so far.
    auto marked = [&] {
        std::set<std::string> names;
        for (uint32_t i = 0; i < read->getChildCount(); ++i) {
            if (read->getChild(i)->isVisible()) names.insert(nameOfId(read->getChild(i)->getName()).c_str());
        }
        return names;
    };
    startPlay(*scene, [&](int32_t x, int32_t y) { scene->pickObject(x, y); });
    EXPECT_EQ(marked(), std::set<std::string>{});
    // Finding Hat puts its mark's "Found" state into effect, which makes the mark visible.
    scene->pickObject(305, 205);
    EXPECT_EQ(marked(), std::set<std::string>{"Hat"});
    scene->pickObject(20, 20);  // nothing there
    EXPECT_EQ(marked(), std::set<std::string>{"Hat"});
    // An object without a mark is found all the same.
    scene->pickObject(505, 405);
    // Cup has no mark in the strip, but it still leaves HitObjects, and no other mark changes.
    EXPECT_EQ(scene->getHitObjects()->getChildCount(), 1u);
    EXPECT_EQ(marked(), std::set<std::string>{"Hat"});
    scene->pickObject(105, 105);
    EXPECT_EQ(marked(), (std::set<std::string>{"Hat", "Key"}));
    EXPECT_TRUE(scene->isPlayCompleted());
}

// Under spans 100 to 140 by 100 to 130 and Over spans 110 to 150 by 110 to 140, so (120, 120) hits
// both.
TEST_F(HiddenObjectGamesTest, FirstGameFindsOnlyTheEarlierOfTwoOverlappingObjectsPerClick) {
    CountedRef<GMiniGameHiddenScene> scene =
        makeScene<GMiniGameHiddenScene>({{"Under", 100, 100}, {"Over", 110, 110}, {"Apart", 600, 100}});
    startPlay(*scene, [&](int32_t x, int32_t y) { scene->pickObject(x, y); });
    // One click removes only Under, the earlier child, and leaves Over in place.
    scene->pickObject(120, 120);
    ASSERT_EQ(scene->getHitObjects()->getChildCount(), 2u);
    EXPECT_FALSE(scene->getHitObjects()->findChild(makeNameId("Under"), 1));
    // A second click at the same point then finds Over. Apart is still left, so play has not
    // completed.
    scene->pickObject(120, 120);
    EXPECT_EQ(scene->getHitObjects()->getChildCount(), 1u);
    EXPECT_FALSE(scene->isPlayCompleted());
}

TEST_F(HiddenObjectGamesTest, FirstGameReachesClicksThroughItsRoutingAndPassesThemOn) {
    CountedRef<GMiniGameHiddenScene> scene = makeScene<GMiniGameHiddenScene>({std::begin(kBoxes), std::end(kBoxes)});
    // Clicks here go through the scene's child routing as button-down events, not through a direct
    // pickObject call.
    auto click = [&](int32_t x, int32_t y) {
        CountedRef<LeftButtonDownEvent> event(new LeftButtonDownEvent(x, y));
        scene->routeToChildren(DeliveryMode::ChildrenThenHandle, event.get());
    };
    startPlay(*scene, click);
    // A pointer move finds nothing.
    CountedRef<MouseMoveEvent> move(new MouseMoveEvent(105, 105));
    // A pointer move over Key goes through the same routing and must not count as a find.
    scene->routeToChildren(DeliveryMode::ChildrenThenHandle, move.get());
    EXPECT_EQ(scene->getHitObjects()->getChildCount(), 3u);
    click(105, 105);
    EXPECT_EQ(scene->getHitObjects()->getChildCount(), 2u);
}

TEST_F(HiddenObjectGamesTest, FirstGameHintsOneObjectUntilFoundWithACooldown) {
    CountedRef<GMiniGameHiddenScene> scene = makeScene<GMiniGameHiddenScene>({std::begin(kBoxes), std::end(kBoxes)});
    readPaths(scene->getHintPaths(), kTwoPointPaths);
    startPlay(*scene, [&](int32_t x, int32_t y) { scene->pickObject(x, y); });
    GPathMovableNode* trail = scene->getHintTrail();

    // A hint picks one object, starts the 4000 ms cooldown and sends the trail walking at speed
    // 275 from (700, 700), the first point of the hinted object's path.
    press(*scene, "HintButton");
    BaseNode* hinted = scene->getHintedObject();
    ASSERT_TRUE(hinted);
    EXPECT_EQ(scene->getHintCooldownMs(), 4000);
    ASSERT_TRUE(trail->isWalking());
    EXPECT_EQ(trail->getSpeed(), 275.0f);
    // The trail starts at the path's first point.
    EXPECT_EQ(trail->getPosition().X, 700.0f);
    EXPECT_EQ(trail->getPosition().Y, 700.0f);

    // Within the cooldown a press gives nothing new.
    run(*scene, 2000);
    // Halfway through the cooldown, a press changes neither the hinted object nor the remaining
    // 2000 ms.
    press(*scene, "HintButton");
    EXPECT_EQ(scene->getHintedObject(), hinted);
    EXPECT_EQ(scene->getHintCooldownMs(), 2000);
    // After it the same object is hinted again.
    run(*scene, 2000);
    EXPECT_LE(scene->getHintCooldownMs(), 0);
    // Once the cooldown is down to zero or below, a press hints the same unfound object again and
    // restarts the cooldown at 4000.
    press(*scene, "HintButton");
    EXPECT_EQ(scene->getHintedObject(), hinted);
    EXPECT_EQ(scene->getHintCooldownMs(), 4000);

    // Finding another object leaves the trail walking; finding the hinted
    // one stops it and lets the next press hint at once.
    const Box* other = nullptr;
    const Box* target = nullptr;
    // Sorts kBoxes into the hinted box and one other. When two are not hinted, the later one in
    // kBoxes ends up as other.
    for (const Box& box : kBoxes) (makeNameId(box.name) == hinted->getName() ? target : other) = &box;
    ASSERT_TRUE(other && target);
    scene->pickObject(static_cast<int32_t>(other->x) + 5, static_cast<int32_t>(other->y) + 5);
    EXPECT_TRUE(trail->isWalking());
    scene->pickObject(static_cast<int32_t>(target->x) + 5, static_cast<int32_t>(target->y) + 5);
    EXPECT_FALSE(trail->isWalking());
    EXPECT_EQ(scene->getHintedObject(), nullptr);
    // A cooldown of -1 after finding the hinted object lets the next press hint at once, which the
    // following lines confirm.
    EXPECT_EQ(scene->getHintCooldownMs(), -1);
    press(*scene, "HintButton");
    ASSERT_TRUE(scene->getHintedObject());
    EXPECT_EQ(scene->getHintCooldownMs(), 4000);
}

TEST_F(HiddenObjectGamesTest, HintPathsOfFewerThanTwoPointsAreIgnoredWithALog) {
    // Key's only path has a single point.
    CountedRef<GMiniGameHiddenScene> first = makeScene<GMiniGameHiddenScene>({{"Key", 100, 100}});
    readPaths(first->getHintPaths(), "<LevelPaths><CarPaths><Path ID=\"Key\"><p p=\"120, 115\"/></Path>"
                                     "</CarPaths></LevelPaths>");
    startPlay(*first, [&](int32_t x, int32_t y) { first->pickObject(x, y); });
    press(*first, "HintButton");
    // The press still starts the cooldown, but the trail does not walk and the path is refused
    // with a log line.
    EXPECT_EQ(first->getHintCooldownMs(), 4000);
    EXPECT_FALSE(first->getHintTrail()->isWalking());
    EXPECT_TRUE(log.contains("A hint path needs two points or more"));

    // The second game would repeat the one point four times over.
    log.clear();
    CountedRef<GMiniGameHidden2Scene> second = makeScene<GMiniGameHidden2Scene>({{"Key", 100, 100}});
    readPaths(second->getHintPaths(), "<LevelPaths><CarPaths><Path ID=\"Key\"><p p=\"120, 115\"/></Path>"
                                      "</CarPaths></LevelPaths>");
    startPlay(*second, [&](int32_t x, int32_t y) { second->pickItem(x, y); });
    press(*second, "HintButton");
    // In the second game, hovering over the asked-for object also sends the trail, so both the
    // button and the hover are tried here.
    second->onMouseMove(105, 105);
    EXPECT_FALSE(second->getHintTrail()->isWalking());
    EXPECT_TRUE(log.contains("A hint path needs two points or more"));
}

TEST_F(HiddenObjectGamesTest, FirstGameWithoutObjectsIsLoggedAndEndsAtTheFirstClickOfThePlay) {
    // Runs once with an empty HitObjects node and once with none at all. Both log that there is
    // nothing to find when activated.
    for (bool withHitObjects : {true, false}) {
        SCOPED_TRACE(withHitObjects);
        log.clear();
        CountedRef<GMiniGameHiddenScene> scene = makeScene<GMiniGameHiddenScene>({}, withHitObjects);
        activate(*scene);
        EXPECT_TRUE(log.contains("has no objects to find"));
        EXPECT_FALSE(scene->isPlayCompleted());
        // After 300 ms the caption is up. The first click ends it, and the second click ends the
        // play only when HitObjects exists.
        run(*scene, 300);
        scene->pickObject(5, 5);
        scene->pickObject(5, 5);
        // Without HitObjects only the menu button leaves.
        EXPECT_EQ(scene->isPlayCompleted(), withHitObjects);
        // With nothing to find, a hint press picks nothing.
        press(*scene, "HintButton");
        EXPECT_EQ(scene->getHintedObject(), nullptr);
    }
}

TEST_F(HiddenObjectGamesTest, HintPathsFileIsReadFromTheConfigurationOrLoggedWhenMissing) {
    testing_support::TempDir dir;
    // write returns the file's path, which here has a space in it.
    const std::string paths = dir.write("hint paths/Paths.xml", kTwoPointPaths);
    CountedRef<GMiniGameHiddenScene> first = makeScene<GMiniGameHiddenScene>({std::begin(kBoxes), std::end(kBoxes)});
    // An unknown element does not make the read fail or log an error; all three path ids are
    // loaded.
    ASSERT_TRUE(readConfiguration(*first, "<MiniGame><HintPaths Value=\"" + paths + "\"/><Unknown/></MiniGame>"));
    EXPECT_EQ(first->getHintPaths().carPathIds().size(), 3u);
    EXPECT_FALSE(log.hasErrors());

    // A missing file keeps what was read before.
    readConfiguration(*first, "<MiniGame><HintPaths Value=\"" + dir.file("none.xml") + "\"/></MiniGame>");
    EXPECT_TRUE(log.contains("Unable to open the hint paths"));
    EXPECT_EQ(first->getHintPaths().carPathIds().size(), 3u);
    log.clear();
    // HintPaths with no Value logs the same message.
    readConfiguration(*first, "<MiniGame><HintPaths/></MiniGame>");
    EXPECT_TRUE(log.contains("Unable to open the hint paths"));
}

TEST_F(HiddenObjectGamesTest, FoundStarsBurstFromTheObjectsCentreLaterAndDenserForLargerObjects) {
    // The fake manager's template collection holds a star named HOFoundStarNode. Opening the scene
    // through the manager gives the effect access to that template.
    testing_support::FakeSceneManager manager;
    manager.collection = CountedRef<TemplateCollectionNode>(new TemplateCollectionNode(nullptr, nullptr, nullptr));
    CountedRef<GShieldStarNode> star(new GShieldStarNode(nullptr, nullptr, nullptr));
    star->setName(makeNameId("HOFoundStarNode"));
    ASSERT_TRUE(manager.collection->addTemplate(star.get()));
    CountedRef<GMiniGameHiddenScene> scene = makeScene<GMiniGameHiddenScene>({});
    manager.open(scene.get());
    BaseNode* objects = scene->getHitObjects();
    struct Case {
        float w, h;
        float start, end;
        float perSecond;
    };
    // Two object sizes with their expected star timings and spawn rates. The 40 by 100 object
    // expects 240 to 420 and 250 per second; the 200 by 150 object expects 680 to 860 and 525 per
    // second.
    for (const Case& c : {Case{40, 100, 240, 420, 250}, Case{200, 150, 680, 860, 525}}) {
        SCOPED_TRACE(c.w);
        BaseNode* found = object(objects, "Found", 10, 20, c.w, c.h);
        showFoundEffect(*scene, scene->getFoundNode(), *found);
        // The timing fields are read back from the star object that was registered as the
        // template.
        EXPECT_EQ(star->accel1StartTimeRange, vector2df(c.start, c.start));
        EXPECT_EQ(star->accel1EndTimeRange, vector2df(c.end, c.end));
        EXPECT_EQ(scene->getFoundNode()->perSecRange, vector2df(c.perSecond, c.perSecond));
        // The found node moves to the object's centre. The first case at (10, 20) with size 40 by
        // 100 gives (30, 70).
        EXPECT_EQ(scene->getFoundNode()->getPosition(), vector3df(10 + c.w / 2, 20 + c.h / 2, 0));
        // The object is removed, so the next case can reuse the name "Found" without a duplicate.
        objects->removeChild(found);
    }
    // Without the star template nothing moves.
    manager.collection = CountedRef<TemplateCollectionNode>(new TemplateCollectionNode(nullptr, nullptr, nullptr));
    BaseNode* found = object(objects, "Found", 500, 500);
    showFoundEffect(*scene, scene->getFoundNode(), *found);
    // With no template, the found node stays at the last case's centre: (10 + 200 / 2, 20 + 150 /
    // 2) = (110, 95). It does not move to (520, 515), the centre of the new object.
    EXPECT_EQ(scene->getFoundNode()->getPosition(), vector3df(110, 95, 0));
}

// ---- The second game ------------------------------------------------------------------------

TEST_F(HiddenObjectGamesTest, SecondGameDealsEveryObjectOnceInASeededRandomOrder) {
    std::set<std::vector<std::string>> orders;
    // For each seed, the deal must be a permutation of the three names and must repeat exactly
    // under the same seed.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        testing_support::seedRandom(seed);
        CountedRef<GMiniGameHidden2Scene> scene =
            makeScene<GMiniGameHidden2Scene>({std::begin(kBoxes), std::end(kBoxes)});
        std::vector<std::string> order;
        for (BaseNode* node : scene->getFindOrder()) order.push_back(nameOfId(node->getName()).c_str());
        std::vector<std::string> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{"Cup", "Hat", "Key"}));
        orders.insert(order);
        // The same seed deals the same order.
        testing_support::seedRandom(seed);
        CountedRef<GMiniGameHidden2Scene> again =
            makeScene<GMiniGameHidden2Scene>({std::begin(kBoxes), std::end(kBoxes)});
        EXPECT_EQ(again->getFindOrder().size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(again->getFindOrder()[i]->getName(), scene->getFindOrder()[i]->getName());
    }
    // Across the six seeds, at least two different orders must appear.
    EXPECT_GT(orders.size(), 1u);
}

TEST_F(HiddenObjectGamesTest, SecondGameAsksForOneObjectAtATimeAndCompletesAfterTheLast) {
    CountedRef<GMiniGameHidden2Scene> scene = makeScene<GMiniGameHidden2Scene>({std::begin(kBoxes), std::end(kBoxes)});
    // MaxLevelTime of 150000 ms shows as "02:30". Key is listed twice, and ExpertScore is 800.
    ASSERT_TRUE(readConfiguration(*scene, "<MiniGame><MaxLevelTime Value=\"150000\"/><ExpertScore Value=\"800\"/>"
                                          "<ItemsToFind><Item Name=\"Key\" Filename=\"Old\"/><Item Name=\"Hat\" "
                                          "Filename=\"Hat\"/><Item Name=\"Key\" Filename=\"Key\"/></ItemsToFind>"
                                          "</MiniGame>"));
    startPlay(*scene, [&](int32_t x, int32_t y) { scene->pickItem(x, y); });
    EXPECT_EQ(text(scene->getTargetTimeText()), "02:30");
    EXPECT_EQ(text(scene->getObjCountText()), "3");
    // A repeated Name keeps the last Filename; an object without an entry has
    // an empty one.
    for (BaseNode* node : scene->getFindOrder()) {
        const std::string name = nameOfId(node->getName()).c_str();
        // Key keeps its last Filename, "Key". Cup has no entry, so its name is empty and its path
        // ends in "/.png".
        const std::string expected = name == "Cup" ? "" : name;
        EXPECT_EQ(std::string(scene->previewPath(node).c_str()), "levels/minigame_hidden2/Preview/" + expected + ".png");
    }

    for (size_t found = 0; found < 3; ++found) {
        BaseNode* current = scene->getCurrentObject();
        ASSERT_TRUE(current);
        // Clicks on the objects not asked for change nothing.
        for (const Box& box : kBoxes) {
            if (makeNameId(box.name) == current->getName()) continue;
            scene->pickItem(static_cast<int32_t>(box.x) + 5, static_cast<int32_t>(box.y) + 5);
        }
        EXPECT_EQ(scene->getCurrentIndex(), static_cast<int32_t>(found));
        EXPECT_TRUE(current->isVisible());
        EXPECT_EQ(text(scene->getObjCountText()), std::to_string(3 - found));
        const vector3df at = current->getPosition();
        scene->pickItem(static_cast<int32_t>(at.X) + 5, static_cast<int32_t>(at.Y) + 5);
        // A found object is hidden but stays under its parent.
        EXPECT_FALSE(current->isVisible());
        EXPECT_TRUE(current->getParent());  // hidden, still in the tree
        // Completion comes only with the third find.
        EXPECT_EQ(scene->isPlayCompleted(), found == 2);
    }
    EXPECT_EQ(scene->score, 800);
    EXPECT_EQ(text(scene->getObjCountText()), "0");
    // After the last find the preview image is hidden.
    EXPECT_FALSE(scene->getPreviewImage()->isVisible());
    // A click after completion and 100 ms of timer still give only one completion.
    scene->pickItem(105, 105);
    run(*scene, 100);
    EXPECT_EQ(completions(log), 1u);
}

TEST_F(HiddenObjectGamesTest, SecondGameSendsTheTrailOnHoverAndFourTimesFromTheButton) {
    CountedRef<GMiniGameHidden2Scene> scene = makeScene<GMiniGameHidden2Scene>({std::begin(kBoxes), std::end(kBoxes)});
    readPaths(scene->getHintPaths(), kTwoPointPaths);
    // A velocity of 1000 is set so the trail's speed can be checked against it.
    ASSERT_TRUE(readConfiguration(*scene, "<MiniGame><HintTrailVelocity Value=\"1000\"/></MiniGame>"));
    startPlay(*scene, [&](int32_t x, int32_t y) { scene->pickItem(x, y); });
    GPathMovableNode* trail = scene->getHintTrail();
    BaseNode* current = scene->getCurrentObject();
    const vector3df at = current->getPosition();
    // Key's hint path has three points and the others have two (see kTwoPointPaths).
    const size_t pathPoints = current->getName() == makeNameId("Key") ? 3 : 2;

    // Reaching the object sends one pass.
    scene->onMouseMove(static_cast<int32_t>(at.X) + 5, static_cast<int32_t>(at.Y) + 5);
    EXPECT_TRUE(scene->isCursorOnCurrent());
    ASSERT_TRUE(trail->isWalking());
    EXPECT_EQ(trail->getStoredPath().size(), pathPoints);
    EXPECT_EQ(trail->getSpeed(), 1000.0f);
    // While the pointer rests there, a new pass follows each walk's end.
    run(*scene, 2000);
    EXPECT_TRUE(trail->isWalking());
    // Leaving: the walk ends and none follows.
    scene->onMouseMove(1000, 10);
    EXPECT_FALSE(scene->isCursorOnCurrent());
    // After the pointer leaves, the current walk ends within two seconds and no new pass starts.
    run(*scene, 2000);
    EXPECT_FALSE(trail->isWalking());
    // The button sends four passes when idle; during a walk only the sound.
    press(*scene, "HintButton");
    ASSERT_TRUE(trail->isWalking());
    // When the trail is idle, the button queues the path four times over. For Key that is 12
    // points.
    EXPECT_EQ(trail->getStoredPath().size(), 4 * pathPoints);
    run(*scene, 10);
    // Once the walk has had 10 ms to run, a second press must not lengthen the path that remains.
    const size_t left = trail->getPath().size();
    press(*scene, "HintButton");
    EXPECT_EQ(trail->getPath().size(), left);
    // Finding the object stops it.
    scene->pickItem(static_cast<int32_t>(at.X) + 5, static_cast<int32_t>(at.Y) + 5);
    EXPECT_FALSE(trail->isWalking());
}

TEST_F(HiddenObjectGamesTest, SecondGameTrailSettingsFollowTheConfiguration) {
    struct Case {
        const char* element;
        float velocity;
        int32_t pps;
        bool error;
    };
    // The cases cover four configurations. No elements gives defaults of 100 and 100. Given values
    // are taken as they are. Elements with no Value give 0 and log no error. Negative values give
    // 0 and log an error.
    const Case cases[] = {
        {"", 100.0f, 100, false},
        {"<HintTrailVelocity Value=\"150\"/><HintTrailPPS Value=\"40\"/>", 150.0f, 40, false},
        // Present without a value: a trail that never moves and emits nothing.
        {"<HintTrailVelocity/><HintTrailPPS/>", 0.0f, 0, false},
        {"<HintTrailVelocity Value=\"-5\"/><HintTrailPPS Value=\"-1\"/>", 0.0f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        log.clear();
        CountedRef<GMiniGameHidden2Scene> scene = makeScene<GMiniGameHidden2Scene>({{"Key", 100, 100}});
        ASSERT_TRUE(readConfiguration(*scene, std::string("<MiniGame>") + c.element + "</MiniGame>"));
        EXPECT_EQ(scene->getHintTrailVelocity(), c.velocity);
        EXPECT_EQ(scene->getHintTrailPps(), c.pps);
        EXPECT_EQ(log.hasErrors(), c.error);
    }
}

TEST_F(HiddenObjectGamesTest, SecondGameWithoutObjectsCompletesAfterItsActivationNotInsideIt) {
    for (bool withHitObjects : {true, false}) {
        SCOPED_TRACE(withHitObjects);
        log.clear();
        CountedRef<GMiniGameHidden2Scene> scene = makeScene<GMiniGameHidden2Scene>({}, withHitObjects);
        // Set directly, since no configuration is read here.
        scene->expertScore = 300;
        activate(*scene);
        EXPECT_TRUE(log.contains("has no objects to find"));
        // Opening the results scene from inside the activation would push a
        // scene while the stack is still pushing this one.
        EXPECT_FALSE(scene->isPlayCompleted());
        EXPECT_EQ(completions(log), 0u);
        // The first timer tick after activation completes the play, and the score is the expert
        // score of 300.
        run(*scene, 10);
        EXPECT_TRUE(scene->isPlayCompleted());
        EXPECT_EQ(scene->score, 300);
        run(*scene, 100);
        // The results scene is asked for once, after the completion.
        EXPECT_EQ(completions(log), 1u);
    }
}

// ---- Objects that leave the scene ----------------------------------------------------------
// Content may put a node with a life time over the objects (an effect that ends takes itself
// out of its parent); with nothing else holding them they would be freed under the game.

TEST_F(HiddenObjectGamesTest, FirstGameFindsNothingAmongObjectsThatLeftTheScene) {
    CountedRef<GMiniGameHiddenScene> scene = makeScene<GMiniGameHiddenScene>({std::begin(kBoxes), std::end(kBoxes)});
    startPlay(*scene, [&](int32_t x, int32_t y) { scene->pickObject(x, y); });
    BaseNode* objects = scene->getHitObjects();
    // The game holds what it bound besides its tree.
    EXPECT_GT(objects->getRefCount(), 1);
    objects->getParent()->removeChild(objects);
    // Clicks at all three boxes find nothing once the node has left the scene. The bound node
    // keeps its three children, and play does not complete.
    for (const Box& box : kBoxes) scene->pickObject(static_cast<int32_t>(box.x) + 5, static_cast<int32_t>(box.y) + 5);
    EXPECT_EQ(scene->getHitObjects(), objects);
    EXPECT_EQ(objects->getChildCount(), 3u);
    EXPECT_FALSE(scene->isPlayCompleted());
    EXPECT_EQ(completions(log), 0u);
}

TEST_F(HiddenObjectGamesTest, SecondGamePassesOverAnObjectThatLeftTheScene) {
    CountedRef<GMiniGameHidden2Scene> scene = makeScene<GMiniGameHidden2Scene>({std::begin(kBoxes), std::end(kBoxes)});
    readPaths(scene->getHintPaths(), kTwoPointPaths);
    scene->expertScore = 500;
    startPlay(*scene, [&](int32_t x, int32_t y) { scene->pickItem(x, y); });
    BaseNode* gone = scene->getCurrentObject();
    ASSERT_TRUE(gone);
    // The current object is held by the scene beyond the tree, so `gone` stays a valid pointer
    // after it is removed.
    EXPECT_GT(gone->getRefCount(), 1);
    const vector3df at = gone->getPosition();
    gone->getParent()->removeChild(gone);

    // It is not under the pointer any more: no trail goes to it.
    scene->onMouseMove(static_cast<int32_t>(at.X) + 5, static_cast<int32_t>(at.Y) + 5);
    EXPECT_FALSE(scene->isCursorOnCurrent());
    EXPECT_FALSE(scene->getHintTrail()->isWalking());
    // The next click asks for the next object; the others are found as before.
    scene->pickItem(static_cast<int32_t>(at.X) + 5, static_cast<int32_t>(at.Y) + 5);
    EXPECT_EQ(scene->getCurrentIndex(), 1);
    EXPECT_EQ(text(scene->getObjCountText()), "2");
    // The two remaining objects are found as usual and neither is the removed one. The play then
    // completes with the expert score of 500.
    for (int found = 0; found < 2; ++found) {
        BaseNode* current = scene->getCurrentObject();
        ASSERT_TRUE(current);
        EXPECT_NE(current, gone);
        const vector3df there = current->getPosition();
        scene->pickItem(static_cast<int32_t>(there.X) + 5, static_cast<int32_t>(there.Y) + 5);
    }
    EXPECT_TRUE(scene->isPlayCompleted());
    EXPECT_EQ(scene->score, 500);
}
