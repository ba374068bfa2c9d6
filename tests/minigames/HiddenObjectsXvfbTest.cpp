// The three shipped hidden-object locations in a real 1024 x 768 OpenGL
// window over the built content tree: each level is loaded as the loading
// scene loads a mini-game (its Level.oscn, then its configuration) and
// pushed over a start scene; the caption is dismissed, each object is
// checked to show a clickable place of its own, a hint is asked for, and
// every object is found by clicking a point where its picture is drawn
// (a point the sprite's pixel test takes), until the play completes; with
// one object left, the strip of what to look for marks every found one. Frames
// (and one of each location letterboxed in a wide and a small window) are
// written to screenshots/hidden-<location>-<moment>.png for people to look
// at; the test checks the play's state at each moment and that nothing was
// logged as an error.
#include "engine/content/CContentManager.h"
#include "engine/controls/ButtonNode.h"
#include "engine/core/ContentType.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TextConvert.h"
#include "engine/core/TextRoutines.h"
#include "engine/content/Dictionary.h"
#include "engine/platform/DeviceParameters.h"
#include "engine/particles/ParticleSystemNode.h"
#include "engine/visual/SpriteNode.h"
#include "engine/visual/TextNode.h"
#include "game/config/LevelPaths.h"
#include "game/menus/GMiniCompletedScene.h"
#include "game/minigames/GMiniGameHidden2Scene.h"
#include "game/minigames/GMiniGameHiddenScene.h"
#include "game/world/PathMovers.h"
#include "menus/MenuWindowTest.h"
#include "minigames/MiniGameFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

using device_test::waitStep;

class HiddenObjectsXvfbTest : public menu_window_test::MenuWindowTest {
protected:
    HiddenObjectsXvfbTest() : MenuWindowTest(L"Lodgeroo hidden objects", "hidden-") {}

    // The level of the folder, configured and pushed over a start scene.
    template <class Scene>
    Scene* openLevel(const char* folder) {
        CContentManager* content = app->getContentManager();
        CountedRef<Content> particles(content->load(ContentType::ParticleCollection, "scenes/ParticleCollection.xml", true));
        EXPECT_TRUE(particles);
        held.push_back(particles);
        const stringc path = stringc("levels/") + folder + "/Level.oscn";
        CountedRef<Content> loaded(content->load(ContentType::SceneNode, path, true));
        Scene* scene = dynamic_cast<Scene*>(loaded.get());
        if (!scene) {
            ADD_FAILURE() << path.c_str() << " is not the expected scene";
            return nullptr;
        }
        scene->loadConfiguration(stringc("levels/") + folder + "/");
        // A player at the mini-game's location, who has not finished it yet.
        ProfileStore& store = getProfileStore();
        EXPECT_TRUE(store.addProfile(L"Ann"));
        store.selectProfile(0);
        player = store.getCurrentProfile();
        minigame_tests::placeAtMiniGame(player, folder, 7);
        SceneManager* scenes = app->getSceneManager(0);
        const CreationContext context(content, "");
        start = CountedRef<SceneNode>(new SceneNode(&context, nullptr, nullptr));
        EXPECT_TRUE(scenes->setScene(start.get()));
        EXPECT_TRUE(start->pushScene(scene, false));
        return scene;
    }

    // A point of the object where its picture is drawn, nearest its centre.
    static bool drawnPoint(BaseNode* object, vector2df& point) {
        const vector3df at = object->getPosition();
        const vector3df size = object->getBounds();
        const vector2df centre(at.X + size.X * 0.5f, at.Y + size.Y * 0.5f);
        bool found = false;
        float best = 0.0f;
        for (float y = at.Y + 1; y < at.Y + size.Y; y += 2) {
            for (float x = at.X + 1; x < at.X + size.X; x += 2) {
                if (!object->findNodeAt(vector2df(x, y))) continue;
                const float d = (x - centre.X) * (x - centre.X) + (y - centre.Y) * (y - centre.Y);
                if (!found || d < best) {
                    found = true;
                    best = d;
                    point = vector2df(x, y);
                }
            }
        }
        return found;
    }

    // Steps that click each object in turn where it is drawn; `next` names
    // the object to click now (null when none is left).
    void addFindSteps(std::vector<device_test::ScriptStep>& steps, size_t count, std::function<BaseNode*()> next,
                      std::function<size_t()> left) {
        for (size_t i = 0; i < count; ++i) {
            steps.push_back({"find " + std::to_string(i + 1),
                             [this, next] {
                                 BaseNode* object = next();
                                 vector2df at;
                                 if (!object || !drawnPoint(object, at)) {
                                     ADD_FAILURE() << "no drawn point on the object to find";
                                     return;
                                 }
                                 click(at);
                             },
                             [left, count, i] { return left() == count - i - 1; }});
            steps.push_back(waitStep("stars", 150));
        }
    }

    // The window at another size, the picture letterboxed into it.
    void resize(int32_t width, int32_t height) {
        if (resizeWindow(width, height)) app->updateLetterbox();
    }
    // Steps that show the play letterboxed in a wide and in a small window
    // for shots, then return to the usual size (where the clicks land on the
    // virtual screen as it is).
    void addWindowShots(std::vector<device_test::ScriptStep>& steps, const std::string& name) {
        for (const auto& size : {std::make_pair(1280, 720), std::make_pair(800, 600)}) {
            steps.push_back({"window " + std::to_string(size.first),
                             [this, size] { resize(size.first, size.second); }, [] { return true; }});
            steps.push_back(waitStep("window drawn", 400));
            steps.push_back(namedShot(name + "-" + std::to_string(size.first) + "x" + std::to_string(size.second)));
        }
        steps.push_back({"usual window", [this] { resize(1024, 768); }, [] { return true; }});
        steps.push_back(waitStep("usual drawn", 300));
    }
    // A shot whose name the step keeps alive.
    device_test::ScriptStep namedShot(const std::string& name) {
        shotNames.push_back(name);
        return shot(shotNames.back().c_str());
    }

    // The score saved at the mini-game's location.
    std::string savedScore() const {
        const stringc scores = player ? player->getString("Scores") : stringc();
        std::string text = scores.c_str();
        const size_t last = text.rfind(';');
        return last == std::string::npos ? text : text.substr(last + 1);
    }

    std::vector<CountedRef<Content>> held;
    std::list<std::string> shotNames;
    ProfileParameters* player = nullptr;
};

bool phaseIs(const game::GMiniGameScene* scene, int32_t phase) { return scene && scene->phase == phase; }
// The caption has faded out and no longer lies over the picture.
bool captionHidden(const game::GMiniGameScene* scene) {
    return scene && (!scene->linet || !scene->linet->isVisible()) &&
           (!scene->linetText || !scene->linetText->isVisible());
}

void expectColourful(const Image* shot) {
    ASSERT_TRUE(shot);
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < 768; y += 16)
        for (int32_t x = 0; x < 1024; x += 16) colours.insert(shot->getPixel(x, y));
    EXPECT_GT(colours.size(), 12u) << "the picture drew next to nothing";
}

// Each object keeps a place of its own where a player sees it and a click
// takes it: points its picture takes, no other object takes and nothing of
// the bar lies over; enough of them for a hand to hit. Its picture (its
// Bounds) is cropped to what it shows, so the stars of a find burst from
// what was seen; and its hint path ends on it.
void expectFindable(BaseNode* objects, BaseNode* ui, game::GLevelPaths& hints) {
    ASSERT_TRUE(objects && ui);
    for (uint32_t i = 0; i < objects->getChildCount(); ++i) {
        BaseNode* object = objects->getChild(i);
        const std::string name = nameOfId(object->getName()).c_str();
        SCOPED_TRACE(name);
        const vector3df at = object->getPosition();
        const vector3df size = object->getBounds();
        int32_t area = 0;
        float left = at.X + size.X, top = at.Y + size.Y, right = at.X, bottom = at.Y;
        for (float y = at.Y + 0.5f; y < at.Y + size.Y; y += 1.0f) {
            for (float x = at.X + 0.5f; x < at.X + size.X; x += 1.0f) {
                const vector2df point(x, y);
                if (!object->findNodeAt(point) || ui->findNodeAt(point)) continue;
                bool other = false;
                for (uint32_t j = 0; j < objects->getChildCount() && !other; ++j)
                    other = j != i && objects->getChild(j)->findNodeAt(point);
                if (other) continue;
                ++area;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
        EXPECT_GE(area, 200) << "too little of it shows";
        EXPECT_GE(right - left + 1, size.X * 0.8f) << "its picture is wider than what shows";
        EXPECT_GE(bottom - top + 1, size.Y * 0.8f) << "its picture is taller than what shows";
        game::GLevelPath* path = hints.randomCarPath(object->getName());
        ASSERT_TRUE(path && !path->points.empty()) << "no hint path";
        const game::PathPoint end = path->points.back();
        EXPECT_TRUE(at.X <= end.x && end.x <= at.X + size.X && at.Y <= end.y && end.y <= at.Y + size.Y)
            << "its hint path ends at " << end.x << ", " << end.y;
    }
}

struct Location {
    const char* folder;
    const char* shotName;
};

}  // namespace

class HiddenObjectsFirstGameXvfbTest : public HiddenObjectsXvfbTest,
                                       public ::testing::WithParamInterface<Location> {};

TEST_P(HiddenObjectsFirstGameXvfbTest, EveryObjectIsFoundWhereItIsDrawnAndThePlayCompletes) {
    loadContent();
    if (HasFatalFailure()) return;
    const Location location = GetParam();
    auto* scene = openLevel<game::GMiniGameHiddenScene>(location.folder);
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->getHitObjects());
    const size_t count = scene->getHitObjects()->getChildCount();
    ASSERT_GE(count, 6u);
    EXPECT_GT(scene->maxLevelTime, 0);
    EXPECT_GT(scene->expertScore, 0);
    const std::string prefix = location.shotName;
    SceneManager* scenes = app->getSceneManager(0);

    std::vector<device_test::ScriptStep> steps = {
        {"shown", nullptr, [&] { return drawer->frames >= 3 && scenes->getTopScene() == scene; }},
        {"caption", nullptr, [&] { return phaseIs(scene, game::GMiniGameScene::Caption); }},
        waitStep("caption shown", 500),
        namedShot(prefix + "-caption"),
        {"start", [&] { click(vector2df(512, 40)); }, [&] { return phaseIs(scene, game::GMiniGameScene::Playing); }},
        waitStep("caption gone", 500),
        {"caption hidden", nullptr, [&] { return captionHidden(scene); }},
        {"findable",
         [&] {
             expectFindable(scene->getHitObjects(), scene->findChild(makeNameId("Scene"), 1)->findChild(makeNameId("UI"), 1),
                            scene->getHintPaths());
         },
         [] { return true; }},
        namedShot(prefix + "-play"),
        {"hint", [&] { click(vector2df(781, 723)); }, [&] { return scene->getHintedObject() != nullptr; }},
        waitStep("hint shown", 700),
        namedShot(prefix + "-hint")};
    addWindowShots(steps, prefix + "-hint");
    addFindSteps(
        steps, count, [scene] { return scene->getHitObjects()->getChild(0); },
        [scene] { return static_cast<size_t>(scene->getHitObjects()->getChildCount()); });
    // Before the last find: the strip marks each object found and no other.
    std::set<std::string> names;
    for (uint32_t i = 0; i < count; ++i) names.insert(nameOfId(scene->getHitObjects()->getChild(i)->getName()).c_str());
    std::set<std::string> marked, found;
    std::vector<device_test::ScriptStep> oneLeft = {
        waitStep("mark shown", 300),
        {"strip marks",
         [&] {
             BaseNode* strip = scene->getFindStrip();
             ASSERT_TRUE(strip);
             found = names;
             for (uint32_t i = 0; i < scene->getHitObjects()->getChildCount(); ++i)
                 found.erase(nameOfId(scene->getHitObjects()->getChild(i)->getName()).c_str());
             for (const std::string& name : names) {
                 BaseNode* mark = strip->findChild(makeNameId(name.c_str()), 1);
                 EXPECT_TRUE(mark) << name << " has no place in the strip";
                 if (mark && mark->isVisible()) marked.insert(name);
             }
         },
         [] { return true; }},
        namedShot(prefix + "-one-left")};
    addWindowShots(oneLeft, prefix + "-one-left");
    steps.insert(steps.end() - 2, oneLeft.begin(), oneLeft.end());
    steps.push_back({"completed", nullptr, [&] { return scene->isPlayCompleted(); }});
    steps.push_back(waitStep("results", 600));
    steps.push_back(namedShot(prefix + "-done"));
    device_test::FrameScript script(device.get(), steps);
    drawer->onFrame = [&] { script.onFrame(); };
    EXPECT_TRUE(device->run());
    drawer->onFrame = nullptr;
    ASSERT_TRUE(script.finished()) << "stopped at step " << script.current();
    EXPECT_EQ(scene->score, scene->expertScore);
    EXPECT_EQ(found.size(), count - 1);
    EXPECT_EQ(marked, found);
    EXPECT_EQ(savedScore(), std::to_string(scene->expertScore));
    EXPECT_EQ(player->getInt("MaxUnlockedLevelIndex"), 7);
    expectColourful(lastShot.get());
    for (const auto& entry : log.entries()) EXPECT_LT(entry.level, LOG_ERROR) << entry.text << " " << entry.hint;
}

INSTANTIATE_TEST_SUITE_P(Locations, HiddenObjectsFirstGameXvfbTest,
                         ::testing::Values(Location{"minigame_hidden", "lobby"},
                                           Location{"minigame_hidden3", "market"}),
                         [](const ::testing::TestParamInfo<Location>& info) {
                             return std::string(info.param.shotName);
                         });

// A hunt's menu button closes the hunt, its loading scene and the map that
// started it, wherever it was started from (the map also starts it as a
// comic closes): the player lands on the main menu, as from the auction's
// menu button, so the hunts' button reads as the auction's does.
TEST_F(HiddenObjectsXvfbTest, EachHuntsMenuButtonReadsAsTheAuctionsToTheMainMenu) {
    loadContent();
    if (HasFatalFailure()) return;
    Dictionary* words = getEngine()->getDictionary();
    ASSERT_TRUE(words);
    auto captionIn = [&](const char* folder) {
        const stringc path = stringc("levels/") + folder + "/Level.oscn";
        CountedRef<Content> loaded(app->getContentManager()->load(ContentType::SceneNode, path, true));
        auto* scene = dynamic_cast<SceneNode*>(loaded.get());
        auto* button = scene ? nodeCast<ButtonNode>(scene->findChild(makeNameId("MenuButton"), -1)) : nullptr;
        const stringw caption = button ? words->translate(button->getText()) : stringw(L"<no menu button>");
        return std::string(caption.c_str(), caption.c_str() + caption.size());
    };
    const std::string auction = captionIn("minigame_auction");
    for (const char* folder : {"minigame_hidden", "minigame_hidden2", "minigame_hidden3"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(captionIn(folder), auction);
    }
}

TEST_F(HiddenObjectsXvfbTest, BeachObjectsAreFoundOneAtATimeAsThePreviewAsks) {
    loadContent();
    if (HasFatalFailure()) return;
    auto* scene = openLevel<game::GMiniGameHidden2Scene>("minigame_hidden2");
    ASSERT_TRUE(scene);
    const size_t count = scene->getFindOrder().size();
    ASSERT_GE(count, 6u);
    ASSERT_EQ(scene->getItemsToFind().size(), count);
    SceneManager* scenes = app->getSceneManager(0);

    std::vector<device_test::ScriptStep> steps = {
        {"shown", nullptr, [&] { return drawer->frames >= 3 && scenes->getTopScene() == scene; }},
        {"caption", nullptr, [&] { return phaseIs(scene, game::GMiniGameScene::Caption); }},
        waitStep("caption shown", 500),
        shot("beach-caption"),
        {"start", [&] { click(vector2df(512, 40)); }, [&] { return phaseIs(scene, game::GMiniGameScene::Playing); }},
        waitStep("caption gone", 500),
        {"preview", nullptr,
         [&] { return scene->getPreviewImage() && scene->getPreviewImage()->getAtlasTexture() != nullptr; }},
        {"caption hidden", nullptr, [&] { return captionHidden(scene); }},
        {"findable",
         [&] {
             BaseNode* game = scene->findChild(makeNameId("Scene"), 1)->findChild(makeNameId("Game"), 1);
             expectFindable(game->findChild(makeNameId("HitObjects"), 1),
                            scene->findChild(makeNameId("Scene"), 1)->findChild(makeNameId("UI"), 1),
                            scene->getHintPaths());
         },
         [] { return true; }},
        shot("beach-play"),
        {"hover",
         [&] {
             vector2df at;
             if (drawnPoint(scene->getCurrentObject(), at)) hover(at);
         },
         [&] { return scene->isCursorOnCurrent() && scene->getHintTrail()->isWalking(); }},
        {"pointer away", [&] { hover(vector2df(512, 40)); }, [] { return true; }},
        {"hint", [&] { click(vector2df(781, 723)); }, [&] { return scene->getHintTrail()->isWalking(); }},
        {"trail rate",
         [&] {
             // The trail's sparkles come at the configured rate.
             auto* particles = nodeCast<ParticleSystemNode>(scene->getHintTrail()->findChild(makeNameId("Particles"), 1));
             ASSERT_TRUE(particles && particles->getEmitter());
             const float pps = static_cast<float>(scene->getHintTrailPps());
             EXPECT_EQ(particles->getEmitter()->getPPSRange(), vector2df(pps, pps));
             EXPECT_EQ(scene->getHintTrail()->getSpeed(), scene->getHintTrailVelocity());
         },
         [] { return true; }},
        waitStep("trail", 900),
        shot("beach-hint")};
    addWindowShots(steps, "beach-hint");
    addFindSteps(
        steps, count, [scene] { return scene->getCurrentObject(); },
        [scene, count] { return count - static_cast<size_t>(scene->getCurrentIndex()); });
    steps.push_back({"completed", nullptr, [&] { return scene->isPlayCompleted(); }});
    steps.push_back(waitStep("results", 600));
    steps.push_back(shot("beach-done"));
    device_test::FrameScript script(device.get(), steps);
    drawer->onFrame = [&] { script.onFrame(); };
    EXPECT_TRUE(device->run());
    drawer->onFrame = nullptr;
    ASSERT_TRUE(script.finished()) << "stopped at step " << script.current();
    EXPECT_EQ(scene->score, scene->expertScore);
    for (BaseNode* object : scene->getFindOrder()) EXPECT_FALSE(object->isVisible());
    expectColourful(lastShot.get());
    for (const auto& entry : log.entries()) EXPECT_LT(entry.level, LOG_ERROR) << entry.text << " " << entry.hint;
}

// A replay of the lobby whose caption is left up for half a minute: the
// clock waits for the click that starts the hunt, and the results say that
// the play beat the time the player kept.
TEST_F(HiddenObjectsXvfbTest, TheLobbysClockWaitsThroughALongCaptionAndAFasterReplaySaysSo) {
    loadContent();
    if (HasFatalFailure()) return;
    auto* scene = openLevel<game::GMiniGameHiddenScene>("minigame_hidden");
    ASSERT_TRUE(scene && scene->getHitObjects());
    // The lobby was found once, in five minutes.
    const int32_t keptTime = 300000;
    player->setInt("MaxUnlockedLevelIndex", 7);
    player->setString("Scores", ("0;0;0;0;0;0;0;" + std::to_string(scene->expertScore)).c_str());
    player->setString("Times", ("0;0;0;0;0;0;0;" + std::to_string(keptTime)).c_str());
    const size_t count = scene->getHitObjects()->getChildCount();
    SceneManager* scenes = app->getSceneManager(0);
    game::GMiniCompletedScene* results = nullptr;

    std::vector<device_test::ScriptStep> steps = {
        {"shown", nullptr, [&] { return drawer->frames >= 3 && scenes->getTopScene() == scene; }},
        {"caption", nullptr, [&] { return phaseIs(scene, game::GMiniGameScene::Caption); }},
        // Half a minute of the game's time, in two steps: each has a deadline.
        {"caption up 15 s", nullptr, [&] { return scene->phaseClockMs >= 15000; }},
        {"caption up 30 s", nullptr, [&] { return scene->phaseClockMs >= 30000; }},
        {"no time yet",
         [&] {
             EXPECT_EQ(scene->playTimeMs, 0u);
             EXPECT_EQ(std::string(narrow(scene->getPlayTimeText()->getText()).c_str()), "00:00");
         },
         [] { return true; }},
        namedShot("lobby-replay-caption-30s"),
        {"start", [&] { click(vector2df(512, 40)); }, [&] { return phaseIs(scene, game::GMiniGameScene::Playing); }},
        waitStep("caption gone", 500)};
    addFindSteps(
        steps, count, [scene] { return scene->getHitObjects()->getChild(0); },
        [scene] { return static_cast<size_t>(scene->getHitObjects()->getChildCount()); });
    steps.push_back({"results", nullptr, [&] {
                         results = dynamic_cast<game::GMiniCompletedScene*>(scenes->getTopScene());
                         return results && !scenes->isBusy(results) &&
                                results->getCountPhase() == game::GMiniCompletedScene::Finished;
                     }});
    steps.push_back(waitStep("counted", 300));
    steps.push_back(namedShot("lobby-replay-done"));
    addWindowShots(steps, "lobby-replay-done");
    device_test::FrameScript script(device.get(), steps);
    drawer->onFrame = [&] { script.onFrame(); };
    EXPECT_TRUE(device->run());
    drawer->onFrame = nullptr;
    ASSERT_TRUE(script.finished()) << "stopped at step " << script.current();
    // The results' time is the hunt's, kept as the new best; the words name
    // the time it beat.
    ASSERT_TRUE(results);
    EXPECT_EQ(results->getElapsedTime(), static_cast<int32_t>(scene->playTimeMs));
    EXPECT_EQ(results->getScoreGain(), 0);
    const stringc played(formatMinutesSeconds(scene->playTimeMs));
    const stringc words(narrow(results->getDoneText()->getText()));
    const stringc beaten(device->getDictionary()->format("MiniCompleted_BestTime", L"05:00", widen(played.c_str())));
    EXPECT_NE(std::string(words.c_str()).find(beaten.c_str()), std::string::npos) << words.c_str();
    EXPECT_EQ(std::string(player->getString("Times").c_str()), "0;0;0;0;0;0;0;" + std::to_string(scene->playTimeMs));
    for (const auto& entry : log.entries()) EXPECT_LT(entry.level, LOG_ERROR) << entry.text << " " << entry.hint;
}
