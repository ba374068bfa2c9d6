// Quick picks in the shipped mini-games, without a window, over the built
// content, with the pointer given to the device in window pixels and the
// game's time moved by updates through the device. In play every click is a
// pick, however quickly it follows the last at the same spot: the auction's
// richest lot picked again where it was picked 0.35 s before scores each
// time, and a hunt's miss retried a few pixels off 0.3 s later finds the
// object. The click that takes the caption away is no pick, nor is the
// second half of a double click on it. Only the play takes quick second
// clicks: a double click on a game's button presses it once, and a lot dealt
// too lately for the player to have seen it takes no bid.
#include "engine/content/CContentManager.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/ContentType.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/EngineDevice.h"
#include "game/minigames/GMiniGameAuctionScene.h"
#include "game/minigames/GMiniGameHidden2Scene.h"
#include "game/minigames/GMiniGameHiddenScene.h"
#include "menus/BuiltContentAppTest.h"
#include "support/DisplayTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The names of the nodes whose presses reach the scene, in order.
class PressLog : public EventReceiver {
public:
    bool handleEvent(Event* event) override {
        if (event && event->getTypeId() == EventId::NodePressedEvent) {
            BaseNode* node = static_cast<NodePressedEvent*>(event)->getNode();
            names.push_back(node ? nameOfId(node->getName()).c_str() : "(none)");
        }
        return false;
    }
    std::vector<std::string> names;
};

class QuickPicksTest : public menu_tests::BuiltContentAppTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openBuiltContent());
        if (IsSkipped()) return;
        CountedRef<Content> particles(
            app->getContentManager()->load(ContentType::ParticleCollection, "scenes/ParticleCollection.xml", true));
        held.push_back(particles);
        showStart(new game::GBaseSceneNode(&context(), nullptr, nullptr));
    }
    void TearDown() override {
        if (app) manager()->setScene(start.get());
        held.clear();
        BuiltContentAppTest::TearDown();
    }

    // The mini-game of the folder, configured and pushed over the start
    // scene as the loading scene does, played up to its caption.
    template <class Scene>
    Scene* openGame(const char* folder) {
        addPlayer();
        player->setString("LevelName", folder);
        const stringc path = stringc("levels/") + folder + "/Level.oscn";
        CountedRef<Content> loaded(app->getContentManager()->load(ContentType::SceneNode, path, true));
        auto* scene = dynamic_cast<Scene*>(loaded.get());
        if (!scene) return nullptr;
        held.push_back(loaded);
        scene->loadConfiguration(stringc("levels/") + folder + "/");
        if (!start->pushScene(scene, false)) return nullptr;
        playUntil([&] { return scene->phase == game::GMiniGameScene::Caption && !manager()->isBusy(scene); });
        return scene;
    }

    static bool isSecondClickAt(const vector2df& at) {
        return getEngine()->isSecondClickAt(static_cast<int32_t>(std::lround(at.X)),
                                            static_cast<int32_t>(std::lround(at.Y)));
    }

    // A point where the object is drawn whose neighbour `offset` below is
    // drawn by no object of the group: a miss a few pixels off the object.
    static bool edgeWithMissBelow(BaseNode* objects, BaseNode* object, float offset, vector2df& point) {
        const vector3df at = object->getPosition();
        const vector3df size = object->getBounds();
        for (float y = at.Y + size.Y; y > at.Y; y -= 1.0f) {
            for (float x = at.X + 1; x < at.X + size.X; x += 2.0f) {
                if (!object->findNodeAt(vector2df(x, y))) continue;
                if (objects->findNodeAt(vector2df(x, y + offset))) continue;
                point = vector2df(x, y);
                return true;
            }
        }
        return false;
    }

    // The auction in play, past its caption and the double-click time after
    // it, with where the first lot lies and the spot the player picks at:
    // the middle of that lot.
    game::GMiniGameAuctionScene* openAuctionInPlay(vector3df& lotAt, vector2df& spot) {
        auto* auction = openGame<game::GMiniGameAuctionScene>("minigame_auction");
        if (!auction || !auction->getZone(0)) return nullptr;
        lotAt = auction->getZone(0)->getPosition();
        spot = vector2df(lotAt.X + 110, lotAt.Y + 90);
        click(spot);
        play(1000);
        return auction->phase == game::GMiniGameScene::Playing ? auction : nullptr;
    }

    // Moves the richest lot, or a poorer one, to lotAt (the lots trade
    // places), without time passing; a drawing places them where a click
    // finds them.
    void lotTo(game::GMiniGameAuctionScene* auction, const vector3df& lotAt, bool richest) {
        ControlNode* wanted = nullptr;
        ControlNode* there = nullptr;
        for (int32_t i = 0; i < game::GMiniGameAuctionScene::kZoneCount; ++i) {
            ControlNode* zone = auction->getZone(i);
            if (!wanted && (auction->getZoneValues()[i] == auction->getCorrectValue()) == richest) wanted = zone;
            if (zone->getPosition() == lotAt) there = zone;
        }
        ASSERT_TRUE(wanted && there);
        const vector3df away = wanted->getPosition();
        there->setPosition(away);
        wanted->setPosition(lotAt);
        frame();
    }

    std::vector<CountedRef<Content>> held;
};

TEST_F(QuickPicksTest, TheAuctionsRichestLotPickedAgainAtOnceWhereItWasScoresEachTime) {
    auto* auction = openGame<game::GMiniGameAuctionScene>("minigame_auction");
    ASSERT_TRUE(auction);
    ASSERT_EQ(auction->phase, game::GMiniGameScene::Caption);
    // Where the player picks: the middle of the first lot, where the richest
    // lot is moved before each pick (the lots trade places).
    ControlNode* first = auction->getZone(0);
    ASSERT_TRUE(first);
    const vector3df firstAt = first->getPosition();
    const vector2df spot(firstAt.X + 110, firstAt.Y + 90);
    auto richestToSpot = [&] {
        for (int32_t i = 0; i < game::GMiniGameAuctionScene::kZoneCount; ++i) {
            if (auction->getZoneValues()[i] != auction->getCorrectValue()) continue;
            ControlNode* richest = auction->getZone(i);
            ControlNode* there = nullptr;
            for (int32_t j = 0; j < game::GMiniGameAuctionScene::kZoneCount; ++j)
                if (auction->getZone(j)->getPosition() == firstAt) there = auction->getZone(j);
            const vector3df away = richest->getPosition();
            there->setPosition(away);
            richest->setPosition(firstAt);
        }
        play(10);
    };

    // A double click on the caption takes it away and picks nothing.
    richestToSpot();
    click(spot);
    play(60);
    ASSERT_TRUE(isSecondClickAt(spot));
    click(spot);
    play(10);
    EXPECT_EQ(auction->phase, game::GMiniGameScene::Playing);
    EXPECT_EQ(auction->getTurnCount(), 0) << "the caption's double click picked a lot";
    EXPECT_EQ(auction->score, 0);
    play(1000);

    for (int pick = 1; pick <= 6; ++pick) {
        SCOPED_TRACE("pick " + std::to_string(pick));
        richestToSpot();
        if (pick > 1) {
            EXPECT_TRUE(isSecondClickAt(spot)) << "picked too slowly to be a second half";
        }
        const int32_t turns = auction->getTurnCount();
        click(spot);
        // A press reaches the game with the next update.
        play(10);
        EXPECT_EQ(auction->getTurnCount(), turns + 1);
        EXPECT_EQ(auction->score, pick * game::GMiniGameAuctionScene::kReward);
        play(330);
    }
}

// The first click on the richest lot scores and deals the next lots at once;
// a click at the same spot sooner than a person can look at them was meant
// for the lots before and bids nothing (no score, no miss, no turn), whatever
// lot it lands on. Picks 0.3 s apart, each on the richest lot, all count.
TEST_F(QuickPicksTest, AnAuctionPickCountsOnlyOnLotsThePlayerCouldHaveSeen) {
    constexpr int32_t kReward = game::GMiniGameAuctionScene::kReward;
    struct Case {
        const char* what;
        uint32_t gapMs;        // from one click to the next
        int32_t clicks;
        bool richestUnder;     // what lies under the later clicks
        int32_t bids;          // the clicks that count
    };
    const Case cases[] = {
        {"a double click 120 ms apart, its second half on a poorer lot", 120, 2, false, 1},
        {"a double click 150 ms apart, its second half on the new richest lot", 150, 2, true, 1},
        {"a triple click 100 ms apart", 100, 3, false, 1},
        {"picks 0.3 s apart on the richest lot", 300, 4, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vector3df lotAt;
        vector2df spot;
        auto* auction = openAuctionInPlay(lotAt, spot);
        ASSERT_TRUE(auction);
        ASSERT_TRUE(auction->takesSecondClicks());
        lotTo(auction, lotAt, true);
        for (int32_t n = 0; n < c.clicks; ++n) {
            if (n > 0) {
                ASSERT_TRUE(isSecondClickAt(spot)) << "click " << n << " is no second half";
            }
            click(spot);
            // The press reaches the game with the next update, which deals
            // the next lots after a right pick.
            play(10);
            ASSERT_NO_FATAL_FAILURE(lotTo(auction, lotAt, c.richestUnder));
            play(c.gapMs - 10);
        }
        EXPECT_EQ(auction->getTurnCount(), c.bids);
        EXPECT_EQ(auction->score, c.bids * kReward);
        EXPECT_EQ(auction->getMissedZone(), -1) << "a click on unseen lots was a miss";
        EXPECT_EQ(auction->getReward(), kReward);
        // The lots on show take bids once they have been seen.
        play(300);
        lotTo(auction, lotAt, true);
        click(spot);
        play(10);
        EXPECT_EQ(auction->getTurnCount(), c.bids + 1);
        EXPECT_EQ(auction->score, (c.bids + 1) * kReward);
        manager()->setScene(start.get());
        play(10);
    }
}

// On a slow machine (frames of 150 ms) the game reads a click a frame or two
// after the player made it, and its clock runs on by whole frames. The
// player's click is timed from the end of the frame that first showed the
// new lots to when he made it: sooner than a person can look, or before the
// lots were shown at all, it bids nothing, however late it was read; 0.3 s
// after, it counts.
TEST_F(QuickPicksTest, AnAuctionPickOnSlowFramesIsTimedFromTheLotsShowingToTheClicksMaking) {
    const struct {
        const char* what;
        int32_t madeAfterShownMs;
        int32_t bids;
    } cases[] = {
        {"a click made 0.15 s after the lots were shown, read two slow frames later", 150, 0},
        {"a click made before the lots were shown, read two slow frames later", -50, 0},
        {"a click made 0.3 s after the lots were shown", 300, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vector3df lotAt;
        vector2df spot;
        auto* auction = openAuctionInPlay(lotAt, spot);
        ASSERT_TRUE(auction);
        // A pick the game makes itself deals new lots, shown by a frame the
        // device draws.
        lotTo(auction, lotAt, true);
        click(spot);
        play(10);
        ASSERT_EQ(auction->getTurnCount(), 1);
        lotTo(auction, lotAt, true);
        CountedRef<Event> render(new RenderEvent());
        getEngine()->deliverEvent(render.get());
        const uint32_t shownMs = getEngine()->getLastFrameShownMs();
        // Two slow frames go by before the click is read.
        for (int frame = 0; frame < 2; ++frame) {
            update(150);
            getEngine()->deliverEvent(render.get());
        }
        const int32_t x = static_cast<int32_t>(std::lround(spot.X)), y = static_cast<int32_t>(std::lround(spot.Y));
        CountedRef<MouseEvent> down(new LeftButtonDownEvent(x, y));
        CountedRef<MouseEvent> up(new LeftButtonUpEvent(x, y));
        down->setMadeAt(shownMs + static_cast<uint32_t>(c.madeAfterShownMs), x, y);
        up->setMadeAt(shownMs + static_cast<uint32_t>(c.madeAfterShownMs) + 40, x, y);
        for (Event* event : {static_cast<Event*>(down.get()), static_cast<Event*>(up.get())})
            getEngine()->deliverEvent(event);
        play(10);
        EXPECT_EQ(auction->getTurnCount(), 1 + c.bids);
        EXPECT_EQ(auction->score, (1 + c.bids) * game::GMiniGameAuctionScene::kReward);
        EXPECT_EQ(auction->getMissedZone(), -1);
        manager()->setScene(start.get());
        play(10);
    }
}

// The lots dealt once a miss has been seen are new as well: a click as they
// come bids nothing, one 0.3 s later does.
TEST_F(QuickPicksTest, LotsDealtAfterAMissTakeABidOnlyOnceTheyCouldHaveBeenSeen) {
    vector3df lotAt;
    vector2df spot;
    auto* auction = openAuctionInPlay(lotAt, spot);
    ASSERT_TRUE(auction);
    lotTo(auction, lotAt, false);
    click(spot);
    play(10);
    ASSERT_EQ(auction->getTurnCount(), 1);
    ASSERT_GE(auction->getMissedZone(), 0);
    ASSERT_TRUE(playUntil([&] { return auction->getMissedZone() < 0; }));
    lotTo(auction, lotAt, true);
    click(spot);
    play(10);
    EXPECT_EQ(auction->getTurnCount(), 1) << "lots just dealt took a bid";
    EXPECT_EQ(auction->score, 0);
    play(300);
    click(spot);
    play(10);
    EXPECT_EQ(auction->getTurnCount(), 2);
    EXPECT_EQ(auction->score, game::GMiniGameAuctionScene::kReward);
}

// Each hunt: a click just below an object misses, and the retry 0.3 s
// later, 4 pixels higher and on the object, finds it.
TEST_F(QuickPicksTest, AHuntsMissRetriedAtOnceAFewPixelsOffFindsTheObject) {
    const float offset = 4.0f;
    {
        SCOPED_TRACE("the lobby's hunt, any object");
        auto* hunt = openGame<game::GMiniGameHiddenScene>("minigame_hidden");
        ASSERT_TRUE(hunt && hunt->getHitObjects());
        click(vector2df(512, 40));
        play(1000);
        ASSERT_EQ(hunt->phase, game::GMiniGameScene::Playing);
        BaseNode* objects = hunt->getHitObjects();
        const uint32_t count = objects->getChildCount();
        vector2df on;
        ASSERT_TRUE(edgeWithMissBelow(objects, objects->getChild(0), offset, on));
        click(vector2df(on.X, on.Y + offset));
        play(300);
        EXPECT_EQ(objects->getChildCount(), count) << "the miss found something";
        ASSERT_TRUE(isSecondClickAt(on));
        click(on);
        EXPECT_EQ(objects->getChildCount(), count - 1) << "the retry found nothing";
        manager()->setScene(start.get());
        play(10);
    }
    {
        SCOPED_TRACE("the hunt that asks for one object at a time");
        auto* hunt = openGame<game::GMiniGameHidden2Scene>("minigame_hidden2");
        ASSERT_TRUE(hunt);
        click(vector2df(512, 40));
        play(1000);
        ASSERT_EQ(hunt->phase, game::GMiniGameScene::Playing);
        BaseNode* asked = hunt->getCurrentObject();
        ASSERT_TRUE(asked && asked->getParent());
        const int32_t index = hunt->getCurrentIndex();
        vector2df on;
        ASSERT_TRUE(edgeWithMissBelow(asked->getParent(), asked, offset, on));
        click(vector2df(on.X, on.Y + offset));
        play(300);
        EXPECT_EQ(hunt->getCurrentIndex(), index) << "the miss found something";
        ASSERT_TRUE(isSecondClickAt(on));
        click(on);
        EXPECT_EQ(hunt->getCurrentIndex(), index + 1) << "the retry found nothing";
    }
}

// A hunt's Hint button double-clicked in play is pressed once: the second
// half presses neither the button nor what lies beneath it, and finds no
// object there.
TEST_F(QuickPicksTest, AHuntsHintDoubleClickedInPlayIsPressedOnce) {
    for (const char* folder : {"minigame_hidden", "minigame_hidden2", "minigame_hidden3"}) {
        SCOPED_TRACE(folder);
        auto* hunt = openGame<game::GMiniGameScene>(folder);
        ASSERT_TRUE(hunt);
        click(vector2df(512, 40));
        play(1000);
        ASSERT_EQ(hunt->phase, game::GMiniGameScene::Playing);
        ASSERT_TRUE(hunt->takesSecondClicks());
        BaseNode* hint = hunt->findChild(makeNameId("HintButton"));
        vector2df on;
        ASSERT_TRUE(hint && device_test::buttonFaceCentre(hint, on.X, on.Y));
        auto* first = dynamic_cast<game::GMiniGameHiddenScene*>(hunt);
        auto* second = dynamic_cast<game::GMiniGameHidden2Scene*>(hunt);
        ASSERT_TRUE(first || second);
        const uint32_t objects = first ? first->getHitObjects()->getChildCount() : 0;
        const int32_t asked = second ? second->getCurrentIndex() : 0;
        PressLog presses;
        hunt->addListener(&presses);
        click(on);
        play(120);
        ASSERT_TRUE(isSecondClickAt(on));
        click(on);
        play(120);
        hunt->removeListener(&presses);
        EXPECT_EQ(presses.names, std::vector<std::string>{"HintButton"});
        if (first) {
            EXPECT_GT(first->getHintCooldownMs(), 0) << "no hint was given";
            EXPECT_EQ(first->getHitObjects()->getChildCount(), objects) << "the click found an object";
        } else {
            EXPECT_EQ(second->getCurrentIndex(), asked) << "the click found the object";
        }
        manager()->setScene(start.get());
        play(10);
    }
}

}  // namespace
