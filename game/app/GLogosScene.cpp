/*
 * Shows the app's queue of logos on two sprites, each for its own time, then opens the intro. The
 * transition end shows the first logo. onTimer counts down and calls showNextLogo whenever the
 * time goes negative, which pops the queue front onto the second sprite and moves the old picture
 * to the first. An empty queue starts a one-second closing phase, then the intro opens, or is
 * built bare and pushed if its file fails.
 */
#include "game/app/GLogosScene.h"
#include "engine/core/MathRoutines.h"
#include "engine/content/Dictionary.h"
#include "engine/core/IContentManager.h"
#include "engine/core/ContentType.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/Logger.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/EngineDevice.h"
#include "engine/visual/AtlasTexture.h"
#include "engine/visual/SpriteNode.h"
#include "game/app/GGameApp.h"
#include "game/app/GIntroScene.h"
#include "game/app/GLogosConfiguration.h"

namespace game {

using namespace engine;

namespace {

const char* const kIntroScene = "scenes/IntroScene.oscn";

}  // namespace

GLogosScene::GLogosScene(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived)
    : GBaseSceneNode(context, parent, manager, false) {
    linkToParent(parent, mostDerived);
}

void GLogosScene::onLoaded() {
    // With no "Scene", both sprites stay null and showNextLogo only times the logos.
    logoSprites_[0] = logoSprites_[1] = nullptr;
    BaseNode* scene = findChild(makeNameId("Scene"), 1);
    if (!scene) return;
    logoSprites_[0] = nodeCast<SpriteNode>(scene->findChild(makeNameId("Logo1"), 1));
    logoSprites_[1] = nodeCast<SpriteNode>(scene->findChild(makeNameId("Logo2"), 1));
}

bool GLogosScene::onSceneActivated(SceneActivatedEvent* event) {
    if (GBaseSceneNode::onSceneActivated(event)) return true;
    if (!event || event->getSecondScene() != this) return false;
    applyTitle();
    return true;
}

bool GLogosScene::onSceneEvent37(SceneTransitionEndEvent* event) {
    if (GBaseSceneNode::onSceneEvent37(event)) return true;
    if (!event || event->getSecondScene() != this) return false;
    // The first logo appears only once the transition into this scene ends.
    showNextLogo();
    return true;
}

bool GLogosScene::routeToChildren(int32_t mode, Event* event) {
    // A double click skips one logo: its second half goes nowhere.
    if (event && event->getTypeId() == EventId::LeftButtonDownEvent)
        return !handlesNow(event) || onMouseDown(static_cast<LeftButtonDownEvent*>(event));
    return GBaseSceneNode::routeToChildren(mode, event);
}

bool GLogosScene::onMouseDown(LeftButtonDownEvent*) {
    if (skippable_) {
        // Zero, not negative, so the next timer call shows the next logo. Clearing skippable_
        // makes further clicks before then do nothing.
        timeLeftMs_ = 0;
        skippable_ = false;
    }
    return true;
}

void GLogosScene::applyTitle() {
    EngineDevice* engine = getEngine();
    // The default caption, kept when there is no dictionary or its "TitleName" text is empty.
    stringw title(L"Lodgeroo");
    if (Dictionary* dictionary = engine->getDictionary()) {
        dictionary->load("strings/Dictionary.xml");
        const stringw text = dictionary->lookup("TitleName");
        if (!text.empty()) title = text;
    }
    engine->getSettings()->setStringW("TitleCaption", title);
    engine->setWindowCaption(title);
}

void GLogosScene::showNextLogo() {
    SpriteNode* previous = logoSprites_[0];
    SpriteNode* current = logoSprites_[1];
    const NameId swap = makeNameId("Swap");
    std::deque<LogoEntry>* logos = theGameApp ? &theGameApp->getLogosConfiguration()->logos : nullptr;
    if (logos && !logos->empty()) {
        const LogoEntry entry = logos->front();
        IContentManager* content = getContentManager();
        CountedRef<Content> loaded(content ? content->load(ContentType::AtlasTexture, entry.image, true) : nullptr);
        AtlasTextureContent* texture = dynamic_cast<AtlasTextureContent*>(loaded.get());
        timeLeftMs_ = entry.timeMs;
        skippable_ = entry.skippable;
        logos->pop_front();
        if (current) {
            if (previous) {
                previous->setState(swap, nullptr);
                previous->setAtlasTexture(current->getAtlasTexture());
            }
            // "Swap0" applies when the second sprite had no picture, as for the first logo. A
            // failed load leaves a null texture for the logo's time.
            current->setState(current->getAtlasTexture() ? swap : makeNameId("Swap0"), nullptr);
            current->setAtlasTexture(texture);
        }
        return;
    }
    if (current) {
        if (previous) {
            previous->setState(swap, nullptr);
            previous->setAtlasTexture(current->getAtlasTexture());
        }
        current->setAtlasTexture(nullptr);
    }
    finished_ = true;
    // The expiry of the last logo lands here with finished_ still false, so the intro opens only
    // after these 1000 ms.
    timeLeftMs_ = 1000;
}

bool GLogosScene::onTimer(uint32_t periodMs) {
    GBaseSceneNode::onTimer(periodMs);
    // Example: a 2000 ms logo on a 20 ms timer reaches -20 on the 101st call and is replaced then.
    timeLeftMs_ -= engine::saturatingInt(periodMs);
    if (timeLeftMs_ >= 0) return true;
    const bool logosLeft = theGameApp && !theGameApp->getLogosConfiguration()->logos.empty();
    if (logosLeft || !finished_) {
        showNextLogo();
        return true;
    }
    const SceneTransitionNames& names = sceneTransitionNames();
    if (!introFailureLogged_ && openScene(kIntroScene, false, names.navFrom, names.navTo)) return false;
    // Without its file the intro has no backdrop and no bar, but its loading
    // is what the game needs: it runs bare, the player is told once, and the
    // file is not asked for again.
    if (!introFailureLogged_) {
        introFailureLogged_ = true;
        getLogger().log("Could not open the intro scene; the game loads without it", kIntroScene, LOG_ERROR);
        reportContentProblem(kIntroScene, ContentProblemEffect::ScreenLeft);
    }
    const CreationContext context(getContentManager(), kIntroScene);
    CountedRef<GIntroScene> intro(new GIntroScene(&context, nullptr, nullptr));
    // Called by hand so the bare intro sums its step weights, without which its loading would
    // never reach the main menu.
    intro->onLoaded();
    if (pushScene(intro.get(), false, names.navFrom, names.navTo)) return false;
    // If the push fails, the next call builds a new bare intro without asking for the file again.
    return true;
}

}  // namespace game
