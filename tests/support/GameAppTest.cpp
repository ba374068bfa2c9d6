/*
 * Implements the GameAppTest fixture. SetUp calls enterFolder before createApp, so configuration
 * and saved profiles come from the fixture's folder, and the game object exists before players or
 * a start scene are added. Time passes only through update, which delivers one UpdateEvent to the
 * engine; advance and runUntil repeat it in 10 ms steps. TearDown undoes this in reverse: it
 * empties the scenes, drops the game object and its global pointers, removes players and restores
 * the working folder.
 */
#include "support/GameAppTest.h"

#include "engine/content/CContentManager.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/ContentType.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/platform/EngineDevice.h"
#include "game/app/GameNodeKinds.h"
#include "game/common/GameServices.h"

#include <cstdlib>

using namespace engine;

namespace testing_support {

void GameAppTest::enterFolder() {
    dataHome_ = std::make_unique<ScopedDataHome>(folder.file("data"));
    previousFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    entered_ = true;
}

void GameAppTest::createApp(bool loadConfiguration) {
    game::registerStartupNodeKinds();
    ::registerGameNodeKinds();
    app = CountedRef<game::GGameApp>(new game::GGameApp());
    // Both global pointers are set before createManagers runs, and TearDown resets both to null.
    game::theGameApp = app.get();
    game::setGameServices(app.get());
    app->createManagers(getEngine());
    if (loadConfiguration) app->loadGameConfiguration();
}

void GameAppTest::useTemplates(const char* path) {
    CountedRef<Content> templates(app->getContentManager()->load(ContentType::SceneNode, path, true));
    manager()->setTemplateCollection(nodeCast<TemplateCollectionNode>(templates.get()));
}

void GameAppTest::addPlayer() {
    // Clearing first makes the new profile index 0, which selectProfile(0) relies on.
    clearPlayers();
    ProfileStore& store = getProfileStore();
    ASSERT_TRUE(store.addProfile(L"Ann"));
    store.selectProfile(0);
    player = store.getCurrentProfile();
}

void GameAppTest::clearPlayers() {
    ProfileStore& store = getProfileStore();
    while (store.getProfileCount() > 0) store.removeProfile(0);
}

void GameAppTest::showStart(game::GBaseSceneNode* scene) {
    start = CountedRef<game::GBaseSceneNode>(scene);
    manager()->setScene(start.get());
    update(10);
}

void GameAppTest::TearDown() {
    // Empties the scenes of managers 0 and 1, then runs one more 10 ms update while the game
    // object is still alive.
    if (app) {
        for (int32_t i = 0; i < 2; ++i) {
            if (SceneManager* m = app->getSceneManager(i)) m->setScene(nullptr);
        }
        update(10);
    }
    start.reset();
    app.reset();
    game::theGameApp = nullptr;
    game::setGameServices(nullptr);
    clearPlayers();
    player = nullptr;
    if (entered_) {
        std::filesystem::current_path(previousFolder_);
        dataHome_.reset();
        entered_ = false;
    }
}

SceneManager* GameAppTest::manager() const { return app->getSceneManager(0); }
SceneNode* GameAppTest::top() const { return manager()->getTopScene(); }

const CreationContext& GameAppTest::context() {
    // Rebuilds context_ on each call; the returned reference stays valid until the next call or
    // until the fixture ends.
    context_ = CreationContext(app->getContentManager(), "");
    return context_;
}

void GameAppTest::update(uint32_t ms) {
    CountedRef<UpdateEvent> event(new UpdateEvent(ms));
    getEngine()->deliverEvent(event.get());
}

void GameAppTest::advance(uint32_t ms) {
    // Rounds up to whole 10 ms steps: 25 ms gives three updates, at 0, 10 and 20.
    for (uint32_t done = 0; done < ms; done += 10) update(10);
}

bool GameAppTest::runUntil(const std::function<bool()>& done, uint32_t limitMs) {
    // Checks the condition before each update and once after the last. With the default 10000 ms
    // limit that is at most 1000 updates, and none when the condition already holds.
    for (uint32_t t = 0; t < limitMs; t += 10) {
        if (done()) return true;
        update(10);
    }
    return done();
}

bool GameAppTest::press(EventReceiver& receiver, BaseNode* node) {
    CountedRef<NodePressedEvent> event(new NodePressedEvent(node));
    return receiver.handleEvent(event.get());
}

bool GameAppTest::press(EventReceiver& receiver, const char* name) {
    // A bare node that carries only the name, released when the call returns.
    CountedRef<BaseNode> node(new BaseNode(nullptr, nullptr, nullptr));
    node->setName(makeNameId(name));
    return press(receiver, node.get());
}

bool GameAppTest::keyUp(EventReceiver& receiver, int32_t key) {
    CountedRef<KeyUpEvent> event(new KeyUpEvent(0, key, false, false));
    return receiver.handleEvent(event.get());
}

}  // namespace testing_support
