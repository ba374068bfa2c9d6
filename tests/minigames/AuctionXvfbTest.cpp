// The shipped auction in a real 1024 x 768 OpenGL window over the built
// content tree, started the way the game starts it (the loading scene with
// the folder name): the caption is clicked away, the biggest sum is bid on
// several times with mouse events at the lots, a wrong bid shows its miss
// over the lots it was made on until the next ones are dealt, the clock runs
// out and the results scene counts up (at silver, for a shortened clock with
// medals by the same rule as the shipped ones); its OK returns to the scene
// the auction was started from. Frames go to screenshots/auction-<moment>.png in the test's
// folder for people to look at; the test checks the state at each moment
// and that nothing was logged as an error.
#include "engine/content/CContentManager.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/platform/CursorControl.h"
#include "engine/platform/EngineDevice.h"
#include "engine/platform/ImageManager.h"
#include "engine/visual/SpriteNode.h"
#include "engine/visual/TextNode.h"
#include "game/app/GGameApp.h"
#include "game/config/LevelScores.h"
#include "game/flow/GLoadingLevelScene.h"
#include "game/menus/GMiniCompletedScene.h"
#include "game/minigames/GMiniGameAuctionScene.h"
#include "game/world/PathMovers.h"
#include "minigames/MiniGameFixtures.h"
#include "support/DisplayTestSupport.h"
#include "support/GameWindowTestSupport.h"
#include "support/LogCapture.h"
#include "support/SetUpNeeds.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace engine;
using device_test::centreOf;
using device_test::waitStep;

namespace {

// A quick hand's click, made through the X server's test extension
// (xdotool) beside the running game: onto a point of the screen, pressed,
// released 8 ms later and moved on at once to another point.
class QuickHand {
public:
    ~QuickHand() { finish(); }
    bool click(int32_t x, int32_t y, int32_t awayX, int32_t awayY) {
        finish();
        pid_ = device_test::startProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "mousedown",
                                          "1", "sleep", "0.008", "mouseup", "1", "mousemove", std::to_string(awayX),
                                          std::to_string(awayY)});
        return pid_ > 0;
    }
    // Whether the hand is done (the click sent whole), and it went well.
    bool done(bool& ok) {
        if (pid_ <= 0) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        pid_ = -1;
        ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return true;
    }

private:
    void finish() {
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid_ = -1;
};

class AuctionXvfbTest : public ::testing::Test, protected device_test::GameWindow {
protected:
    void SetUp() override {
        const std::string missing = openWindow(device_test::builtContentTree(), L"Lodgeroo auction");
        if (!missing.empty()) SKIP_OR_FAIL_UNDER_CI() << missing;
        app = std::make_unique<game::GGameApp>();
        app->createManagers(device.get());
        game::theGameApp = app.get();
        game::setGameServices(app.get());
        drawer->managers = {app->getSceneManager(0)};
        drawer->beforeEnd = [this] {
            if (shotName.empty()) return;
            CountedRef<Image> frame(device->createScreenShot());
            device_test::writeShot(device.get(), frame.get(), "screenshots/auction-" + shotName + ".png");
            lastShot = frame;
            shotName.clear();
        };
        clearPlayers();
    }
    void TearDown() override {
        if (app) app->getSceneManager(0)->setScene(nullptr);
        start.reset();
        atlases.clear();
        lastShot.reset();
        game::theGameApp = nullptr;
        game::setGameServices(nullptr);
        app.reset();
        closeWindow();
        clearPlayers();
    }
    static void clearPlayers() {
        ProfileStore& store = getProfileStore();
        while (store.getProfileCount() > 0) store.removeProfile(0);
    }
    void loadContent() {
        CContentManager* content = app->getContentManager();
        ASSERT_NO_FATAL_FAILURE(
            device_test::loadIntroContent(device.get(), content, device_test::builtContentTree(), atlases));
        CountedRef<BaseNode> templates(content->loadSceneNode("scenes/TemplateCollection.oscn", false));
        auto* collection = nodeCast<TemplateCollectionNode>(templates.get());
        ASSERT_TRUE(collection);
        app->getSceneManager(0)->setTemplateCollection(collection);
        app->loadGameConfiguration();
    }
    // Ann, at the auction's location, starts it the way the game does: the
    // loading scene with the folder name, over a scene of the test's.
    void startAuction(ProfileParameters*& player) {
        loadContent();
        ASSERT_FALSE(HasFatalFailure());
        ProfileStore& store = getProfileStore();
        ASSERT_TRUE(store.addProfile(L"Ann"));
        store.selectProfile(0);
        player = store.getCurrentProfile();
        minigame_tests::placeAtMiniGame(player, "minigame_auction", 23);
        SceneManager* scenes = app->getSceneManager(0);
        const CreationContext context(app->getContentManager(), "");
        start = CountedRef<SceneNode>(new SceneNode(&context, nullptr, nullptr));
        ASSERT_TRUE(scenes->setScene(start.get()));
        auto* loading =
            dynamic_cast<game::GLoadingLevelScene*>(start->openScene("scenes/LoadingLevelScene.oscn", false));
        ASSERT_NE(loading, nullptr);
        loading->setLevelName("minigame_auction");
    }
    // Waits for the auction on top and drawn a few times.
    device_test::ScriptStep auctionOpen(game::GMiniGameAuctionScene*& auction) {
        return {"auction open", nullptr, [this, &auction] {
                    auction = dynamic_cast<game::GMiniGameAuctionScene*>(app->getSceneManager(0)->getTopScene());
                    return auction && drawer->frames >= 3;
                }};
    }
    // A click as the window delivers it, with the pointer moved there first
    // (the flying numbers start at the pointer).
    void click(const vector2df& at) {
        const int32_t x = static_cast<int32_t>(at.X), y = static_cast<int32_t>(at.Y);
        if (CursorControl* cursor = device->getCursorControl()) cursor->setPosition(x, y);
        CountedRef<Event> move(new MouseMoveEvent(x, y));
        device->deliverEvent(move.get());
        CountedRef<Event> down(new LeftButtonDownEvent(x, y));
        device->deliverEvent(down.get());
        CountedRef<Event> up(new LeftButtonUpEvent(x, y));
        device->deliverEvent(up.get());
    }
    void resize(int32_t width, int32_t height) {
        if (resizeWindow(width, height)) app->updateLetterbox();
    }
    device_test::ScriptStep shot(const char* name) {
        return {std::string("shot ") + name, [this, name] { shotName = name; }, [this] { return shotName.empty(); }};
    }
    // The centre of the lot holding the biggest (or another) sum.
    vector2df lot(game::GMiniGameAuctionScene* auction, bool biggest) const {
        for (int32_t i = 0; i < game::GMiniGameAuctionScene::kZoneCount; ++i) {
            if ((auction->getZoneValues()[i] == auction->getCorrectValue()) == biggest) {
                const vector3df at = auction->getZone(i)->getPosition();
                return vector2df(at.X + 110, at.Y + 90);
            }
        }
        return vector2df(0, 0);
    }

    testing_support::LogCapture log;
    std::unique_ptr<game::GGameApp> app;
    std::vector<CountedRef<Content>> atlases;
    CountedRef<SceneNode> start;
    std::string shotName;
    CountedRef<Image> lastShot;
};

}  // namespace

TEST_F(AuctionXvfbTest, ThePlayerBidsOnTheBiggestSumsUntilTheClockRunsOutAndSeesTheResults) {
    ProfileParameters* player = nullptr;
    ASSERT_NO_FATAL_FAILURE(startAuction(player));
    SceneManager* scenes = app->getSceneManager(0);

    game::GMiniGameAuctionScene* auction = nullptr;
    game::GMiniCompletedScene* results = nullptr;
    int32_t turns = 0;
    int32_t trails = 0;
    bool moneyShown = false;
    auto bid = [&](const char* name, bool biggest) {
        return device_test::ScriptStep{name,
                                       [&, biggest] {
                                           turns = auction->getTurnCount();
                                           click(lot(auction, biggest));
                                       },
                                       [&] { return auction->getTurnCount() == turns + 1; }};
    };
    // A wrong bid: its miss shows on the lot bid on while the lots the player
    // judged stay; the next ones come up only after the miss has gone.
    std::vector<int32_t> judged;
    bool judgedLotsKept = true;
    bool missGoneWhenDealt = true;
    auto lots = [&] {
        return std::vector<int32_t>(auction->getZoneValues(),
                                    auction->getZoneValues() + game::GMiniGameAuctionScene::kZoneCount);
    };
    auto missVisible = [&] {
        for (int32_t i = 0; i < game::GMiniGameAuctionScene::kZoneCount; ++i) {
            BaseNode* miss = auction->getZone(i)->findChild(makeNameId("Miss"), 1);
            if (miss && miss->isVisible()) return true;
        }
        return false;
    };
    // The auction's clock is held from the wrong bid until the miss has been
    // looked at: a loaded machine's stalled frame could otherwise play the
    // whole miss, and deal the next lots, between two looks.
    // While held, the miss is brought on by a set time, as a frame would.
    // The scene's own scheduler, where its timers run and its nodes' states play.
    auto clock = [&] { return static_cast<SceneNode*>(auction)->getTimerScheduler(); };
    auto holdClock = [&](bool held) { clock()->setTimeScale(held ? 0.0f : 1.0f); };
    auto missPlays = [&](const char* name, uint32_t ms) {
        return device_test::ScriptStep{name,
                                       [&, ms] {
                                           holdClock(false);
                                           clock()->update(ms);
                                           holdClock(true);
                                       },
                                       [] { return true; }};
    };
    auto wrongBid = [&](const char* name) {
        return device_test::ScriptStep{name,
                                       [&] {
                                           turns = auction->getTurnCount();
                                           judged = lots();
                                           click(lot(auction, false));
                                           holdClock(true);
                                       },
                                       [&] { return auction->getTurnCount() == turns + 1 && missVisible(); }};
    };
    auto missSeen = [&](const char* name) {
        return device_test::ScriptStep{name,
                                       [&] { judgedLotsKept = judgedLotsKept && lots() == judged; },
                                       [] { return true; }};
    };
    auto nextLots = [&](const char* name) {
        return device_test::ScriptStep{name, [&] { holdClock(false); }, [&] {
                                           if (auction->getMissedZone() >= 0) {
                                               judgedLotsKept = judgedLotsKept && lots() == judged;
                                               return false;
                                           }
                                           missGoneWhenDealt = missGoneWhenDealt && !missVisible();
                                           return true;
                                       }};
    };
    // Lots just dealt take no bid: a player looks at them first.
    auto lotsSeen = [](const char* name) { return waitStep(name, game::GMiniGameAuctionScene::kLookMs + 100); };
    auto countTrails = [&] {
        BaseNode* game = auction->findChild(makeNameId("Scene"), 1)->findChild(makeNameId("Game"), 1);
        int32_t count = 0;
        for (uint32_t i = 0; i < game->getChildCount(); ++i) {
            if (nodeCast<game::GTextTrailNode>(game->getChild(i))) ++count;
        }
        return count;
    };
    std::vector<device_test::ScriptStep> steps = {
        auctionOpen(auction),
        // The medals of a 14 s auction by the shipped rule (a bid every 2 s
        // for gold, every 3 s for silver, one of them wrong): gold from 75,
        // silver from 45.
        // The clock itself is stopped only once the steps are done, so that
        // a slow machine's frames do not end the play before them.
        {"short clock",
         [&] {
             auction->maxLevelTime = 600000;
             game::GLevelScore& medals = (*app->getLevelScores())["minigame_auction"];
             medals.ExpertScore = game::GMiniGameAuctionScene::oneMissScore(14000, 2000);
             medals.Score = game::GMiniGameAuctionScene::oneMissScore(14000, 3000);
         },
         [&] { return auction->phase == game::GMiniGameScene::Caption; }},
        waitStep("caption shown", 600),
        shot("caption"),
        {"caption away", [&] { click(centreOf(auction->linet)); },
         [&] { return auction->phase == game::GMiniGameScene::Playing; }},
        waitStep("caption gone", 400),
        {"money shown",
         [&] {
             moneyShown = true;
             for (int32_t i = 0; i < game::GMiniGameAuctionScene::kZoneCount; ++i) {
                 auto* money = nodeCast<SpriteNode>(auction->getZone(i)->findChild(makeNameId("Obj"), 1));
                 moneyShown = moneyShown && money && money->getAtlasTexture();
             }
         },
         [] { return true; }},
        bid("first bid", true),
        lotsSeen("the next lots seen"),
        bid("second bid", true),
        lotsSeen("the lots after it seen"),
        wrongBid("a wrong bid"),
        missPlays("miss drawn", 200),
        missSeen("miss over the judged lots"),
        shot("missed"),
        nextLots("next lots after the miss"),
        {"small window", [&] { resize(800, 600); }, [] { return true; }},
        waitStep("small drawn", 400),
        wrongBid("a wrong bid in the small window"),
        missPlays("small miss drawn", 200),
        missSeen("small miss over the judged lots"),
        shot("missed-800x600"),
        nextLots("next lots after the small miss"),
        {"usual window again", [&] { resize(1024, 768); }, [] { return true; }},
        waitStep("usual drawn again", 300),
        bid("third bid", true),
        {"a number flies", [&] { trails = countTrails(); }, [&] { return true; }},
        {"hover a lot", [&] {
             const vector2df at = lot(auction, false);
             CountedRef<Event> move(new MouseMoveEvent(static_cast<int32_t>(at.X), static_cast<int32_t>(at.Y)));
             device->deliverEvent(move.get());
         },
         [] { return true; }},
        waitStep("flying", 150),
        shot("bidding"),
        {"clock runs out", [&] { auction->maxLevelTime = static_cast<int32_t>(auction->playTimeMs); },
         [&] {
             results = dynamic_cast<game::GMiniCompletedScene*>(scenes->getTopScene());
             return results != nullptr;
         }},
        {"counted", nullptr, [&] { return results->getCountPhase() == game::GMiniCompletedScene::Finished; }},
        waitStep("settled", 300),
        shot("results"),
        {"small results window", [&] { resize(800, 600); }, [] { return true; }},
        waitStep("small results drawn", 400),
        shot("results-800x600"),
        // The same at a wide window size: letterboxed, nothing cut off.
        {"wide window", [&] { resize(1280, 720); }, [] { return true; }},
        waitStep("wide drawn", 400),
        shot("results-1280x720"),
        {"usual window", [&] { resize(1024, 768); }, [] { return true; }},
        waitStep("usual drawn", 300),
        {"ok", [&] { click(centreOf(results->findChild(makeNameId("Scene"), 1)->findChild(makeNameId("OkButton"), 1))); },
         [&] { return scenes->getTopScene() == start.get(); }},
    };
    device_test::FrameScript script(device.get(), steps);
    drawer->onFrame = [&] { script.onFrame(); };
    EXPECT_TRUE(device->run());
    drawer->onFrame = nullptr;
    ASSERT_TRUE(script.finished()) << "stopped at step " << script.current();

    // Three right bids of 15, each with its flying number (the first ones
    // may have landed); the money pictures came from the built tree.
    EXPECT_GE(trails, 1);
    EXPECT_TRUE(moneyShown);
    EXPECT_TRUE(judgedLotsKept) << "the lots changed under the miss";
    EXPECT_TRUE(missGoneWhenDealt) << "the next lots came up under the miss";
    // Three right bids in the shortened clock reach its silver, by the rule
    // the results and the map's star share.
    EXPECT_EQ(game::medalFor(45, app->getLevelScores()->find("minigame_auction")), game::SilverMedal);
    EXPECT_EQ(player->getInt("MaxUnlockedLevelIndex"), 23);
    EXPECT_EQ(player->getInt("LevelIndex"), 24);
    EXPECT_NE(player->getString("Scores").find("45"), -1);
    ASSERT_TRUE(lastShot);
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < 768; y += 16)
        for (int32_t x = 0; x < 1024; x += 16) colours.insert(lastShot->getPixel(x, y));
    EXPECT_GT(colours.size(), 8u) << "the results drew next to nothing";
    for (const auto& entry : log.entries()) EXPECT_LT(entry.level, LOG_ERROR) << entry.text << " " << entry.hint;
}


// A window manager that looks at each press before the window gets it (the
// pointer frozen meanwhile) and lets it through only once a quick hand has
// released and moved on: the X server then reports the release where the
// pointer has gone, off the lot. Every right pick still scores.
TEST_F(AuctionXvfbTest, AQuickHandsPicksThroughAWindowManagerEachScore) {
    ProfileParameters* player = nullptr;
    ASSERT_NO_FATAL_FAILURE(startAuction(player));
    device_test::XProbe manager;
    ASSERT_TRUE(manager.isOpen());
    ASSERT_TRUE(manager.holdPresses(device->getWindowHandle()));
    game::GMiniGameAuctionScene* auction = nullptr;
    QuickHand hand;
    bool handOk = true;
    int32_t turns = 0;
    int32_t picks = 0;
    int32_t lost = 0;
    size_t pressesBefore = 0;
    bool away = false;
    // Where the hand goes on to: below the lots and their stands.
    const vector2df awayPoint(512, 720);
    int32_t awayX = 0, awayY = 0;  // in the window
    // A point of the virtual screen in the window, as the letterbox shows it.
    auto inWindow = [&](const vector2df& at, int32_t& x, int32_t& y) {
        const SceneManager* scenes = app->getSceneManager(0);
        const vector3df scale = scenes->getScale();
        x = static_cast<int32_t>(scenes->getPosition().X + at.X * scale.X);
        y = static_cast<int32_t>(scenes->getPosition().Y + at.Y * scale.Y);
    };
    auto previews = [&] {
        size_t count = 0;
        for (const auto& entry : log.entries())
            if (entry.text == "Node was pressed (preview)" && entry.hint.rfind("Zone", 0) == 0) ++count;
        return count;
    };
    std::vector<device_test::ScriptStep> steps = {
        auctionOpen(auction),
        // No clock runs out under the picks of a slow machine.
        {"long clock", [&] { auction->maxLevelTime = 6000000; },
         [&] { return auction->phase == game::GMiniGameScene::Caption; }},
        waitStep("caption shown", 600),
        {"caption away", [&] { click(centreOf(auction->linet)); },
         [&] { return auction->phase == game::GMiniGameScene::Playing; }},
    };
    // Half the picks in the usual window, half in a small one.
    for (int i = 0; i < 8; ++i) {
        if (i == 4) {
            // A window made anew: the window manager looks at its presses too.
            steps.push_back({"small window",
                             [&] {
                                 resize(800, 600);
                                 EXPECT_TRUE(manager.holdPresses(device->getWindowHandle()));
                             },
                             [] { return true; }});
            steps.push_back(waitStep("small drawn", 400));
        }
        steps.push_back(waitStep("the lots seen", game::GMiniGameAuctionScene::kLookMs + 250));
        steps.push_back({"a quick pick of the biggest sum",
                         [&] {
                             turns = auction->getTurnCount();
                             pressesBefore = previews();
                             away = false;
                             int32_t originX = 0, originY = 0;
                             device->getWindowOrigin(originX, originY);
                             int32_t x = 0, y = 0;
                             inWindow(lot(auction, true), x, y);
                             inWindow(awayPoint, awayX, awayY);
                             ++picks;
                             ASSERT_TRUE(hand.click(originX + x, originY + y, originX + awayX, originY + awayY));
                         },
                         [&] {
                             if (!hand.done(handOk)) return false;
                             if (manager.isPressHeld()) manager.letPressGo();
                             if (auction->getTurnCount() == turns + 1) return true;
                             // The frame after the one that first saw the pointer
                             // gone: the release was handled before the move, and
                             // what it pressed has been announced since.
                             if (away) {
                                 if (previews() > pressesBefore) return false;  // pressed: the bid follows
                                 ++lost;
                                 return true;
                             }
                             int32_t x = 0, y = 0;
                             away = device->getCursorPosition(x, y) && x == awayX && y == awayY;
                             return false;
                         }});
    }
    device_test::FrameScript script(device.get(), steps);
    drawer->onFrame = [&] { script.onFrame(); };
    EXPECT_TRUE(device->run());
    drawer->onFrame = nullptr;
    ASSERT_TRUE(script.finished()) << "stopped at step " << script.current();
    EXPECT_TRUE(handOk) << "xdotool failed";
    EXPECT_EQ(lost, 0) << "of " << picks << " picks";
    EXPECT_EQ(auction->score, picks * game::GMiniGameAuctionScene::kReward);
}
