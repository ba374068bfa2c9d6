// Quick picks in the shipped mini-games, without a window, over the built
// content, with the pointer given to the device in window pixels and the
// game's time moved by updates through the device. In play every click is a
// pick, however quickly it follows the last at the same spot: the auction's
// richest lot picked again where it was picked 0.35 s before scores each
// time, and a hunt's miss retried a few pixels off 0.3 s later finds the
// object. The click that takes the caption away is no pick, nor is the
// second half of a double click on it.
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

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace engine;

namespace {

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

}  // namespace
