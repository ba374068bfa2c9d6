/*
 * Runs the part every mini-game shares: loadConfiguration reads the folder's configuration and
 * checks the level score record, onTimer moves Intro to Caption once introDelayMs has passed, and
 * complete ends a play. The phase clock, the play clock and playCompleted_ are the state these
 * share: setPhase zeroes the phase clock, setPhase(Intro) clears playCompleted_, and the play
 * clock runs only in Playing before complete. Once a play completes, the score and time go into
 * the current profile and the results scene is pushed. When that scene cannot be loaded or pushed,
 * the scene closes itself, passing a loading scene below it.
 */
#include "game/minigames/GMiniGameScene.h"
#include "engine/audio/SoundManager.h"
#include "engine/content/CContentManager.h"
#include "engine/content/ProfileStore.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/ContentType.h"
#include "engine/core/IContentManager.h"
#include "engine/core/Logger.h"
#include "engine/core/MathRoutines.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TextConvert.h"
#include "engine/core/TextRoutines.h"
#include "engine/io/FileSystem.h"
#include "engine/platform/EngineDevice.h"
#include "game/common/GameServices.h"
#include "game/common/ProfileNumbers.h"
#include "game/config/ConfigReading.h"
#include "game/config/LevelScores.h"
#include "game/menus/GMiniCompletedScene.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace game {

using namespace engine;

namespace {

constexpr int32_t kLoadingLevelSceneType = 1119;
const char* const kResultsScene = "scenes/MiniCompletedScene.oscn";
const char* const kConfigurationFile = "MiniGameConfiguration.xml";
// The tint of the caption text while the intro hides it: white, transparent.
constexpr uint32_t kHiddenCaptionTint = 0x00FFFFFFu;

// The node's own content manager comes first and the game services' is the fallback; null comes
// back when neither exists, so callers must check.
IContentManager* contentFor(const BaseNode& node) {
    if (IContentManager* own = node.getContentManager()) return own;
    return gameServices() ? gameServices()->getContentManager() : nullptr;
}

}  // namespace

GMiniGameScene::GMiniGameScene(const CreationContext* context, BaseNode* parent, BaseNode* manager,
                               bool mostDerived)
    : GBaseSceneNode(context, parent, manager, false) {
    // Every tick of the timer is kTimerMs, 20 ms, long; onTimer receives that period.
    setPeriod(kTimerMs);
    linkToParent(parent, mostDerived);
}

GMiniGameScene::~GMiniGameScene() = default;

void GMiniGameScene::onLoaded() {
    // Both handles are cleared first, so a scene without "Scene"/"UI" leaves them null rather than
    // stale; setPhase checks each before use.
    linet = nullptr;
    linetText = nullptr;
    BaseNode* scene = findChild(makeNameId("Scene"), 1);
    BaseNode* ui = scene ? scene->findChild(makeNameId("UI"), 1) : nullptr;
    if (!ui) return;
    linet = ui->findChild(makeNameId("Linet"), 1);
    linetText = ui->findChild(makeNameId("LinetText"), 1);
}

bool GMiniGameScene::onNodePressed(NodePressedEvent* event) { return GBaseSceneNode::onNodePressed(event); }

bool GMiniGameScene::onTimer(uint32_t periodMs) {
    GBaseSceneNode::onTimer(periodMs);
    // The period is converted with saturation and added with saturation, so the phase clock cannot
    // wrap. With 20 ms ticks and introDelayMs 300, the intro ends on the 15th tick.
    phaseClockMs = saturatingAdd(phaseClockMs, saturatingInt(static_cast<float>(periodMs)));
    if (phase == Intro && phaseClockMs >= introDelayMs) setPhase(Caption);
    // The play's clock runs while the play does: not behind the caption
    // that waits for the first click, nor once the play has ended.
    if (phase == Playing && !playCompleted_) {
        // An unsigned sum that wraps comes out smaller than playTimeMs, so the clock then stops at
        // UINT32_MAX.
        playTimeMs = playTimeMs + periodMs < playTimeMs ? UINT32_MAX : playTimeMs + periodMs;
    }
    return true;
}

bool GMiniGameScene::loadConfiguration(const stringc& folder) {
    // The folder is joined as given, so it needs its trailing slash for the file name to land
    // inside it.
    const stringc path = folder + kConfigurationFile;
    // "levels/minigame_auction/" is the location "minigame_auction".
    std::string name(folder.c_str());
    while (!name.empty() && name.back() == '/') name.pop_back();
    // With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole folder is the
    // name; a folder made only of slashes gives an empty name.
    levelName_ = name.substr(name.find_last_of('/') + 1).c_str();
    EngineDevice* engine = getEngine();
    FileSystem* files = engine ? engine->getFileSystem() : nullptr;
    // The reader is null when there is no engine, no file system or no readable file.
    CountedRef<XmlReader> reader(files ? files->createXMLReader(path) : nullptr);
    // Without its whole configuration a mini-game runs against a target
    // time of nothing and a made-up score; without its score record its
    // medals would be given against figures the game does not have. It does
    // not start, and the player hears that the install is damaged.
    if (!reader) {
        getLogger().log("Unable to find configuration for the minigame", folder.c_str(), LOG_ERROR);
        reportContentProblem(path.c_str(), ContentProblemEffect::NotStarted);
        return false;
    }
    if (!readConfiguration(*reader)) {
        getLogger().log("The mini-game's configuration is not whole; it does not start", path.c_str(), LOG_ERROR);
        reportContentProblem(path.c_str(), ContentProblemEffect::NotStarted);
        return false;
    }
    // Without game services or a score table the record check is skipped and the game starts; only
    // a table present without levelName_ stops it.
    const LevelScores* scores = gameServices() ? gameServices()->getLevelScores() : nullptr;
    if (scores && !scores->has(levelName_)) {
        getLogger().log("The mini-game has no score record; it does not start", levelName_.c_str(), LOG_ERROR);
        // The problem is reported against the score table file, not the configuration.
        reportContentProblem(kLevelScoresFile, ContentProblemEffect::NotStarted);
        return false;
    }
    return true;
}

bool GMiniGameScene::readConfiguration(XmlReader& reader) {
    bool ended = false;
    stringw root;
    // Reading stops at the first </MiniGame> end tag; nothing after it is read.
    while (reader.read()) {
        const irr::io::EXML_NODE type = reader.getNodeType();
        if (type == irr::io::EXN_ELEMENT_END && reader.getNodeName() == L"MiniGame") {
            ended = true;
            break;
        }
        if (type != irr::io::EXN_ELEMENT) continue;
        const stringw& name = reader.getNodeName();
        // The root is the first start element seen, so a file that opens with another element
        // fails the root check even if a <MiniGame> follows.
        if (root.empty()) root = name;
        if (name == L"MaxLevelTime") {
            // Only a present, non-empty attribute counts as read; the current value is passed as
            // the fallback, so a missing attribute leaves it unchanged.
            if (reader.getAttributeValue(L"Value").size() > 0) maxLevelTimeRead_ = true;
            maxLevelTime = reader.getAttributeValueAsInt(L"Value", maxLevelTime);
            // A negative limit would read as a huge unsigned time.
            keepWithin(maxLevelTime, 0, bounds::kTimeMs, "MiniGameConfiguration", "MaxLevelTime");
        } else if (name == L"ExpertScore") {
            // The expert score is kept between 0 and bounds::kCount.
            expertScore = reader.getAttributeValueAsInt(L"Value", expertScore);
            keepWithin(expertScore, 0, bounds::kCount, "MiniGameConfiguration", "ExpertScore");
        } else {
            // Every other start element, the root <MiniGame> among them, goes to readExtraElement.
            readExtraElement(reader);
        }
    }
    if (root != L"MiniGame") {
        // Another file in its place (or none at all): what it held that a
        // mini-game knows was still taken.
        const stringc found = root.empty() ? stringc("no element at all") : stringc("<") + narrow(root) + ">";
        getLogger().log("The mini-game configuration's root element is not <MiniGame>", found.c_str(), LOG_ERROR);
    } else if (!ended) {
        // What was read before the cut stays; the rest keeps its defaults.
        getLogger().log("The mini-game configuration ends before its end tag", "MiniGame", LOG_ERROR);
    }
    // The reader must also report its root closed for the read to count as whole.
    return root == L"MiniGame" && ended && reader.isRootClosed();
}

// The base ignores the element; the loop simply reads on.
void GMiniGameScene::readExtraElement(XmlReader&) {}

bool GMiniGameScene::takesSecondClicks() const {
    // Because setPhase zeroes phaseClockMs, the clock here counts from the start of Playing.
    return phase == Playing && !playCompleted_ && phaseClockMs > static_cast<int32_t>(EngineDeviceBase::kDoubleClickMs);
}

void GMiniGameScene::setPhase(int32_t newPhase) {
    phase = newPhase;
    phaseClockMs = 0;
    switch (newPhase) {
    case Intro:
        // A new play: it may complete once more.
        playCompleted_ = false;
        if (linetText) {
            linetText->setTintColor(SColor(kHiddenCaptionTint));
        }
        break;
    case Caption:
        if (linetText) linetText->setState(makeNameId("Appear"), nullptr);
        break;
    case Playing:
        if (linet) linet->setState(makeNameId("Disappear"), nullptr);
        if (linetText) linetText->setState(makeNameId("Disappear"), nullptr);
        break;
    default:
        break;
    }
}

int32_t GMiniGameScene::saveProgress() {
    // Set before any early return, so a play that writes nothing keeps its own score as best and 0
    // as previous best time.
    bestScore_ = score;
    previousBestTime_ = 0;
    ProfileParameters* player = getProfileStore().getCurrentProfile();
    if (!player) return 0;
    const int32_t index = player->getInt("LevelIndex");
    if (index < 0 || index >= bounds::kSmall) {
        // The default -1, or a damaged value: the lists must not be indexed
        // (or grown) with it.
        getLogger().log("No mini-game progress written: the level index is out of range", numberText(index).c_str(),
                        LOG_ERROR);
        return 0;
    }
    // A level past the highest unlocked becomes the highest, and LevelIndex moves one beyond it;
    // for example, MaxUnlockedLevelIndex 2 and index 3 give 3 and 4.
    if (player->getInt("MaxUnlockedLevelIndex") < index) {
        player->setInt("MaxUnlockedLevelIndex", index);
        player->setInt("LevelIndex", index + 1);
    }
    int32_t gain = 0;
    array<int32_t> scores = readProfileNumbers(player, "Scores");
    while (static_cast<int32_t>(scores.size()) < index + 1) scores.push_back(0);
    // Only a higher score is written; for example, a stored 40 and a score of 55 give a gain of
    // 15, while 40 or less gains 0 and keeps 40.
    if (scores[index] < score) {
        gain = score - scores[index];
        scores[index] = score;
    }
    bestScore_ = scores[index];
    player->setString("Scores", joinIntArray(scores));
    // The best time stays, as it does for a level: a slower play keeps the
    // faster time (0 means none yet).
    array<int32_t> times = readProfileNumbers(player, "Times");
    while (static_cast<int32_t>(times.size()) < index + 1) times.push_back(0);
    // The play time is clamped into the int32 range.
    const int32_t played = saturatingInt(static_cast<float>(playTimeMs));
    // The stored time is read before it may be replaced; a negative entry counts as none.
    previousBestTime_ = std::max(times[index], 0);
    // For example, stored 30000 and played 28000 store 28000, played 31000 keeps 30000, and stored
    // 0 takes any time.
    if (times[index] <= 0 || played < times[index]) times[index] = played;
    player->setString("Times", joinIntArray(times));
    player->save(SaveKind::Progress);
    if (GameServices* services = gameServices()) {
        LevelResult result;
        result.playerName = player->getPlayerName();
        // Integer division truncates: 61999 ms reports 61 s.
        result.playTimeSeconds = static_cast<int32_t>(playTimeMs / 1000u);
        // The completion is reported under the profile's LevelName, not levelName_.
        services->reportLevelCompleted(player->getString("LevelName"), result);
    }
    return gain;
}

void GMiniGameScene::complete() {
    // Only setPhase(Intro) clears the flag again.
    if (playCompleted_) return;
    playCompleted_ = true;
    // Progress is written before the results scene is loaded, so it stays saved even when that
    // scene fails.
    lastScoreGain_ = saveProgress();

    IContentManager* content = contentFor(*this);
    Content* loaded = content ? content->load(ContentType::SceneNode, kResultsScene, true) : nullptr;
    CountedRef<Content> held(loaded);
    // The cast gives null both for nothing loaded and for another type; the log below tells the
    // two apart.
    auto* results = dynamic_cast<GMiniCompletedScene*>(loaded);
    if (!results) {
        getLogger().log(loaded ? "Unable to identify the mini-game results scene" : "Unable to load the mini-game "
                                                                                    "results scene",
                        kResultsScene, LOG_ERROR);
        reportContentProblem(kResultsScene);
        leaveWithoutResults();
        return;
    }
    results->setResults(maxLevelTime, saturatingInt(static_cast<float>(playTimeMs)), lastScoreGain_);
    LevelScores* targets = gameServices() ? gameServices()->getLevelScores() : nullptr;
    // Without a score table the results get a default GLevelScore.
    results->setStanding(score, bestScore_, targets ? targets->find(levelName_) : GLevelScore());
    results->setPreviousBestTime(previousBestTime_);
    if (!pushScene(results, true, navFromName(), navToName())) {
        getLogger().log("Unable to open the mini-game results scene", kResultsScene, LOG_ERROR);
        leaveWithoutResults();
    }
}

void GMiniGameScene::leaveWithoutResults() {
    // Back to where the mini-game was started from: past the loading scene.
    SceneNode* below = getSceneBelow();
    // One extra level when the scene directly below is a loading scene, so it closes too;
    // otherwise only this scene closes.
    closeWithScenesBelow(below && below->isOfType(kLoadingLevelSceneType) ? 1 : 0);
}

bool GMiniGameScene::closeWithScenesBelow(int32_t extraLevels) {
    // Counts run from extraLevels down to 0, and each walks that many scenes below. With menu,
    // loading and mini-game stacked and extraLevels 1, count 1 reveals the menu and closes two
    // scenes; if that fails, count 0 reveals the loading scene and is skipped.
    for (int32_t extra = extraLevels; extra >= 0; --extra) {
        SceneNode* revealed = getSceneBelow();
        for (int32_t level = 0; level < extra && revealed; ++level) revealed = revealed->getSceneBelow();
        if (!revealed || revealed->isOfType(kLoadingLevelSceneType)) continue;
        if (closeScene(extra, navBackFromName(), navBackToName())) return true;
    }
    // Reached when every count was skipped or every close failed.
    getLogger().log("The mini-game has no scene to return to", nameOfId(getName()).c_str(), LOG_ERROR);
    return false;
}

void GMiniGameScene::playMusic() {
    // Static: it needs no scene, only the current sound manager, and does nothing without one.
    if (SoundManager* sounds = getCurrentSoundManager()) sounds->playCue(makeNameId("MiniGamesMusic"), true, 0);
}

}  // namespace game
