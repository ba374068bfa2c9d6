/*
 * Binds the options screen's two sliders and four on/off buttons, shows the stored choices each
 * time the scene comes to the top, and turns every press or slider move into a profile write, a
 * save and an outward effect. Every outward effect goes through outlet_, which can be swapped with
 * setOutlet. The on/off state of a toggle lives only in its button's template: isShownOn reads it
 * back, so a toggle flips what is shown, not what is stored. Volumes and sound switches go to the
 * current player's profile; full screen and pointer go to the common profile.
 */
#include "game/menus/GOptionsScene.h"
#include "engine/audio/SoundManager.h"
#include "engine/content/ProfileStore.h"
#include "engine/controls/ButtonNode.h"
#include "engine/controls/SliderNode.h"
#include "engine/core/ContentType.h"
#include "engine/core/IContentManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Logger.h"
#include "engine/platform/CursorControl.h"
#include "engine/platform/EngineDevice.h"
#include "engine/platform/Image.h"
#include "game/common/GameServices.h"

namespace game {

using namespace engine;

namespace {

// The node type that close() checks with isOfType to tell whether the scene below is the main
// menu.
constexpr int32_t kMainMenuSceneType = 1103;
// The two templates double as the toggle state: a button wearing kOnTemplate counts as on in
// isShownOn, and any other template counts as off.
const char* const kOnTemplate = "Options_OnOffButtonGreen";
const char* const kOffTemplate = "Options_OnOffButtonRed";

// Looks only among the direct children (depth 1). A null parent, a missing child or a child of
// another kind all give null, so every bound field may be null and each user checks it.
template <class T>
T* bind(BaseNode* parent, const char* name) {
    return parent ? nodeCast<T>(parent->findChild(makeNameId(name), 1)) : nullptr;
}

void saveProfile(ProfileParameters* profile) {
    if (profile) profile->save();
}

}  // namespace

// ---- What the options change outside the profile ----------------------------------

void OptionsOutlet::applySoundSettings() {
    if (gameServices()) gameServices()->applySoundSettings();
}

void OptionsOutlet::playCue(const char* cue, bool onlyIfNotPlaying) {
    if (SoundManager* sounds = getCurrentSoundManager()) sounds->playCue(makeNameId(cue), onlyIfNotPlaying, 0);
}

// Gives false both when there are no game services and when the switch fails, so toggleFullscreen
// leaves the button and the profile alone in either case.
bool OptionsOutlet::applyFullScreen(bool fullscreen) {
    return gameServices() && gameServices()->setFullScreen(fullscreen);
}

// With the system pointer, the image is cleared by passing null. Otherwise the game's picture is
// loaded and set with offsets 2, 2. Without a pointer control or a content manager, nothing
// changes.
void OptionsOutlet::applyCursor(bool windowsCursor, IContentManager* content) {
    EngineDevice* engine = getEngine();
    CursorControl* cursor = engine ? engine->getCursorControl() : nullptr;
    if (!cursor) return;
    if (windowsCursor) {
        cursor->setCursorImage(nullptr, 0, 0);
        return;
    }
    if (!content) return;
    // The dynamic_cast rejects loaded content that is not an Image, as well as a failed load.
    CountedRef<Content> loaded(content->load(ContentType::Image, "scenes/images/Cursor.png", false));
    // Without the picture the pointer keeps the shape it has.
    if (Image* image = dynamic_cast<Image*>(loaded.get())) cursor->setCursorImage(image, 2, 2);
}

// ---- The scene ----------------------------------------------------------------------

GOptionsScene::GOptionsScene(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived)
    : GBaseSceneNode(context, parent, manager, false), outlet_(new OptionsOutlet()) {
    linkToParent(parent, mostDerived);
}

GOptionsScene::~GOptionsScene() = default;

// A null outlet is replaced by a fresh default one, so outlet_ is never null and the scene calls
// it without checks.
void GOptionsScene::setOutlet(std::unique_ptr<OptionsOutlet> outlet) {
    outlet_ = outlet ? std::move(outlet) : std::unique_ptr<OptionsOutlet>(new OptionsOutlet());
}

// Each call reassigns all six fields. If "Scene" is missing, every one becomes null.
void GOptionsScene::onLoaded() {
    BaseNode* scene = findChild(makeNameId("Scene"), 1);
    soundSlider_ = bind<SliderNode>(scene, "SoundSlider");
    musicSlider_ = bind<SliderNode>(scene, "MusicSlider");
    muteSoundButton_ = bind<ButtonNode>(scene, "MuteSoundButton");
    muteMusicButton_ = bind<ButtonNode>(scene, "MuteMusicButton");
    fullscreenButton_ = bind<ButtonNode>(scene, "FullscreenButton");
    cursorButton_ = bind<ButtonNode>(scene, "CursorButton");
}

// Template and label change together. A null button is ignored.
void GOptionsScene::showOnOff(ButtonNode* button, bool on) {
    if (!button) return;
    button->setTemplateName(makeNameId(on ? kOnTemplate : kOffTemplate));
    button->setText(on ? L"%Options_On%" : L"%Options_Off%");
}

// A null button reads as off.
bool GOptionsScene::isShownOn(const ButtonNode* button) {
    return button && button->getTemplateName() == makeNameId(kOnTemplate);
}

void GOptionsScene::applyCursor(bool windowsCursor) { outlet_->applyCursor(windowsCursor, getContentManager()); }

bool GOptionsScene::onSceneActivated(SceneActivatedEvent* event) {
    GBaseSceneNode::onSceneActivated(event);
    // The base handler sees every activation, but only the one that brings this scene to the top
    // refreshes the controls.
    if (!event || event->getSecondScene() != this) return false;
    ProfileStore& store = getProfileStore();
    if (ProfileParameters* common = store.getCommonProfile()) {
        showOnOff(fullscreenButton_, common->getBool("FullScreen"));
        showOnOff(cursorButton_, common->getBool("WindowsCursor"));
    }
    if (ProfileParameters* player = store.getCurrentProfile()) {
        // A volume outside the slider's range (a hand-edited profile) is
        // shown clamped and stored clamped, so the sound never runs louder
        // than the slider says.
        bool corrected = false;
        const auto show = [&](SliderNode* slider, const char* key) {
            if (!slider) return;
            // Example: a stored 1.5 on a slider that ends at 1 is set, reads back 1, and 1 is
            // written to the profile with corrected set.
            const float stored = player->getFloat(key);
            slider->setValue(stored);
            if (slider->getValue() != stored) {
                player->setFloat(key, slider->getValue());
                corrected = true;
            }
        };
        show(soundSlider_, "SoundVolume");
        show(musicSlider_, "MusicVolume");
        showOnOff(muteSoundButton_, player->getBool("SoundOn"));
        showOnOff(muteMusicButton_, player->getBool("MusicOn"));
        // The save and the sound update run once after both sliders are read, not once per slider.
        if (corrected) {
            getLogger().log("Options: a stored volume was out of range and is clamped", LOG_INFO);
            saveProfile(player);
            outlet_->applySoundSettings();
        }
    }
    return true;
}

void GOptionsScene::close() {
    SceneNode* below = getSceneBelow();
    if (below && below->isOfType(kMainMenuSceneType))
        closeScene(0, makeNameId("NavBackFromSlide"), makeNameId("NavBackToSlide"));
    else
        closeScene(0, navBackFromName(), navBackToName());
}

// The new state is the opposite of what the button shows. The button flips even without a current
// player, but then nothing is stored or applied.
void GOptionsScene::toggleSound(bool music) {
    ButtonNode* button = music ? muteMusicButton_ : muteSoundButton_;
    const bool on = !isShownOn(button);
    showOnOff(button, on);
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    if (!player) return;
    player->setBool(music ? "MusicOn" : "SoundOn", on);
    saveProfile(player);
    outlet_->applySoundSettings();
    // The player hears that the sound is back.
    if (!music && on) outlet_->playCue("ButtonClick", false);
}

// Unlike the other toggles, this one asks the outlet first and changes the button and the profile
// only after the switch succeeds.
void GOptionsScene::toggleFullscreen() {
    const bool fullscreen = !isShownOn(fullscreenButton_);
    if (!outlet_->applyFullScreen(fullscreen)) {
        // The display stays as it was, and so do the button and the profile.
        getLogger().log("Options: could not switch the display", fullscreen ? "full screen" : "window", LOG_ERROR);
        return;
    }
    showOnOff(fullscreenButton_, fullscreen);
    ProfileParameters* common = getProfileStore().getCommonProfile();
    if (common) {
        common->setBool("FullScreen", fullscreen);
        saveProfile(common);
    }
    // Going back to a window re-applies the pointer choice from the common profile. Without a
    // common profile, the game's own picture is chosen.
    if (!fullscreen) applyCursor(common && common->getBool("WindowsCursor"));
}

// The pointer is applied at once, even when there is no common profile to store the choice in.
void GOptionsScene::toggleCursor() {
    const bool windowsCursor = !isShownOn(cursorButton_);
    showOnOff(cursorButton_, windowsCursor);
    applyCursor(windowsCursor);
    if (ProfileParameters* common = getProfileStore().getCommonProfile()) {
        common->setBool("WindowsCursor", windowsCursor);
        saveProfile(common);
    }
}

// BackButton is matched by name, and the toggles by identity with the bound fields. A toggle that
// failed to bind is therefore never matched.
bool GOptionsScene::onNodePressed(NodePressedEvent* event) {
    if (GBaseSceneNode::onNodePressed(event)) return true;
    BaseNode* node = event ? event->getNode() : nullptr;
    if (!node) return false;
    if (node->getName() == makeNameId("BackButton")) {
        close();
        return true;
    }
    // The toggles leave the press unhandled, so that it goes on up the tree.
    if (node == muteSoundButton_) {
        toggleSound(false);
    } else if (node == muteMusicButton_) {
        toggleSound(true);
    } else if (node == fullscreenButton_) {
        toggleFullscreen();
    } else if (node == cursorButton_) {
        toggleCursor();
    }
    return false;
}

// The slider is never null here, since the caller matched the event's node against it.
void GOptionsScene::volumeChanged(SliderNode* slider, const char* key, bool sample) {
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    if (!player) return;
    player->setFloat(key, slider->getValue());
    saveProfile(player);
    outlet_->applySoundSettings();
    // A sample of the new volume while dragging, never restarted over itself.
    if (sample) outlet_->playCue("SoundVolumeChange", true);
}

// Always gives false, so the change goes on up the tree. Only the sound slider plays a sample.
bool GOptionsScene::onValueChanged(ValueChangedEvent* event) {
    GBaseSceneNode::onValueChanged(event);
    BaseNode* node = event ? event->getNode() : nullptr;
    if (!node) return false;
    if (node == soundSlider_)
        volumeChanged(soundSlider_, "SoundVolume", true);
    else if (node == musicSlider_)
        volumeChanged(musicSlider_, "MusicVolume", false);
    return false;
}

bool GOptionsScene::onEvent32(KeyUpEvent* event) {
    if (GBaseSceneNode::onEvent32(event)) return true;
    // Escape and Enter both close, since there is nothing to confirm.
    if (!event || (event->getKey() != KeyCode::Escape && event->getKey() != KeyCode::Enter)) return false;
    close();
    return true;
}

// goOnWithoutLostControls does the same as BackButton.
std::vector<const char*> GOptionsScene::controlsToGoOn() const { return {"BackButton"}; }

void GOptionsScene::goOnWithoutLostControls() { close(); }

}  // namespace game
