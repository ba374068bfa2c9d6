/*
 * Runs a hidden-object play in which every child of HitObjects can be found at any time, in any
 * order. pickObject hit-tests the children that remain and removes the one that was found. It also
 * marks the object's place in the find strip, updates the count, and completes the play once
 * HitObjects is empty. giveHint picks a random remaining object as hintedObject_, places a glow
 * around it and starts the trail along its hint path. onTimer counts down the hint cooldown and
 * switches the glow off when it runs out; readExtraElement reads only HintPaths.
 */
#include "game/minigames/GMiniGameHiddenScene.h"
#include "engine/core/Event.h"
#include "engine/core/Logger.h"
#include "engine/core/MathRoutines.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TextConvert.h"
#include "engine/core/TextRoutines.h"
#include "engine/particles/SpawnerNode.h"
#include "engine/visual/TextNode.h"
#include "game/config/ConfigReading.h"
#include "game/config/LevelPaths.h"
#include "game/minigames/HiddenObjects.h"
#include "game/world/HintParticlesNode.h"
#include "game/world/PathMovers.h"

#include <cmath>

namespace game {

using namespace engine;

GMiniGameHiddenScene::GMiniGameHiddenScene(const CreationContext* context, BaseNode* parent, BaseNode* manager,
                                           bool mostDerived)
    : GMiniGameScene(context, parent, manager, false), hintPaths_(new GLevelPaths()) {
    setPeriod(kTimerMs);
    linkToParent(parent, mostDerived);
}

GMiniGameHiddenScene::~GMiniGameHiddenScene() = default;

void GMiniGameHiddenScene::onLoaded() {
    GMiniGameScene::onLoaded();
    // Every binding is cleared first, so a node the scene lacks leaves its member null instead of
    // keeping an earlier binding.
    hitObjects_ = nullptr;
    objCountText_ = playTimeText_ = targetTimeText_ = nullptr;
    findStrip_ = nullptr;
    foundNode_ = nullptr;
    hintEffect_ = nullptr;
    hintTrail_ = nullptr;
    hintedObject_ = nullptr;
    BaseNode* scene = childNamed(this, "Scene");
    if (BaseNode* game = childNamed(scene, "Game")) {
        if (BaseNode* background = childNamed(game, "BgObjects")) {
            hintTrail_ = nodeCast<GPathMovableNode>(childNamed(background, "HintTrailNode"));
            foundNode_ = nodeCast<SpawnerNode>(childNamed(background, "FoundNode"));
            // The glow round the hinted object.
            hintEffect_ = nodeCast<GHOHintParticlesNode>(childNamed(background, "HintEffect"));
        }
        hitObjects_ = childNamed(game, "HitObjects");
    }
    if (BaseNode* ui = childNamed(scene, "UI")) {
        playTimeText_ = nodeCast<TextNode>(childNamed(ui, "TimeTarg"));
        targetTimeText_ = nodeCast<TextNode>(childNamed(ui, "TimeCurr"));
        objCountText_ = nodeCast<TextNode>(childNamed(ui, "ObjCount"));
        findStrip_ = childNamed(ui, "FindStrip");
    }
}

bool GMiniGameHiddenScene::routeToChildren(int32_t mode, Event* event) {
    if (event && event->getTypeId() == EventId::LeftButtonDownEvent && handlesNow(event)) {
        const auto* click = static_cast<const MouseEvent*>(event);
        // The scene may leave the stack while it answers.
        CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
        pickObject(click->getX(), click->getY());
    }
    return GMiniGameScene::routeToChildren(mode, event);
}

bool GMiniGameHiddenScene::onSceneActivated(SceneActivatedEvent* event) {
    if (GMiniGameScene::onSceneActivated(event)) return true;
    if (!event || event->getSecondScene() != this) return false;
    playMusic();
    playTimeMs = 0;
    if (targetTimeText_) targetTimeText_->setText(formatMinutesSeconds(static_cast<uint32_t>(maxLevelTime)));
    // Both nodes are required, because showObjectsLeft dereferences both without checking.
    if (objCountText_ && hitObjects_) showObjectsLeft();
    if (!hitObjects_ || hitObjects_->getChildCount() == 0) {
        // Without HitObjects the play cannot end but through the menu button;
        // with no children it ends at the first click of the play.
        getLogger().log("The hidden-object game has no objects to find",
                        hitObjects_ ? "Scene/Game/HitObjects is empty" : "Scene/Game/HitObjects is missing",
                        LOG_ERROR);
    }
    setPhase(Intro);
    return true;
}

bool GMiniGameHiddenScene::onNodePressed(NodePressedEvent* event) {
    if (GMiniGameScene::onNodePressed(event)) return true;
    BaseNode* node = event ? event->getNode() : nullptr;
    if (!node) return false;
    if (node->getName() == makeNameId("MenuButton")) {
        // The mini-game, the loading scene under it and the map that opened it.
        closeScene(2, navBackFromName(), navBackToName());
        return true;
    }
    if (node->getName() == makeNameId("HintButton")) {
        giveHint();
        return true;
    }
    return false;
}

bool GMiniGameHiddenScene::onTimer(uint32_t periodMs) {
    if (!GMiniGameScene::onTimer(periodMs)) return false;
    if (playTimeText_) playTimeText_->setText(formatMinutesSeconds(playTimeMs));
    // With a 10 ms period, the 4000 ms cooldown lasts 400 ticks before the glow goes off. A
    // cooldown of -1, set when the hinted object is found, skips this block.
    if (hintCooldownMs_ > 0) {
        hintCooldownMs_ -= static_cast<int32_t>(periodMs);
        if (hintCooldownMs_ <= 0 && hintEffect_) hintEffect_->setState(makeNameId("HintOff"), nullptr);
    }
    if (hintTrail_) hintTrail_->update(periodMs);
    return true;
}

void GMiniGameHiddenScene::readExtraElement(XmlReader& reader) {
    if (reader.getNodeName() == L"HintPaths") readHintPathsElement(reader, *hintPaths_);
}

void GMiniGameHiddenScene::pickObject(int32_t x, int32_t y) {
    if (phase < Caption) return;
    if (phase == Caption) {
        setPhase(Playing);
        return;
    }
    // Objects that have left the scene (an effect over them ended) are not
    // there to be found.
    if (phase != Playing || !hitObjects_.isIn(this)) return;
    const vector2df point(static_cast<float>(x), static_cast<float>(y));
    BaseNode* found = nullptr;
    // When objects overlap, the first matching child in child order is the one found.
    for (uint32_t i = 0; i < hitObjects_->getChildCount() && !found; ++i) {
        BaseNode* object = hitObjects_->getChild(i);
        if (object->findNodeAt(point)) found = object;
    }
    if (found) {
        if (found == hintedObject_) {
            hintedObject_ = nullptr;
            // Setting -1 rather than 0 leaves the cooldown finished, so the next hint press can
            // act at once.
            hintCooldownMs_ = -1;
            if (hintEffect_) hintEffect_->setState(makeNameId("HintOff"), nullptr);
            if (hintTrail_) hintTrail_->stop();
        }
        getLogger().log("Hidden object was found", nameOfId(found->getName()).c_str(), LOG_DEBUG);
        showFoundEffect(*this, foundNode_, *found);
        markFound(*found);
        // The counted reference keeps the node alive across removeChild, until the reset.
        CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(found);
        hitObjects_->removeChild(found);
        keep.reset();
        if (objCountText_) showObjectsLeft();
        playCue("ObjFound");
    }
    // A click after the last find (the results scene still opening above)
    // must not end the play again.
    if (hitObjects_->getChildCount() == 0 && !isPlayCompleted()) completePlay();
}

void GMiniGameHiddenScene::giveHint() {
    playCue("HOHint");
    if (hitObjects_ && hitObjects_->getChildCount() > 0 && !hintedObject_) {
        // The pick is taken once and then kept: later presses hint the same object until it is
        // found.
        const uint32_t index = getRandomGenerator().nextMWC() % hitObjects_->getChildCount();
        hintedObject_ = hitObjects_->getChild(index);
    }
    // A press during the cooldown only plays the cue, although it may first fix which object the
    // next hint will show.
    if (!hintedObject_ || hintCooldownMs_ > 0) return;
    hintCooldownMs_ = kHintCooldownMs;
    const vector3df& size = hintedObject_->getBounds();
    if (hintEffect_) {
        // Half the bounds also sets the emit radii. For a 40 by 30 object they are 20 and 15, and
        // pps comes from sqrt(1200), about 34.6.
        hintEffect_->setPosition(hintedObject_->getPosition() + size * 0.5f);
        GHOHintParticlesNode::Settings& settings = hintEffect_->settings();
        settings.emitRadiusXRange = vector2df(size.X * 0.5f, size.X * 0.5f);
        settings.emitRadiusYRange = vector2df(size.Y * 0.5f, size.Y * 0.5f);
        // Saturated: a damaged scene can give an object any size (or NaN).
        settings.pps = saturatingInt(std::sqrt(std::trunc(size.X * size.Y)));
        // Clearing the particles stops leftovers from an earlier hint showing at the old place.
        hintEffect_->clearParticles();
        hintEffect_->setState(makeNameId("HintOn"), nullptr);
    }
    if (!hintTrail_) return;
    GLevelPath* path = hintPaths_->randomCarPath(hintedObject_->getName());
    std::vector<vector2df> points;
    // Button hints walk the hint path only once, at the fixed kHintTrailSpeed.
    if (!path || !hintWalkPoints(*path, 1, nameOfId(hintedObject_->getName()).c_str(), points)) return;
    hintTrail_->setSpeed(kHintTrailSpeed);
    hintTrail_->start(points, makeNameId("HintFinished"), true, false);
}

void GMiniGameHiddenScene::showObjectsLeft() {
    // Found objects are removed from HitObjects, so the child count is the number still to find.
    objCountText_->setText(widen(numberText(static_cast<int32_t>(hitObjects_->getChildCount()))));
}

// With one object left the strip's outlines would all look alike: the
// found one's place in it, the strip's child of the object's name, enters
// "Found" (the scene file draws it as found). A strip without such a child
// leaves it unmarked.
void GMiniGameHiddenScene::markFound(const BaseNode& object) {
    BaseNode* mark = findStrip_ ? findStrip_->findChild(object.getName(), 1) : nullptr;
    if (mark) {
        mark->setState(makeNameId("Found"), nullptr);
    } else if (findStrip_) {
        getLogger().log("The find strip has no place for the object found", nameOfId(object.getName()).c_str(),
                        LOG_DEBUG);
    }
}

void GMiniGameHiddenScene::completePlay() {
    // The expert score is set before complete runs.
    score = expertScore;
    complete();
}

}  // namespace game
