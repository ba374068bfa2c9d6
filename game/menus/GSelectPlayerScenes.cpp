/*
 * Two screens: the player list, which selects, deletes and confirms a player, and the name input,
 * which checks a typed name and adds a profile. Both read and change the shared profile store. The
 * list keeps knownPlayerCount_ across activations, so that on returning it can select the last row
 * when the count changed. Deleting goes through a yes/no message box, and deleteAsked_ ties its
 * answer to that question. trimmedPlayerName and playerNameProblem serve the input screen both
 * while typing and again right before creating. After a change, the sound settings follow the
 * selected row and the menus beneath greet the current player.
 */
#include "game/menus/GSelectPlayerScenes.h"
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/controls/EditNode.h"
#include "engine/controls/ListNode.h"
#include "engine/core/ControlNode.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Logger.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/EngineDevice.h"
#include "engine/visual/TextNode.h"
#include "game/common/GameServices.h"
#include "game/common/AchievementsTracker.h"
#include "game/common/NameText.h"
#include "game/common/ProfileNumbers.h"
#include "game/menus/GMainMenuScene.h"

namespace game {

using namespace engine;

namespace {

// Depth-1 lookup. A null parent gives null, so lookups can be chained without checks.
BaseNode* findDirect(BaseNode* parent, const char* name) {
    return parent ? parent->findChild(makeNameId(name), 1) : nullptr;
}

void enable(ControlNode* control, bool enabled) {
    if (control) control->setEnabled(enabled);
}

// False for a null event or a null node.
bool isPressOf(NodePressedEvent* event, const char* name) {
    return event && event->getNode() && event->getNode()->getName() == makeNameId(name);
}

bool isKeyUp(KeyUpEvent* event, int32_t key) { return event && event->getKey() == key; }

// The menus beneath greet whoever plays now, at once rather than when the
// list closes: the greeting must not name a player just deleted.
void greetCurrentPlayerBelow(SceneNode& scene) {
    // Walks every scene below, not only the next one, so a main menu further down is updated too.
    for (SceneNode* below = scene.getSceneBelow(); below; below = below->getSceneBelow()) {
        if (GMainMenuScene* menu = nodeCast<GMainMenuScene>(below)) menu->updateWelcomeText();
    }
}

// Without a player nothing else of the game can be reached: a screen that
// cannot make one ends the game once told.
ContentProblemEffect withoutPlayersTheGameCloses() {
    // The screen is only left while at least one profile exists.
    return getProfileStore().getProfileCount() == 0 ? ContentProblemEffect::GameCloses
                                                    : ContentProblemEffect::ScreenLeft;
}

}  // namespace

// Trims only spaces and tabs. Example: L"  Ann\t" (size 6) gives first 2, then end drops from 6 to
// 5, so subString(2, 3) is "Ann". An all-blank name ends with first equal to end, which gives an
// empty string.
stringw trimmedPlayerName(const stringw& name) {
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    uint32_t first = 0;
    uint32_t end = name.size();
    while (first < end && blank(name[first])) ++first;
    while (end > first && blank(name[end - 1])) --end;
    return name.subString(first, static_cast<int32_t>(end - first));
}

// Checks run in a fixed order: blank, control character, length, name taken. The first that fails
// is returned as a dictionary key, or null when none fails. A maxLength of 0 or below means no
// limit, and the length is counted after trimming.
const char* playerNameProblem(const stringw& typed, int32_t maxLength) {
    // " Anna " is Anna: the list and the greeting would show the two alike.
    const stringw name = trimmedPlayerName(typed);
    // Since the name is already trimmed, blank stays true only for an empty name.
    bool blank = true;
    bool control = false;
    for (uint32_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        if (c != L' ' && c != L'\t') blank = false;
        // A line break or another control character would show as nothing
        // in the lists and greetings.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) control = true;
    }
    if (blank) return "SelectPlayer_NameEmpty";
    if (control) return "SelectPlayer_NameInvalid";
    if (maxLength > 0 && name.size() > static_cast<uint32_t>(maxLength)) return "SelectPlayer_NameTooLong";
    if (getProfileStore().findProfile(name)) return "SelectPlayer_NameTaken";
    return nullptr;
}

namespace {
// Adapts the event map's generic Event to the typed handler. The dynamic_cast gives null for an
// event of another type, and the handler checks for null.
template <class E, bool (GSelectPlayerScene::*Handler)(E*)>
bool call(GSelectPlayerScene& scene, Event* event) {
    return (scene.*Handler)(dynamic_cast<E*>(event));
}
}  // namespace

// Built once, as a function-local static. It takes over the base's entries and adds only the
// list's selection change.
const EventMap<GSelectPlayerScene>& GSelectPlayerScene::getEventMap() {
    using S = GSelectPlayerScene;
    static const EventMap<GSelectPlayerScene> map(
        GBaseSceneNode::getEventMap(),
        {
            {EventId::ListSelectionChangedEvent, &call<ListSelectionChangedEvent, &S::onListSelectionChanged>},
        });
    return map;
}

GSelectPlayerScene::GSelectPlayerScene(const CreationContext* context, BaseNode* parent, BaseNode* manager,
                                       bool mostDerived)
    : GBaseSceneNode(context, parent, manager, false) {
    linkToParent(parent, mostDerived);
}

void GSelectPlayerScene::onLoaded() {
    BaseNode* scene = findDirect(this, "Scene");
    playersList_ = nodeCast<ListNode>(findDirect(scene, "PlayersList"));
    okButton_ = nodeCast<ControlNode>(findDirect(scene, "OkButton"));
    newPlayerButton_ = nodeCast<ControlNode>(findDirect(scene, "NewPlayerButton"));
    deletePlayerButton_ = nodeCast<ControlNode>(findDirect(scene, "DeletePlayerButton"));
}

// kMaxPlayers caps new players. OK and Delete need at least one profile.
void GSelectPlayerScene::updateButtons() {
    const uint32_t count = getProfileStore().getProfileCount();
    enable(okButton_, count > 0);
    enable(newPlayerButton_, count < kMaxPlayers);
    enable(deletePlayerButton_, count > 0);
}

// A forward activation selects the current player. A return selects the last row only when the
// count differs from knownPlayerCount_. Example: known 2, now 3, so row 2 is selected.
bool GSelectPlayerScene::onSceneActivated(SceneActivatedEvent* event) {
    GBaseSceneNode::onSceneActivated(event);
    if (!event) return false;
    const uint32_t count = getProfileStore().getProfileCount();
    if (event->getSecondScene() == this) {
        if (event->isForward()) {
            fillList(true);
        } else {
            fillList(false);
            if (playersList_) {
                if (count != knownPlayerCount_ && count > 0)
                    playersList_->selectItem(static_cast<int32_t>(count) - 1, true);
                playersList_->setFocused(true);
            }
        }
        knownPlayerCount_ = count;
        updateButtons();
        hearSelected();
        return true;
    }
    // When another scene covers this one, the count is recorded so that the return can tell
    // whether it changed.
    if (event->getFirstScene() == this) {
        knownPlayerCount_ = count;
        return true;
    }
    return false;
}

// The first element's Text node sets the width for every row. With no elements, the row is null.
void GSelectPlayerScene::fillList(bool selectCurrent) {
    if (!playersList_) return;
    ProfileStore& store = getProfileStore();
    playersList_->setItemCount(static_cast<int32_t>(store.getProfileCount()));
    // Every row is cut to the width of its text box, which keeps clear of
    // the scroll bar beside it.
    BaseNode* element = playersList_->getElementCount() > 0 ? playersList_->getElement(0) : nullptr;
    TextNode* row = nodeCast<TextNode>(findDirect(element, "Text"));
    for (uint32_t i = 0; i < store.getProfileCount(); ++i) {
        ProfileParameters* player = store.getProfile(i);
        playersList_->setItemText(static_cast<int32_t>(i), 0, fittedName(player ? player->getPlayerName() : stringw(), row));
        if (selectCurrent && player && player == store.getCurrentProfile())
            playersList_->selectItem(static_cast<int32_t>(i), true);
    }
    // Refreshes the shown rows once, after all texts and the selection are set.
    playersList_->updateElements();
}

bool GSelectPlayerScene::onListSelectionChanged(ListSelectionChangedEvent* event) {
    if (!event || event->getNode() != playersList_.get()) return false;
    hearSelected();
    return true;
}

// Passes null when nothing is selected or the list is unbound.
void GSelectPlayerScene::hearSelected() {
    if (!gameServices()) return;
    const int32_t index = playersList_ ? playersList_->getSelectedItem() : -1;
    ProfileStore& store = getProfileStore();
    ProfileParameters* player = index >= 0 ? store.getProfile(static_cast<uint32_t>(index)) : nullptr;
    gameServices()->applyPlayerSoundSettings(player);
}

// With no list, row 0 is chosen. A row out of range gives false, which Escape uses to offer
// quitting. The order is select, save, sound, progress, greeting, and then close.
bool GSelectPlayerScene::confirm() {
    ProfileStore& store = getProfileStore();
    const int32_t index = playersList_ ? playersList_->getSelectedItem() : 0;
    if (index < 0 || static_cast<uint32_t>(index) >= store.getProfileCount()) return false;
    store.selectProfile(static_cast<uint32_t>(index));
    ProfileParameters* player = store.getCurrentProfile();
    if (!player) return false;
    store.savePlayerProfiles();
    if (gameServices()) {
        gameServices()->applySoundSettings();
        loadPlayerProgress(player, gameServices()->getAchievementsTracker());
    }
    greetCurrentPlayerBelow(*this);
    closeScene(0, kNoName, makeNameId("NavBackToSlide"));
    return true;
}

// Falls back to the bare key when there is no player, no dictionary or no question key. The
// wording for the current player is used only when the dictionary has it.
stringw GSelectPlayerScene::deleteQuestion() const {
    const int32_t index = playersList_ ? playersList_->getSelectedItem() : -1;
    ProfileParameters* player = index >= 0 ? getProfileStore().getProfile(static_cast<uint32_t>(index)) : nullptr;
    EngineDevice* engine = getEngine();
    Dictionary* dictionary = engine ? engine->getDictionary() : nullptr;
    if (!player || !dictionary || !dictionary->hasKey("SelectPlayer_WantDelete")) return L"%SelectPlayer_WantDelete%";
    // Deleting the one who plays leaves nobody playing: the question says so.
    const char* key = player == getProfileStore().getCurrentProfile() && dictionary->hasKey("SelectPlayer_WantDeleteCurrent")
                          ? "SelectPlayer_WantDeleteCurrent"
                          : "SelectPlayer_WantDelete";
    return dictionary->format(key, typedText(player->getPlayerName()));
}

// The same index stays selected, or the last row when the deleted one was last. Example: 3
// players, delete row 2, count 2, so row 1 is selected.
void GSelectPlayerScene::deleteSelected() {
    ProfileStore& store = getProfileStore();
    if (playersList_) {
        const int32_t index = playersList_->getSelectedItem();
        if (index >= 0 && static_cast<uint32_t>(index) < store.getProfileCount()) {
            store.removeProfile(static_cast<uint32_t>(index));
            store.savePlayerProfiles();
            fillList(false);
            const int32_t count = static_cast<int32_t>(store.getProfileCount());
            if (count > 0) playersList_->selectItem(index < count ? index : count - 1, true);
        }
    }
    updateButtons();
    // The next player can take the deleted one's row without a selection
    // change; and with nobody left, the defaults.
    hearSelected();
    greetCurrentPlayerBelow(*this);
}

// The base's result is ignored. Each of the four names counts as handled, even when confirm fails.
bool GSelectPlayerScene::onNodePressed(NodePressedEvent* event) {
    GBaseSceneNode::onNodePressed(event);
    if (isPressOf(event, "OkButton")) {
        confirm();
    } else if (isPressOf(event, "NewPlayerButton")) {
        openSceneOrLog(*this, "scenes/SelectPlayerInputNameScene.oscn", true, navFromName(), navToName());
    } else if (isPressOf(event, "QuitButton")) {
        openQuitConfirmation(*this);
    } else if (isPressOf(event, "DeletePlayerButton")) {
        array<stringw> buttons;
        buttons.push_back(L"%Yes%");
        buttons.push_back(L"%No%");
        // deleteAsked_ is set only if the box was actually shown.
        deleteAsked_ = showMessageBox(makeNameId("MessageBox2Buttons"), buttons, stringw(), deleteQuestion()) != nullptr;
    } else {
        return false;
    }
    return true;
}

// The flag is cleared on every result, so only one answer per question can delete. Result 0 is the
// first button, Yes.
bool GSelectPlayerScene::onMessageBoxResult(MessageBoxResultEvent* event) {
    GBaseSceneNode::onMessageBoxResult(event);
    const bool asked = deleteAsked_;
    deleteAsked_ = false;
    if (asked && event && event->getResult() == 0) deleteSelected();
    return true;
}

bool GSelectPlayerScene::onEvent32(KeyUpEvent* event) {
    if (GBaseSceneNode::onEvent32(event)) return true;
    // Enter confirms even while the OK button is disabled, since confirm checks the row itself.
    if (isKeyUp(event, KeyCode::Enter)) {
        confirm();
        return true;
    }
    if (!isKeyUp(event, KeyCode::Escape)) return false;
    // With nobody to go back as (no players yet, as on a first start), Esc
    // would leave the player stuck here: it asks whether to leave the game.
    if (!confirm()) openQuitConfirmation(*this);
    return true;
}

GSelectPlayerInputNameScene::GSelectPlayerInputNameScene(const CreationContext* context, BaseNode* parent,
                                                         BaseNode* manager, bool mostDerived)
    : GBaseSceneNode(context, parent, manager, false) {
    linkToParent(parent, mostDerived);
}

void GSelectPlayerInputNameScene::onLoaded() {
    BaseNode* scene = findDirect(this, "Scene");
    nameEdit_ = nodeCast<EditNode>(findDirect(scene, "NameEdit"));
    okButton_ = nodeCast<ControlNode>(findDirect(scene, "OkButton"));
    hintText_ = nodeCast<TextNode>(findDirect(scene, "HintText"));
}

// OK is enabled only when playerNameProblem finds nothing. The hint then prefers a refused letter,
// and a character past the limit wins over both, since it is assigned last.
void GSelectPlayerInputNameScene::checkName() {
    const stringw name = nameEdit_ ? nameEdit_->getText() : stringw();
    const char* problem = playerNameProblem(name, nameEdit_ ? nameEdit_->getMaxTextLength() : 0);
    enable(okButton_, !problem);
    if (!hintText_) return;
    // A letter the field just refused is told first: nothing appeared for
    // the key, and the player must know why.
    const bool unshown = nameEdit_ && nameEdit_->getRefusedCharacter() != 0;
    const bool pastLimit = nameEdit_ && nameEdit_->getCharacterPastLimit() != 0;
    if (unshown) problem = "SelectPlayer_NameLetter";
    if (pastLimit) problem = "SelectPlayer_NameFull";
    // An empty field needs no complaint before the player has typed.
    EngineDevice* engine = getEngine();
    Dictionary* dictionary = engine ? engine->getDictionary() : nullptr;
    // Example: an empty field with nothing refused has the problem NameEmpty, but told is false,
    // so the hint is cleared.
    const bool told = problem && (unshown || pastLimit || !name.empty()) && dictionary;
    // The maximum length is passed to every hint's format, so any message can name it.
    const stringw limit(nameEdit_ ? nameEdit_->getMaxTextLength() : 0);
    hintText_->setText(told ? dictionary->format(problem, limit) : stringw());
}

bool GSelectPlayerInputNameScene::onSceneActivated(SceneActivatedEvent* event) {
    GBaseSceneNode::onSceneActivated(event);
    if (!event || event->getSecondScene() != this) return false;
    if (nameEdit_) {
        // Cleared on every activation, so a screen opened again starts empty.
        nameEdit_->setText(stringw());
        // The player types the name at once, without clicking the field first.
        nameEdit_->setFocused(true);
    }
    checkName();
    return true;
}

// Every change rechecks the name. False lets the event go on up the tree.
bool GSelectPlayerInputNameScene::onValueChanged(ValueChangedEvent* event) {
    GBaseSceneNode::onValueChanged(event);
    checkName();
    return false;
}

// The name is checked again right before adding. On any failure the scene stays open, and on
// success it closes.
bool GSelectPlayerInputNameScene::createPlayer() {
    const stringw name = trimmedPlayerName(nameEdit_ ? nameEdit_->getText() : stringw());
    if (playerNameProblem(name, nameEdit_ ? nameEdit_->getMaxTextLength() : 0)) {
        checkName();
        return false;
    }
    ProfileStore& store = getProfileStore();
    if (!store.addProfile(name)) return false;
    store.savePlayerProfiles(SaveKind::Progress);
    if (gameServices()) gameServices()->applyPlayerSoundSettings(store.findProfile(name));
    closeScene(0, navBackFromName(), navBackToName());
    return true;
}

bool GSelectPlayerInputNameScene::onNodePressed(NodePressedEvent* event) {
    GBaseSceneNode::onNodePressed(event);
    if (isPressOf(event, "OkButton")) {
        createPlayer();
    } else if (isPressOf(event, "CancelButton")) {
        closeScene(0, navBackFromName(), navBackToName());
    } else {
        return false;
    }
    return true;
}

bool GSelectPlayerInputNameScene::onEvent32(KeyUpEvent* event) {
    if (GBaseSceneNode::onEvent32(event)) return true;
    if (isKeyUp(event, KeyCode::Escape)) {
        closeScene(0, navBackFromName(), navBackToName());
        return true;
    }
    if (isKeyUp(event, KeyCode::Enter)) {
        // Creates only while OK is enabled, that is, while the last check passed. The key counts
        // as handled either way.
        if (okButton_ && okButton_->isEnabled()) createPlayer();
        return true;
    }
    return false;
}

// The list and OK are the controls this screen needs to go on.
std::vector<const char*> GSelectPlayerScene::controlsToGoOn() const { return {"PlayersList", "OkButton"}; }

// Without a chosen player the main menu asks for one again as soon as it is
// revealed: the list that cannot choose one ends the game once told.
ContentProblemEffect GSelectPlayerScene::lostControlsEffect() const {
    return getProfileStore().getCurrentProfile() ? ContentProblemEffect::ScreenLeft : ContentProblemEffect::GameCloses;
}

std::vector<const char*> GSelectPlayerInputNameScene::controlsToGoOn() const { return {"NameEdit", "OkButton"}; }

// Losing the controls here ends the game only when no profile exists.
ContentProblemEffect GSelectPlayerInputNameScene::lostControlsEffect() const { return withoutPlayersTheGameCloses(); }

}  // namespace game
