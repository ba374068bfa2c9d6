/*
 * Runs a hidden-object play in which the objects are asked for one at a time. onLoaded shuffles
 * the children of HitObjects into findOrder_, and currentIndex_ walks that list. After each step,
 * showCurrentItem refreshes the count and the preview, or ends the play once the list is used up.
 * routeToChildren passes clicks to pickItem and pointer moves to onMouseMove. A hit hides the
 * object and moves on to the next one. Hints go through startHint, which walks hintTrail_ along a
 * hint path read in readExtraElement; onTimer advances that trail and runs a completion deferred
 * from activation.
 */
#include "game/minigames/GMiniGameHidden2Scene.h"
#include "engine/core/ContentType.h"
#include "engine/core/Event.h"
#include "engine/core/IContentManager.h"
#include "engine/core/Logger.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TextConvert.h"
#include "engine/core/TextRoutines.h"
#include "engine/particles/ParticleSystemNode.h"
#include "engine/particles/SpawnerNode.h"
#include "engine/visual/AtlasTexture.h"
#include "engine/visual/SpriteNode.h"
#include "engine/visual/TextNode.h"
#include "game/config/ConfigReading.h"
#include "game/config/LevelPaths.h"
#include "game/minigames/HiddenObjects.h"
#include "game/world/PathMovers.h"

#include <cmath>

namespace game {

using namespace engine;

namespace {

// previewPath appends the item's Filename and ".png" to this folder, so Filename "cup" gives
// levels/minigame_hidden2/Preview/cup.png.
const char* const kPreviewFolder = "levels/minigame_hidden2/Preview/";

}  // namespace

GMiniGameHidden2Scene::GMiniGameHidden2Scene(const CreationContext* context, BaseNode* parent, BaseNode* manager,
                                             bool mostDerived)
    : GMiniGameScene(context, parent, manager, false), hintPaths_(new GLevelPaths()) {
    // A 10 ms period drives onTimer, which steps the hint trail and refreshes the play time.
    setPeriod(kTimerMs);
    linkToParent(parent, mostDerived);
}

GMiniGameHidden2Scene::~GMiniGameHidden2Scene() = default;

void GMiniGameHidden2Scene::onLoaded() {
    GMiniGameScene::onLoaded();
    // Every binding is cleared first, so a node the scene lacks leaves its member null instead of
    // keeping an earlier binding.
    currentIndex_ = 0;
    findOrder_.clear();
    hintTrail_ = nullptr;
    foundNode_ = nullptr;
    playTimeText_ = targetTimeText_ = objCountText_ = nullptr;
    previewImage_ = nullptr;
    BaseNode* scene = childNamed(this, "Scene");
    if (BaseNode* game = childNamed(scene, "Game")) {
        if (BaseNode* background = childNamed(game, "BgObjects")) {
            hintTrail_ = nodeCast<GPathMovableNode>(childNamed(background, "HintTrailNode"));
            foundNode_ = nodeCast<SpawnerNode>(childNamed(background, "FoundNode"));
        }
        if (BaseNode* objects = childNamed(game, "HitObjects")) {
            // Every object once, in a uniformly random order.
            std::vector<BaseNode*> left;
            // findOrder_ holds the objects themselves; finding one hides it but never removes it
            // from this list.
            for (uint32_t i = 0; i < objects->getChildCount(); ++i) left.push_back(objects->getChild(i));
            while (!left.empty()) {
                // The pick is swapped with the last entry and popped. For A B C, a roll of 7 gives
                // 7 % 3 = 1, so B is taken and C moves into its slot, leaving A C.
                const size_t i = getRandomGenerator().nextMT() % left.size();
                findOrder_.push_back(left[i]);
                left[i] = left.back();
                left.pop_back();
            }
        }
    }
    if (BaseNode* ui = childNamed(scene, "UI")) {
        playTimeText_ = nodeCast<TextNode>(childNamed(ui, "TimeTarg"));
        targetTimeText_ = nodeCast<TextNode>(childNamed(ui, "TimeCurr"));
        objCountText_ = nodeCast<TextNode>(childNamed(ui, "ObjCount"));
        previewImage_ = nodeCast<SpriteNode>(childNamed(ui, "PrevewImage"));
        if (previewImage_) {
            previewImage_->setImageStretchX(2);
            previewImage_->setImageStretchY(2);
        }
    }
}

bool GMiniGameHidden2Scene::routeToChildren(int32_t mode, Event* event) {
    if (event && event->getTypeId() == EventId::LeftButtonDownEvent && handlesNow(event)) {
        const auto* click = static_cast<const MouseEvent*>(event);
        // The counted reference keeps the scene alive while pickItem runs, even if completing the
        // play takes it off the stack.
        CountedRef<BaseNode> keep = CountedRef<BaseNode>::share(this);
        pickItem(click->getX(), click->getY());
    } else if (event && event->getTypeId() == EventId::MouseMoveEvent) {
        const auto* move = static_cast<const MouseEvent*>(event);
        onMouseMove(move->getX(), move->getY());
    }
    // Clicks and moves still reach the controls after this scene has handled them.
    return GMiniGameScene::routeToChildren(mode, event);
}

bool GMiniGameHidden2Scene::onSceneActivated(SceneActivatedEvent* event) {
    if (GMiniGameScene::onSceneActivated(event)) return true;
    if (!event || event->getSecondScene() != this) return false;
    playMusic();
    // Each activation restarts the play from the first object in the order dealt at load; that
    // order is not reshuffled.
    currentIndex_ = 0;
    playTimeMs = 0;
    if (targetTimeText_) targetTimeText_->setText(formatMinutesSeconds(static_cast<uint32_t>(maxLevelTime)));
    if (objCountText_) objCountText_->setText(L"0");
    // The intro starts the play before the objects are counted: a play
    // without objects then completes as a play of its own.
    setPhase(Intro);
    // With activating true, an empty or used-up order only sets completionDue_, and onTimer
    // completes it on the next tick.
    showCurrentItem(true);
    return true;
}

bool GMiniGameHidden2Scene::onNodePressed(NodePressedEvent* event) {
    if (GMiniGameScene::onNodePressed(event)) return true;
    BaseNode* node = event ? event->getNode() : nullptr;
    if (!node) return false;
    if (node->getName() == makeNameId("MenuButton")) {
        closeScene(2, navBackFromName(), navBackToName());
        return true;
    }
    if (node->getName() == makeNameId("HintButton")) {
        playCue("HOHint");
        // A press while the trail is still walking only plays the cue; no second trail is started.
        if (getCurrentObject() && trailIdle()) startHint(getCurrentObject(), kButtonHintPasses);
        return true;
    }
    return false;
}

bool GMiniGameHidden2Scene::onTimer(uint32_t periodMs) {
    // When the base timer declines the tick, the trail, the time text and any pending completion
    // all wait.
    if (!GMiniGameScene::onTimer(periodMs)) return false;
    if (playTimeText_) playTimeText_->setText(formatMinutesSeconds(playTimeMs));
    if (hintTrail_) {
        hintTrail_->update(periodMs);
        // While the pointer rests on the current object, every tick that finds the trail idle
        // starts another pass, so the hint repeats for as long as the pointer stays.
        if (cursorOnCurrent_ && getCurrentObject() && trailIdle()) startHint(getCurrentObject(), kHoverHintPasses);
    }
    if (completionDue_) {
        completionDue_ = false;
        // The check stops a play that has already completed from completing again.
        if (!isPlayCompleted()) {
            score = expertScore;
            complete();
        }
    }
    return true;
}

void GMiniGameHidden2Scene::readExtraElement(XmlReader& reader) {
    const stringw& name = reader.getNodeName();
    if (name == L"ItemsToFind") {
        readItemsToFind(reader);
    } else if (name == L"HintPaths") {
        readHintPathsElement(reader, *hintPaths_);
    } else if (name == L"HintTrailVelocity") {
        hintTrailVelocity_ = reader.getAttributeValueAsFloat(L"Value", 0.0f);
        // A negative speed would walk the trail backwards off its path.
        if (!(hintTrailVelocity_ >= 0.0f) || std::isinf(hintTrailVelocity_)) {
            getLogger().log("HintTrailVelocity out of range; the trail stands still",
                            narrow(reader.getAttributeValue(L"Value")).c_str(), LOG_ERROR);
            hintTrailVelocity_ = 0.0f;
        }
    } else if (name == L"HintTrailPPS") {
        // A negative rate is logged and replaced with 0; 0 itself is accepted.
        hintTrailPps_ = reader.getAttributeValueAsInt(L"Value", 0);
        if (hintTrailPps_ < 0) {
            getLogger().log("HintTrailPPS out of range; the trail emits nothing",
                            narrow(reader.getAttributeValue(L"Value")).c_str(), LOG_ERROR);
            hintTrailPps_ = 0;
        }
    }
}

void GMiniGameHidden2Scene::readItemsToFind(XmlReader& reader) {
    // A later ItemsToFind element replaces the whole map. Items without a Name are skipped, and
    // when two items share a Name, the last one wins.
    itemsToFind_.clear();
    if (reader.finishEmptyElement()) return;
    const int32_t depth = reader.getDepth();
    while (reader.readInside(depth)) {
        if (reader.getNodeType() != irr::io::EXN_ELEMENT || reader.getNodeName() != L"Item") continue;
        const stringc name = narrow(reader.getAttributeValue(L"Name"));
        if (!name.empty()) itemsToFind_[makeNameId(name)] = narrow(reader.getAttributeValue(L"Filename"));
    }
}

BaseNode* GMiniGameHidden2Scene::getCurrentObject() const {
    // A null result means there is nothing left to ask for; callers use it to stop clicks and
    // hints.
    if (currentIndex_ < 0 || static_cast<size_t>(currentIndex_) >= findOrder_.size()) return nullptr;
    return findOrder_[currentIndex_].get();
}

stringc GMiniGameHidden2Scene::previewPath(BaseNode* object) const {
    stringc file;
    if (object) {
        auto entry = itemsToFind_.find(object->getName());
        if (entry != itemsToFind_.end()) file = entry->second;
    }
    // An object that has no entry still gets a path, made of just the folder and ".png".
    return stringc(kPreviewFolder) + file + ".png";
}

// Without a HintTrailNode this is always false, so no hint can ever start.
bool GMiniGameHidden2Scene::trailIdle() const { return hintTrail_ && !hintTrail_->isWalking(); }

void GMiniGameHidden2Scene::showCurrentItem(bool activating) {
    const size_t count = findOrder_.size();
    if (static_cast<size_t>(currentIndex_) >= count) {
        if (count == 0) {
            getLogger().log("The hidden-object game has no objects to find", "Scene/Game/HitObjects", LOG_ERROR);
        } else {
            // Nothing is left to ask for: the bar behind the results says so.
            if (objCountText_) objCountText_->setText(L"0");
            if (previewImage_) previewImage_->setVisible(false);
        }
        if (activating) {
            // Opening the results scene now would push a scene from inside
            // this scene's own activation; the next tick does it.
            completionDue_ = true;
        } else if (!isPlayCompleted()) {
            score = expertScore;
            complete();
        }
        return;
    }
    // The count includes the object being asked for: with 5 objects and currentIndex_ 2, it shows
    // "3".
    if (objCountText_) objCountText_->setText(widen(numberText(static_cast<int32_t>(count - currentIndex_))));
    if (previewImage_) {
        IContentManager* content = getContentManager();
        Content* loaded = content ? content->load(ContentType::AtlasTexture, previewPath(getCurrentObject()), true)
                                  : nullptr;
        previewImage_->setAtlasTexture(dynamic_cast<AtlasTextureContent*>(loaded));
        previewImage_->setVisible(true);
        // The reference that load returned is released once the sprite has been given the texture.
        if (loaded) loaded->release();
        // The transforms are updated first, so getBounds reflects the new texture before the pivot
        // is taken from it.
        previewImage_->updateAbsoluteTransform();
        previewImage_->updateAbsoluteColor();
        const vector3df& size = previewImage_->getBounds();
        // The pivot is the rounded centre: bounds of 101 by 40 give floor(51.0) = 51 and
        // floor(20.5) = 20.
        previewImage_->setPivotPoint(vector2df(std::floor(size.X * 0.5f + 0.5f), std::floor(size.Y * 0.5f + 0.5f)));
    }
    // Reset here so that hovering over the newly current object counts as a change in onMouseMove.
    cursorOnCurrent_ = false;
}

void GMiniGameHidden2Scene::onMouseMove(int32_t x, int32_t y) {
    BaseNode* current = getCurrentObject();
    if (!current) return;
    // An object that has left the scene is not under the cursor.
    const bool on = isNodeIn(current, this) &&
                    current->findNodeAt(vector2df(static_cast<float>(x), static_cast<float>(y))) != nullptr;
    // Only entering or leaving the object does anything here; onTimer repeats the hint while the
    // pointer stays.
    if (on == cursorOnCurrent_) return;
    if (on && trailIdle()) startHint(current, kHoverHintPasses);
    cursorOnCurrent_ = on;
}

void GMiniGameHidden2Scene::pickItem(int32_t x, int32_t y) {
    // Any phase before Caption ignores the click; this relies on the order of the phase values.
    if (phase < Caption) return;
    if (phase == Caption) {
        setPhase(Playing);
        return;
    }
    BaseNode* current = getCurrentObject();
    if (phase != Playing || !current) return;
    // The index advances without a find effect or cue, so the missing object is simply skipped.
    if (!isNodeIn(current, this)) {
        // The object has left the scene (an effect over it ended): nothing
        // is there to find, so the next one is asked for.
        ++currentIndex_;
        showCurrentItem(false);
        return;
    }
    // A click off the current object, even on another hidden object, does nothing and costs
    // nothing.
    if (!current->findNodeAt(vector2df(static_cast<float>(x), static_cast<float>(y)))) return;
    getLogger().log("Hidden object was found", nameOfId(current->getName()).c_str(), LOG_DEBUG);
    // The trail is stopped so it no longer points at an object that has now been found.
    if (hintTrail_) hintTrail_->stop();
    showFoundEffect(*this, foundNode_, *current);
    current->setVisible(false);
    ++currentIndex_;
    showCurrentItem(false);
    playCue("ObjFound");
}

void GMiniGameHidden2Scene::startHint(BaseNode* object, int32_t passes) {
    if (!hintTrail_ || !object) return;
    // If the object's name has no hint path, or hintWalkPoints fails, no trail starts at all.
    GLevelPath* path = hintPaths_->randomCarPath(object->getName());
    std::vector<vector2df> points;
    if (!path || !hintWalkPoints(*path, passes, nameOfId(object->getName()).c_str(), points)) return;
    if (auto* particles = nodeCast<ParticleSystemNode>(childNamed(hintTrail_, "Particles"))) {
        if (BaseEmitter* emitter = particles->getEmitter()) {
            const float pps = static_cast<float>(hintTrailPps_);
            // Equal minimum and maximum give a steady emission rate of hintTrailPps_ particles per
            // second.
            emitter->setPPSRange(vector2df(pps, pps));
        }
    }
    hintTrail_->setSpeed(hintTrailVelocity_);
    hintTrail_->start(points, makeNameId("HintFinished"), true, false);
}

}  // namespace game
