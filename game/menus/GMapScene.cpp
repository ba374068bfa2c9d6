/*
 * Implements the map scene. onLoaded binds the location buttons in child order, the Play button
 * and the level hint nodes. Each activation clamps and stores the profile's LevelIndex, selects
 * that button and rebuilds levels_, which holds one MapLevelInfo per button with the same index:
 * completion, time, medal and required upgrades. The tutorial choice, button looks, hints and
 * Play's state all read levels_, so rebuildLevelInfo runs before them. Presses select locations,
 * start levels through the loading scene or open the shop. A shop that fails to load sets
 * shopAvailable_ false until the next activation, which makes Play live on every location.
 */
#include "game/menus/GMapScene.h"
#include "engine/audio/SoundManager.h"
#include "engine/content/Dictionary.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/ControlNode.h"
#include "engine/core/IContentManager.h"
#include "engine/core/KeyCodes.h"
#include "engine/core/Logger.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/TextConvert.h"
#include "engine/core/TextRoutines.h"
#include "engine/io/FileSystem.h"
#include "engine/platform/EngineDevice.h"
#include "engine/visual/AtlasTexture.h"
#include "engine/visual/SpriteNode.h"
#include "engine/visual/TextNode.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/ContentType.h"
#include "engine/core/SceneFile.h"
#include "game/common/GameServices.h"
#include "game/common/PlaceContent.h"
#include "game/common/ProfileNumbers.h"
#include "game/config/ConfigReading.h"
#include "game/config/LevelScores.h"
#include "game/config/UpgradesConfiguration.h"
#include "game/flow/GLoadingLevelScene.h"
#include "game/menus/GMapLocationButton.h"
#include "game/tutorial/GTutorial.h"

#include <algorithm>
#include <string>

namespace game {

using namespace engine;

namespace {

constexpr int32_t kShopSceneType = 1117;
constexpr int32_t kComicsSceneType = 1127;
constexpr int32_t kKeyU = 85;
const char* const kLoadingScene = "scenes/LoadingLevelScene.oscn";
const char* const kNoticeTemplate = "MessageBox1Button";

bool isMiniGameLocation(int32_t index) { return index == 7 || index == 15 || index == 23 || index == 31; }

// The location's score record; false when the table lacks it (lost with a
// damaged file), whose defaults are no figures of the game.
bool scoreOf(const stringc& levelName, GLevelScore& score) {
    LevelScores* scores = gameServices() ? gameServices()->getLevelScores() : nullptr;
    // Looked up without adding.
    if (!scores || !scores->has(levelName)) return false;
    score = scores->find(levelName);
    return true;
}

// A medal needs the record's targets: without them the location has none.
int32_t rankOf(const array<int32_t>& scores, int32_t index, const stringc& levelName) {
    GLevelScore level;
    if (!scoreOf(levelName, level)) return NoMedal;
    // A profile "Scores" list shorter than the map gives no medal to the locations past its end.
    if (index < 0 || static_cast<uint32_t>(index) >= scores.size()) return NoMedal;
    return medalFor(scores[index], level);
}

// The index of the last finished location; a value below -1 means none.
int32_t maxUnlockedOf(ProfileParameters* player) {
    // Example: a stored -5 becomes -1, so only location 0 is open. With no player the result is 0,
    // which counts location 0 as finished and opens 0 and 1.
    return player ? std::max(player->getInt("MaxUnlockedLevelIndex"), -1) : 0;
}

// A location is open when it is finished or follows the last finished one;
// the sum is taken wide so that a huge stored index cannot wrap round.
bool isOpen(int32_t index, int32_t maxUnlocked) {
    // Example: maxUnlocked 2 opens indexes 0 to 3. With maxUnlocked at the int32 maximum, the
    // widened sum does not wrap negative.
    return static_cast<int64_t>(index) <= static_cast<int64_t>(maxUnlocked) + 1;
}

BaseNode* nodeOf(NodeTargetOriginEvent* event) {
    if (!event) return nullptr;
    // Hover events may carry only an origin, which is then used as the node.
    return event->getNode() ? event->getNode() : event->getOrigin();
}

template <class T>
T* childOf(BaseNode* parent, const char* name) {
    return parent ? nodeCast<T>(parent->findChild(makeNameId(name), 1)) : nullptr;
}

void setImage(BaseNode* hint, const char* name, const stringc& path, IContentManager* content) {
    SpriteNode* sprite = childOf<SpriteNode>(hint, name);
    if (!sprite) return;
    CountedRef<AtlasTextureContent> image(loadAtlasTexture(content, path, true));
    sprite->setAtlasTexture(image.get());
}

void setText(BaseNode* hint, const char* name, const stringw& text) {
    if (TextNode* node = childOf<TextNode>(hint, name)) node->setText(text);
}

}  // namespace

GMapScene::GMapScene(const CreationContext* context, BaseNode* parent, BaseNode* manager, bool mostDerived)
    : GBaseSceneNode(context, parent, manager, false) {
    linkToParent(parent, mostDerived);
}

GMapScene::~GMapScene() { dropTutorial(); }

void GMapScene::onLoaded() {
    locationButtons_.clear();
    selected_ = nullptr;
    playButton_ = nullptr;
    // Every hint slot is cleared first, so a hint missing from the scene stays null rather than
    // keeping an old node.
    for (HeldNode<BaseNode>& hint : levelHints_) hint = nullptr;
    scene_ = findChild(makeNameId("Scene"), 1);
    if (!scene_) return;
    if (BaseNode* buttons = scene_->findChild(makeNameId("LocationButtons"), 1)) {
        const array<BaseNode*>& children = buttons->getChildren();
        for (uint32_t i = 0; i < children.size(); ++i) {
            // Only direct children of the GMapLocationButton type are kept, in child order. That
            // order is the location index used by the profile lists and by levels_.
            if (auto* button = nodeCast<GMapLocationButton>(children[i])) locationButtons_.push_back(button);
        }
    }
    playButton_ = nodeCast<ControlNode>(scene_->findChild(makeNameId("PlayButton"), 1));
    for (int32_t i = 0; i < kHintCount; ++i) {
        // Example: i 0 looks for "LevelHint1Node", i 1 for "LevelHint2Node".
        const std::string name = "LevelHint" + std::to_string(i + 1) + "Node";
        levelHints_[i] = scene_->findChild(makeNameId(name.c_str()), 1);
    }
}

int32_t GMapScene::indexOf(const BaseNode* node) const {
    for (size_t i = 0; i < locationButtons_.size(); ++i) {
        if (locationButtons_[i] == node) return static_cast<int32_t>(i);
    }
    return -1;
}

// ---- Activation and tutorials -------------------------------------------------

bool GMapScene::onSceneActivated(SceneActivatedEvent* event) {
    GBaseSceneNode::onSceneActivated(event);
    if (!event || event->getSecondScene() != this) return false;
    if (IContentManager* content = getContentManager()) content->removeUnused();
    if (SoundManager* sounds = getCurrentSoundManager()) sounds->playCue(makeNameId("MenuMusic"), true, 0);

    // Decided once per activation; openShop can lower it afterwards.
    shopAvailable_ = shopCanBeShown();

    ProfileParameters* player = getProfileStore().getCurrentProfile();
    const int32_t storedIndex = player ? player->getInt("LevelIndex") : 0;
    int32_t levelIndex = storedIndex;
    const int32_t count = static_cast<int32_t>(locationButtons_.size());
    if (GameServices* services = gameServices()) services->setMapLocationCount(count);
    // Example: 8 locations, stored index 12 and maxUnlocked 2. The index is clamped to 7, then,
    // not being open, replaced by 3.
    if (count > 0 && levelIndex >= count) levelIndex = count - 1;
    // A stored index past the open locations (a damaged profile, or one past
    // the last location on a map that has fewer) would select a locked
    // location whose Play does nothing: the newest open one is selected.
    if (player && !isOpen(levelIndex, maxUnlockedOf(player))) levelIndex = maxUnlockedOf(player) + 1;
    // A negative stored index would leave nothing selected and Play dead.
    if (levelIndex < 0) levelIndex = 0;
    // The level played next is the one selected here: its end must find this
    // index, not one past the last location (after the last one was won).
    if (player && count > 0 && levelIndex != storedIndex) {
        // Written and saved only when the clamping changed the stored value.
        player->setInt("LevelIndex", levelIndex);
        getProfileStore().savePlayerProfiles();
    }

    selected_ = nullptr;
    float phase = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        GMapLocationButton* button = locationButtons_[i];
        if (i == levelIndex) {
            selected_ = button;
            button->setSelected(true);
            // LevelName follows the selected button, so the profile names the same level that
            // LevelIndex points at.
            if (player) player->setString("LevelName", button->getAssociatedLevelName());
        } else {
            button->setSelected(false);
        }
        button->startWave(phase);
        phase += 0.2f;
        // The phases run 0, 0.2, 0.4, 0.6, 0.8 and then wrap to 0. The 0.999 bound catches five
        // float additions of 0.2 landing just below 1.
        if (phase >= 0.999f) phase = 0.0f;
    }

    // The medals are known before the tutorial is chosen: its words
    // depend on them.
    rebuildLevelInfo();
    // A tutorial from an earlier activation is dropped before a new one may be loaded.
    dropTutorial();
    // The scene that was covered decides whether the second tutorial may show: it does not after
    // the shop.
    loadTutorial(event->getFirstScene());

    refreshLocationButtons();
    // Passing null hides every hint until a location is hovered.
    showLevelHint(nullptr);
    if (playButton_) playButton_->setEnabled(isPlayLive(levelIndex));
    return true;
}

void GMapScene::loadTutorial(BaseNode* previous) {
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    if (!player || !player->getBool("ShowTutorialOn")) return;
    const int32_t maxUnlocked = player->getInt("MaxUnlockedLevelIndex");
    const char* file = nullptr;
    // maxUnlocked 0 means only the first location is finished. The second tutorial needs exactly
    // three, indexes 0 to 2.
    if (maxUnlocked == 0 && player->getBool("ShowTutorialMap1")) {
        file = "scenes/MapTutorial1.xml";
        tutorialKey_ = "ShowTutorialMap1";
    } else if (maxUnlocked == 2 && !(previous && previous->isOfType(kShopSceneType)) &&
               player->getBool("ShowTutorialMap2")) {
        // No medal to raise when the three places done are all gold.
        const bool allGold =
            levels_.size() >= 3 && std::all_of(levels_.begin(), levels_.begin() + 3,
                                               [](const MapLevelInfo& info) { return info.rank == GoldMedal; });
        file = allGold ? "scenes/MapTutorial2Gold.xml" : "scenes/MapTutorial2.xml";
        // The profile key is remembered so that it can be cleared once the tutorial has run and
        // the map is covered.
        tutorialKey_ = "ShowTutorialMap2";
    }
    if (!file) return;
    tutorial_ = loadMenuTutorial(*this, scene_, file, "map");
}

void GMapScene::dropTutorial() { dropMenuTutorial(*this, tutorial_); }

bool GMapScene::onSceneEvent37(SceneTransitionEndEvent* event) {
    if (GBaseSceneNode::onSceneEvent37(event)) return true;
    if (!event) return false;
    if (event->getSecondScene() == this) {
        ProfileParameters* player = getProfileStore().getCurrentProfile();
        BaseNode* covered = event->getFirstScene();
        const int32_t levelIndex = player ? player->getInt("LevelIndex") : -1;
        const bool miniGameAfterComic = covered && covered->isOfType(kComicsSceneType) &&
                                        (levelIndex == 7 || levelIndex == 15 || levelIndex == 31);
        // When a comic closes onto the map at stored index 7, 15 or 31, the selected level starts
        // at once and the tutorial does not.
        if (miniGameAfterComic && selected_ && !selected_->getAssociatedLevelName().empty()) {
            startLevel(selected_->getAssociatedLevelName());
        } else if (tutorial_) {
            tutorial_->start();
        }
        return true;
    }
    if (event->getFirstScene() == this) {
        // The flag is cleared and saved only when the tutorial has already ended (tutorial_ gone)
        // but its key is still set. A tutorial still running keeps the flag.
        if (!tutorial_ && !tutorialKey_.empty()) {
            if (ProfileParameters* player = getProfileStore().getCurrentProfile()) {
                player->setBool(tutorialKey_, false);
                player->save();
            }
        }
        // A tutorial still running is stopped unseen, so it shows again.
        dropTutorial();
        tutorialKey_ = stringc();
        return true;
    }
    return false;
}

bool GMapScene::onTimer(uint32_t periodMs) {
    GBaseSceneNode::onTimer(periodMs);
    // The tutorial's update returning false ends and drops it.
    if (tutorial_ && !tutorial_->update(periodMs)) dropTutorial();
    return true;
}

// ---- Level information and the buttons' looks ---------------------------------------

void GMapScene::rebuildLevelInfo() {
    // Rebuilt from scratch with one entry per button, so levels_.size() always matches
    // locationButtons_ after this call.
    levels_.assign(locationButtons_.size(), MapLevelInfo());
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    const int32_t maxUnlocked = maxUnlockedOf(player);
    const array<int32_t> scores = readProfileNumbers(player, "Scores");
    const array<int32_t> times = readProfileNumbers(player, "Times");
    for (size_t i = 0; i < levels_.size(); ++i) {
        MapLevelInfo& info = levels_[i];
        const stringc levelName = locationButtons_[i]->getAssociatedLevelName();
        GLevelScore level;
        info.scoreKnown = scoreOf(levelName, level);
        // With no player, maxUnlocked is 0, so location 0 counts as finished.
        info.completed = static_cast<int32_t>(i) <= maxUnlocked;
        if (!info.completed) {
            // An unfinished location shows its target time from the score table, turned into
            // milliseconds: a Time of 90 gives 90000.
            info.timeMs = info.scoreKnown ? level.Time * 1000 : 0;
        } else {
            // A negative stored time counts as none.
            info.timeMs = i < times.size() ? std::max(times[i], 0) : 0;
        }
        info.rank = rankOf(scores, static_cast<int32_t>(i), levelName);
    }
    UpgradesConfiguration* catalogue = gameServices() ? gameServices()->getUpgradesConfiguration() : nullptr;
    if (!catalogue) return;
    const array<NameId> bought = splitBySemicolon(player ? player->getString("BoughtUpgrades") : stringc());
    for (const auto& entry : catalogue->upgrades()) {
        Upgrade* upgrade = entry.second;
        // Upgrades with no obligatory level (below 1) belong to no location.
        if (!upgrade || upgrade->ObligatoryLevel < 1) continue;
        const int64_t n = upgrade->ObligatoryLevel;
        // Every eighth slot is skipped. n 1 to 7 map to locations 0 to 6, n 8 maps to 8, and n 14
        // maps to 14 while n 15 maps to 16. Locations 7, 15, 23 and 31 never receive a required
        // upgrade.
        const int64_t location = (n - 1) + (n - 1) / 7;
        // Upgrades whose location lies past the map's end are ignored.
        if (location >= static_cast<int64_t>(levels_.size())) continue;
        MapLevelInfo& info = levels_[static_cast<size_t>(location)];
        bool isBought = false;
        for (uint32_t k = 0; k < bought.size(); ++k) isBought = isBought || bought[k] == upgrade->Name;
        info.upgrades.push_back(upgrade);
        // upgrades and upgradeBought are pushed together, so the same index pairs an upgrade with
        // its bought flag.
        info.upgradeBought.push_back(isBought);
    }
}

bool GMapScene::isPlayLive(int32_t index) const {
    // Where no shop can sell the card, Play answers with why the place does
    // not start: a dead button would leave the player without a word.
    return areRequiredUpgradesBought(index) || !shopAvailable_;
}

bool GMapScene::areRequiredUpgradesBought(int32_t index) const {
    // An index outside levels_ counts as ready, so indexOf returning -1 for no selection never
    // blocks.
    if (index < 0 || static_cast<size_t>(index) >= levels_.size()) return true;
    const std::vector<bool>& bought = levels_[static_cast<size_t>(index)].upgradeBought;
    // A location with no required upgrades gives an empty range, for which all_of is true.
    return std::all_of(bought.begin(), bought.end(), [](bool b) { return b; });
}

void GMapScene::refreshLocationButtons() {
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    const int32_t maxUnlocked = maxUnlockedOf(player);
    const array<int32_t> scores = readProfileNumbers(player, "Scores");
    for (size_t i = 0; i < locationButtons_.size(); ++i) {
        GMapLocationButton* button = locationButtons_[i];
        const int32_t index = static_cast<int32_t>(i);
        if (isOpen(index, maxUnlocked)) {
            button->setEnabled(true);
            button->setUpgradesReady(areRequiredUpgradesBought(index));
        } else {
            button->setEnabled(false);
        }
        // The mini-game marker is only switched on here, never off.
        if (isMiniGameLocation(index)) button->setMiniGameMarker(true);
        button->setRank(rankOf(scores, index, button->getAssociatedLevelName()));
    }
}

// ---- Hints ----------------------------------------------------------------------------

void GMapScene::showLevelHint(GMapLocationButton* button) {
    const int32_t index = button ? indexOf(button) : -1;
    if (index < 0 || static_cast<size_t>(index) >= levels_.size()) {
        for (BaseNode* hint : levelHints_) {
            if (hint) hint->setVisible(false);
        }
        return;
    }
    const MapLevelInfo& info = levels_[static_cast<size_t>(index)];
    const size_t required = info.upgrades.size();
    // Hints come in pairs by the number of required upgrades: 0 uses slots 0/1, one uses 2/3, two
    // or more use 4/5. The second slot of a pair is for finished locations. Example: two upgrades
    // on a finished location pick levelHints_[5].
    const int32_t pair = required == 0 ? 0 : required == 1 ? 2 : 4;
    BaseNode* hint = levelHints_[pair + (info.completed ? 1 : 0)];
    if (!hint) return;
    hint->setVisible(true);
    placeLevelHint(hint, button->getPosition());

    setText(hint, "LevelText", button->getText());
    // A negative time is clamped to 0 before the unsigned cast.
    const stringw time = formatMinutesSeconds(static_cast<uint32_t>(std::max(info.timeMs, 0)));
    if (info.completed) {
        setText(hint, "TimeText", time);
    } else if (!info.scoreKnown) {
        // No time to beat is known: none is shown rather than one made up.
        setText(hint, "TimeText", stringw());
    } else {
        EngineDevice* engine = getEngine();
        Dictionary* dictionary = engine ? engine->getDictionary() : nullptr;
        const bool formatted = dictionary && dictionary->hasKey("Map_ExpertTime");
        // Without the dictionary entry, the bare time is shown.
        setText(hint, "TimeText", formatted ? dictionary->format("Map_ExpertTime", time) : time);
    }
    // A finished location without a star is not praised: the words follow
    // the star beside them.
    const wchar_t* const rankTexts[] = {L"%Map_RankNone%", L"%Map_RankGamer%", L"%Map_RankExpert%"};
    // Example: a silver medal picks index 1, "%Map_RankGamer%". A location without a known score
    // gets empty rank text.
    setText(hint, "RankText",
            info.scoreKnown ? stringw(rankTexts[info.rank == GoldMedal ? 2 : info.rank == SilverMedal ? 1 : 0])
                            : stringw());

    IContentManager* content = getContentManager();
    const char* const texts[] = {"Place1Text", "Place2Text"};
    const char* const signs[] = {"Place1Sign", "Place2Sign"};
    const char* const icons[] = {"Icon1", "Icon2"};
    // At most two upgrades are shown, bounded by both the hint's two slots and the number
    // required.
    for (size_t k = 0; k < 2 && k < required; ++k) {
        const stringc name = nameOfId(info.upgrades[k]->Name).c_str();
        // The upgrade's name is wrapped in the same %…% form as the rank texts.
        setText(hint, texts[k], stringw(L"%") + stringw(name.c_str()) + stringw(L"%"));
        const bool bought = k < info.upgradeBought.size() && info.upgradeBought[k];
        setImage(hint, signs[k], bought ? "scenes/images/Map/O.png" : "scenes/images/Map/N.png", content);
        setImage(hint, icons[k], stringc("scenes/images/Map/Icons/") + name + ".png", content);
    }
}

void GMapScene::placeLevelHint(BaseNode* hint, const vector3df& position) {
    if (!hint) return;
    // The first two hints belong to locations without required upgrades and use the smaller
    // pivots.
    const bool plain = hint == levelHints_[0] || hint == levelHints_[1];
    const float x = position.X, y = position.Y;
    const char* arrow = "Arrow";
    vector3df pivot;
    if (plain) {
        // Buttons within 100 of either side edge (x < 100, x > 924) get a side arrow. Example: an
        // upgrade hint at (950, 400) uses "ArrowR" with pivot (238, 81).
        if (x < 100) {
            arrow = "ArrowL";
            pivot = vector3df(-52, 43, 0);
        } else if (x > 924) {
            arrow = "ArrowR";
            pivot = vector3df(238, 43, 0);
        } else {
            pivot = vector3df(92, 133, 0);
        }
    } else if (y < 250) {
        // Upgrade hints for buttons above y 250 always use a side arrow, chosen by which half of x
        // 512 the button lies in.
        arrow = x < 512 ? "ArrowL" : "ArrowR";
        pivot = x < 512 ? vector3df(-52, 81, 0) : vector3df(238, 81, 0);
    } else if (x < 100) {
        arrow = "ArrowL";
        pivot = vector3df(-52, 81, 0);
    } else if (x > 924) {
        arrow = "ArrowR";
        pivot = vector3df(238, 81, 0);
    } else {
        pivot = vector3df(92, 219, 0);
    }
    showHintArrow(hint, arrow);
    hint->setPivotPoint(vector2df(pivot.X, pivot.Y));
    hint->setPosition(vector3df(x, y, 3000));
}

void GMapScene::showHintArrow(BaseNode* hint, const char* arrow) {
    if (!hint) return;
    for (const char* name : {"Arrow", "ArrowL", "ArrowR"}) {
        // Exactly the named arrow is shown. Any other name would hide all three.
        if (BaseNode* node = hint->findChild(makeNameId(name), 1)) node->setVisible(std::string(name) == arrow);
    }
}

// ---- Input --------------------------------------------------------------------------------

bool GMapScene::isLevelPresent(const stringc& levelName) const {
    EngineDevice* engine = getEngine();
    FileSystem* files = engine ? engine->getFileSystem() : nullptr;
    // Without a file system the level counts as present, and startLevel goes on to the loading
    // scene.
    return !files || files->existFile(stringc("levels/") + levelName + "/Level.oscn");
}

bool GMapScene::isLevelExpected(const stringc& levelName) const {
    LevelScores* scores = gameServices() ? gameServices()->getLevelScores() : nullptr;
    // A level listed in the score table is expected even when none of its configuration files are
    // found.
    if (scores && scores->entries().count(levelName.c_str())) return true;
    EngineDevice* engine = getEngine();
    FileSystem* files = engine ? engine->getFileSystem() : nullptr;
    const stringc folder = stringc("levels/") + levelName + "/";
    return files && (files->existFile(folder + "LevelConfiguration.xml") ||
                     files->existFile(folder + "MiniGameConfiguration.xml"));
}

void GMapScene::tellLevelMissing(const stringc& levelName) {
    // The map shows every location of the game, also those whose level is
    // not in the content yet. Starting one would only bring the loading
    // scene up to fail: the player stays here and is told why nothing
    // starts; the progress is left as it is.
    getLogger().log("The location's level is not in the content", levelName.c_str(), LOG_ERROR);
    array<stringw> buttons;
    buttons.push_back(L"%Notice_Ok%");
    stringw title = L"%Map_NotYetOpenTitle%";
    stringw body = L"%Map_NotYetOpenBody%";
    const bool expected = isLevelExpected(levelName);
    if (expected) {
        const stringc path = stringc("levels/") + levelName + "/Level.oscn";
        getLogger().log("A level the game ships lacks its scene: the install is damaged", path.c_str(), LOG_ERROR);
        // The box translates what it shows: the file's own "%" stay as they are.
        std::wstring file(widen(path).c_str());
        // Each % is doubled: "a%b" becomes "a%%b". The search restarts two past the insertion
        // point, beyond the inserted sign and the original.
        for (size_t at = file.find(L'%'); at != std::wstring::npos; at = file.find(L'%', at + 2)) file.insert(at, 1, L'%');
        EngineDevice* engine = getEngine();
        Dictionary* words = engine ? engine->getDictionary() : nullptr;
        title = L"%Notice_LevelTitle%";
        body = words && words->hasKey("Notice_LevelBody") ? words->format("Notice_LevelBody", file.c_str())
                                                          : stringw(L"%Notice_LevelBody%");
    }
    // The success log is written only for the damaged-install case; a failed box is logged as a
    // warning either way.
    if (!showMessageBox(makeNameId(kNoticeTemplate), buttons, title, body)) {
        getLogger().log("The map could not show the notice", kNoticeTemplate, LOG_WARNING);
    } else if (expected) {
        logInfo(("Told the player about the file levels/" + std::string(levelName.c_str()) + "/Level.oscn").c_str());
    }
}

void GMapScene::startLevel(const stringc& levelName) {
    // Known damaged since the start: refused before anything of it is
    // loaded, the player staying here.
    if (refusePlaceWithDamagedFile(levelName)) return;
    if (!isLevelPresent(levelName)) {
        tellLevelMissing(levelName);
        return;
    }
    // If the opened scene is not a GLoadingLevelScene, no level name is given to it.
    SceneNode* loading = openSceneOrLog(*this, kLoadingScene, false, navFromName(), navToName());
    if (auto* level = dynamic_cast<GLoadingLevelScene*>(loading)) level->setLevelName(levelName);
}

void GMapScene::askForCards() { openShop(ShopAsk::ForACard); }

void GMapScene::openShop(ShopAsk ask) {
    // The shop is read before it is shown: one cut short or broken since the
    // content's list was written, or with no list to find it, would open on
    // less than it sells.
    CountedRef<Content> loaded;
    if (shopAvailable_) {
        IContentManager* content = getContentManager();
        // The shop file is loaded only while shopAvailable_. Otherwise loaded stays empty and the
        // code falls to the refusal below.
        loaded = CountedRef<Content>(content ? content->load(ContentType::SceneNode, kShopFile, true) : nullptr);
    }
    auto* shop = nodeCast<SceneNode>(loaded.get());
    // The shop is pushed only when it loaded as a scene and its file was not read in part. A
    // failed push is logged without a refusal.
    if (shop && !sceneFileReadInPart(kShopFile)) {
        if (!pushScene(shop, false, navFromName(), navToName()))
            getLogger().log("Unable to open the scene", kShopFile, LOG_ERROR);
        return;
    }
    // The level needs what its card unlocks (its goal may be to own it):
    // started without it, it could not be won. Nothing else sells the card,
    // so the player stays here, told why; Play now answers so on every place
    // whose card is not owned.
    if (shopAvailable_) {
        // Once lowered, shopAvailable_ stays false until the next activation recomputes it, and
        // every location's Play becomes live.
        shopAvailable_ = false;
        // With nothing selected, indexOf gives -1 and isPlayLive is true.
        if (playButton_) playButton_->setEnabled(isPlayLive(indexOf(selected_)));
    }
    refuseShop(ask);
}

void GMapScene::closeBack() { closeScene(0, navBackFromName(), navBackToName()); }

void GMapScene::selectLocation(GMapLocationButton* button, int32_t index) {
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    if (player) {
        // Each selection is written and saved to the profile straight away.
        player->setInt("LevelIndex", index);
        player->setString("LevelName", button->getAssociatedLevelName());
        getProfileStore().savePlayerProfiles();
    }
    if (selected_ && selected_ != button) selected_->setSelected(false);
    selected_ = button;
    button->setSelected(true);
    if (!playButton_) return;
    playButton_->setEnabled(isPlayLive(index));
    // Choosing a location whose cards are missing asks for them at once. Without a Play button it
    // does not ask.
    if (!areRequiredUpgradesBought(index)) askForCards();
}

bool GMapScene::onNodePressed(NodePressedEvent* event) {
    GBaseSceneNode::onNodePressed(event);
    BaseNode* node = event ? event->getNode() : nullptr;
    if (!node) return false;
    const NameId name = node->getName();
    if (name == makeNameId("BackButton")) {
        closeBack();
        return true;
    }
    if (name == makeNameId("ShopButton")) {
        openShop(ShopAsk::ByItsButton);
        return true;
    }
    if (name == makeNameId("PlayButton")) {
        // A location that is still locked (a stored index past the open ones)
        // is not started.
        if (selected_ && !selected_->getAssociatedLevelName().empty() && selected_->isEnabled()) {
            if (areRequiredUpgradesBought(indexOf(selected_)))
                startLevel(selected_->getAssociatedLevelName());
            else
                askForCards();
        } else if (selected_ && !selected_->isEnabled()) {
            getLogger().log("The selected location is locked", selected_->getAssociatedLevelName().c_str(), LOG_DEBUG);
        }
        return true;
    }
    if (name == makeNameId("SkipTutorialButton")) {
        // The tutorial is stopped and switched off in the profile, but the press is still reported
        // as unhandled.
        if (tutorial_) {
            tutorial_->stop();
            if (ProfileParameters* player = getProfileStore().getCurrentProfile()) {
                player->setBool("ShowTutorialOn", false);
            }
        }
        return false;
    }
    // Any other press counts only if it came from a location button.
    const int32_t index = indexOf(node);
    if (index < 0) return false;
    selectLocation(locationButtons_[static_cast<size_t>(index)], index);
    return true;
}

bool GMapScene::onNodeHovered(NodeHoveredEvent* event) {
    GBaseSceneNode::onNodeHovered(event);
    BaseNode* node = nodeOf(event);
    const int32_t index = indexOf(node);
    if (index < 0) return false;
    GMapLocationButton* button = locationButtons_[static_cast<size_t>(index)];
    // Hovering lights a button like a selection. Unhovering clears that look unless the button is
    // the selected one.
    button->setSelected(true);
    showLevelHint(button);
    return true;
}

bool GMapScene::onNodeUnhovered(NodeUnhoveredEvent* event) {
    GBaseSceneNode::onNodeUnhovered(event);
    // The hint is hidden before the node is checked, so leaving any node hides it.
    showLevelHint(nullptr);
    BaseNode* node = nodeOf(event);
    const int32_t index = indexOf(node);
    if (index < 0) return false;
    GMapLocationButton* button = locationButtons_[static_cast<size_t>(index)];
    if (button != selected_) button->setSelected(false);
    return true;
}

bool GMapScene::onEvent31(KeyDownEvent* event) {
    // This developer key unlocks one more location and refreshes the buttons. levels_ is not
    // rebuilt, so the hints keep their old figures until the next activation.
    if (event && developerModeEnabled && event->getKey() == kKeyU) {
        if (ProfileParameters* player = getProfileStore().getCurrentProfile()) {
            const int32_t next = player->getInt("MaxUnlockedLevelIndex") + 1;
            // Example: with 8 locations and maxUnlocked 7, next would be 8, so nothing is stored.
            if (next < static_cast<int32_t>(locationButtons_.size())) {
                player->setInt("MaxUnlockedLevelIndex", next);
                getProfileStore().savePlayerProfiles();
            }
        }
        refreshLocationButtons();
        return true;
    }
    return GBaseSceneNode::onEvent31(event);
}

bool GMapScene::onEvent32(KeyUpEvent* event) {
    // Esc closes the map before the base class sees the key.
    if (event && event->getKey() == KeyCode::Escape) {
        closeBack();
        return true;
    }
    const int32_t key = event ? event->getKey() : 0;
    if (developerModeEnabled && key >= '1' && key <= '5') {
        if (IContentManager* content = getContentManager()) content->removeUnused();
        // Example: the key '3' opens "scenes/ComicsScene3.oscn".
        const std::string path = std::string("scenes/ComicsScene") + static_cast<char>(key) + ".oscn";
        openSceneOrLog(*this, path.c_str(), false, navFromName(), navToName());
        return true;
    }
    return GBaseSceneNode::onEvent32(event);
}

}  // namespace game
