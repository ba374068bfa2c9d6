#include "game/app/PlayerNotices.h"
#include "engine/content/Dictionary.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/Logger.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateCollectionNode.h"
#include "engine/core/TextConvert.h"
#include "engine/core/Event.h"
#include "engine/core/TextRoutines.h"
#include "engine/platform/EngineDevice.h"
#include "engine/platform/VideoModeList.h"
#include "engine/io/ContentList.h"
#include "game/app/GGameApp.h"
#include "game/app/GIntroScene.h"
#include "game/app/GLogosScene.h"
#include "game/common/PlaceContent.h"

#include <algorithm>

namespace game {

using namespace engine;

const char* const kNoticeTemplate = "MessageBox1Button";

namespace {

// The key's text, or the fallback when there is no dictionary or it lacks the
// key; "#p" filled with the detail, "#e" with the second detail.
stringw noticeText(const char* key, const wchar_t* fallback, const stringw& detail = stringw(),
                   const stringw& second = stringw()) {
    stringw text;
    const IDictionary* dictionary = getCurrentDictionary();
    const stringw missing = stringw(L"%") + widen(key) + L"%";
    if (dictionary) text = dictionary->lookup(key);
    if (!dictionary || text.empty() || text == missing) text = fallback;
    std::wstring out(text.c_str());
    // The second first: a path that holds "#e" is not filled in twice.
    const size_t secondAt = out.find(L"#e");
    if (secondAt != std::wstring::npos) out.replace(secondAt, 2, second.c_str());
    const size_t at = out.find(L"#p");
    if (at != std::wstring::npos) out.replace(at, 2, detail.c_str());
    return stringw(out.c_str());
}

// The text as a box shows it: the box looks what it shows up in the
// dictionary, where a "%" starts a key.
stringw boxText(const stringw& text) {
    std::wstring escaped;
    for (const wchar_t* c = text.c_str(); *c; ++c) {
        escaped += *c;
        if (*c == L'%') escaped += L'%';
    }
    return stringw(escaped.c_str());
}

// The main menu, from which everything else is reached: told before anything
// else.
const char* const kMainMenu = "scenes/MainMenuScene.oscn";
// The files without which the player could do nothing but end the game: the
// main menu and the templates of its controls, the map that leads to every
// level, what loads and plays a level and the templates its town is built
// of, and the pause menu, the only way out of a level but the window's close.
const char* const kFilesTheGameNeeds[] = {
    kMainMenu,
    "scenes/TemplateCollection.oscn",
    "scenes/MapScene.oscn",
    "scenes/LoadingLevelScene.oscn",
    "scenes/GamePlayScene.oscn",
    "levels/common/TemplateCollection.oscn",
    "scenes/InGameMenuScene.oscn",
};

// How many damaged files the start's notice names before "and N more".
const size_t kDamagedFilesNamed = 4;

// The first few of the names, then how many more: "a, b and 3 more".
stringw namesAndMore(const std::vector<std::string>& names) {
    const size_t named = std::min(names.size(), kDamagedFilesNamed);
    std::wstring text;
    for (size_t i = 0; i < named; ++i) {
        if (i > 0) text += (i + 1 == named && named == names.size()) ? L" and " : L", ";
        text += widen(names[i].c_str()).c_str();
    }
    if (named < names.size()) {
        const stringw more = noticeText("Notice_AndMore", L" and #p more", widen(std::to_string(names.size() - named).c_str()));
        text += more.c_str();
    }
    return stringw(text.c_str());
}

stringw okText() { return noticeText("Notice_Ok", L"OK"); }

// A notice with the title's key and the body, closed by OK.
NoticeTexts okNotice(const char* titleKey, const wchar_t* title, const stringw& body) {
    NoticeTexts texts;
    texts.title = noticeText(titleKey, title);
    texts.body = body;
    texts.button = okText();
    return texts;
}

// The body of a notice about saved progress that could not be read: its
// first sentence, then where the damaged file was kept or that it stayed
// where it was. The keys are keyStem + "Body" and keyStem + "NotAsideBody".
stringw unreadableProgressBody(const ProfileNotice& notice, const stringw& path, const char* keyStem,
                               const wchar_t* firstSentence) {
    const std::string key = std::string(keyStem) + (notice.setAside ? "Body" : "NotAsideBody");
    const std::wstring fallback =
        std::wstring(firstSentence) +
        (notice.setAside ? L" The damaged file was kept as #p."
                         : L" The damaged file #p could not be moved aside; the next save replaces it.");
    return noticeText(key.c_str(), fallback.c_str(), path);
}

// Whether the scene is in the manager's stack (the top or below it).
bool isInStack(const SceneManager& manager, const SceneNode* scene) {
    for (const SceneNode* shown = manager.getTopScene(); shown; shown = shown->getSceneBelow())
        if (shown == scene) return true;
    return false;
}

}  // namespace

bool gameCannotGoOnWithout(const std::string& file) {
    // What the start's check told of the file holds.
    ContentProblemEffect verdict = ContentProblemEffect::PartMayNotWork;
    if (checkedContentVerdict(file, verdict)) return verdict == ContentProblemEffect::GameCloses;
    for (const char* needed : kFilesTheGameNeeds)
        if (file == needed) return true;
    return false;
}

ContentProblemEffect damagedFileVerdict(const std::string& file) {
    ContentProblemEffect verdict = ContentProblemEffect::PartMayNotWork;
    if (checkedContentVerdict(file, verdict)) return verdict;
    // The list is read by the check alone.
    if (file == kContentListFile || isSoundContentFile(file)) return ContentProblemEffect::PartMayNotWork;
    if (!placeOfContentFile(file).empty()) return ContentProblemEffect::NotStarted;
    if (file == kShopFile) return kShopVerdict;
    return ContentProblemEffect::GameCloses;
}

std::vector<std::string> damagedFilesToName(const std::vector<std::string>& files) {
    std::vector<std::string> named;
    for (const std::string& file : files)
        if (damagedFileVerdict(file) == ContentProblemEffect::GameCloses) named.push_back(file);
    for (const std::string& file : files)
        if (damagedFileVerdict(file) != ContentProblemEffect::GameCloses) named.push_back(file);
    return named;
}

bool damagedFilesCloseTheGame(const std::vector<std::string>& files) {
    return std::any_of(files.begin(), files.end(), [](const std::string& file) {
        return damagedFileVerdict(file) == ContentProblemEffect::GameCloses;
    });
}

NoticeTexts damagedFilesTexts(const std::vector<std::string>& files) {
    const std::vector<std::string> named = damagedFilesToName(files);
    std::vector<std::string> needed;
    for (const std::string& file : named)
        if (damagedFileVerdict(file) == ContentProblemEffect::GameCloses) needed.push_back(file);
    const bool one = named.size() == 1;
    const stringw names = namesAndMore(named);
    NoticeTexts texts;
    texts.title = one ? noticeText("Notice_FileTitle", L"A game file is missing or damaged")
                      : noticeText("Notice_FilesTitle", L"Game files are missing or damaged");
    if (needed.empty()) {
        texts.body = one ? noticeText("Notice_StartFileBody",
                                      L"The game file #p is missing or damaged. The game goes on, but what uses it "
                                      L"may not work. Installing the game again repairs it.",
                                      names)
                         : noticeText("Notice_StartFilesBody",
                                      L"These game files are missing or damaged: #p. The game goes on, but what uses "
                                      L"them may not work. Installing the game again repairs it.",
                                      names);
    } else {
        texts.body = one ? noticeText("Notice_StartFileClosesBody",
                                      L"The game file #p is missing or damaged. The game cannot go on without it, so "
                                      L"it closes. Installing the game again repairs it.",
                                      names)
                         : noticeText("Notice_StartFilesClosesBody",
                                      L"These game files are missing or damaged: #p. The game cannot go on without "
                                      L"#e, so it closes. Installing the game again repairs it.",
                                      names, namesAndMore(needed));
    }
    texts.button = okText();
    return texts;
}

NoticeTexts contentProblemTexts(const std::string& file, ContentProblemEffect effect) {
    NoticeTexts texts;
    texts.title = noticeText("Notice_FileTitle", L"A game file is missing or damaged");
    if (gameCannotGoOnWithout(file) || effect == ContentProblemEffect::GameCloses) {
        texts.body = noticeText("Notice_FileClosesBody",
                                L"The game could not use the file #p and cannot go on without it, so it closes. "
                                L"Installing the game again repairs it.",
                                widen(file.c_str()));
    } else if (effect == ContentProblemEffect::NotStarted && file == kShopFile &&
               lastShopRefusal() == ShopAsk::ByItsButton) {
        texts.body = noticeText("Notice_ShopBody",
                                L"The game could not use the shop's file #p, so the shop cannot be shown. You are "
                                L"back on the map, where the levels you have cards for still play. Installing the "
                                L"game again repairs it.",
                                widen(file.c_str()));
    } else if (effect == ContentProblemEffect::NotStarted && file == kShopFile) {
        // The place did not start for want of a card, not of a file of its own.
        texts.title = noticeText("Notice_LevelTitle", L"This level cannot be played");
        texts.body = noticeText("Notice_CardBody",
                                L"This level needs a card from the shop, but the game could not use the shop's file "
                                L"#p, so the shop cannot be shown and the level cannot start. You are back on the "
                                L"map, where the levels you have cards for still play. Installing the game again "
                                L"repairs it.",
                                widen(file.c_str()));
    } else if (effect == ContentProblemEffect::NotStarted) {
        texts.title = noticeText("Notice_LevelTitle", L"This level cannot be played");
        texts.body = noticeText("Notice_LevelBody",
                                L"The game could not use the file #p, which this level needs, so the level cannot "
                                L"start and you are back where you chose it. Installing the game again repairs it.",
                                widen(file.c_str()));
    } else if (effect == ContentProblemEffect::ScreenLeft) {
        texts.body = noticeText("Notice_ScreenBody",
                                L"The game could not use the file #p, so this screen cannot be shown and the game "
                                L"goes on without it. Installing the game again repairs it.",
                                widen(file.c_str()));
    } else {
        texts.body = noticeText("Notice_FileBody",
                                L"The game could not use the file #p, so part of it may not work. "
                                L"Installing the game again repairs it.",
                                widen(file.c_str()));
    }
    texts.button = okText();
    return texts;
}

NoticeTexts profileNoticeTexts(const ProfileNotice& notice) {
    NoticeTexts texts;
    // The folder's name as the system spells it (UTF-8), so that the player
    // can find it: "d\u00e4 t\u00e4" must not lose its letters.
    const stringw path = decodeUtf8(notice.path.c_str());
    switch (notice.kind) {
    case ProfileNotice::RestoredFromBackup:
        texts.title = noticeText("Notice_RestoredTitle", L"Progress restored");
        texts.body = unreadableProgressBody(notice, path, "Notice_Restored",
                                            L"Your saved progress could not be read and was restored from its "
                                            L"backup copy.");
        break;
    case ProfileNotice::Unreadable:
        texts.title = noticeText("Notice_UnreadableTitle", L"Progress could not be read");
        texts.body = unreadableProgressBody(notice, path, "Notice_Unreadable",
                                            L"Your saved progress could not be read, and the game starts from the "
                                            L"beginning.");
        break;
    case ProfileNotice::CannotSave:
        texts.title = noticeText("Notice_CannotSaveTitle", L"Progress cannot be saved");
        switch (notice.cause) {
        case ProfileNotice::NoRoom:
            texts.body = noticeText("Notice_CannotSaveNoRoomBody",
                                    L"There is no room left on the disk for #p. The game keeps your progress and "
                                    L"saves it once there is room; what is not saved when the game closes is "
                                    L"lost.",
                                    path);
            break;
        case ProfileNotice::FileNotReplaceable:
            texts.body = noticeText("Notice_CannotSaveFileBody",
                                    L"The file #p cannot be replaced. The game keeps your progress and saves it "
                                    L"once it can; what is not saved when the game closes is lost.",
                                    path);
            break;
        case ProfileNotice::FolderNotWritable:
        case ProfileNotice::NoCause:
            texts.body = noticeText("Notice_CannotSaveBody",
                                    L"Nothing can be written to #p. The game keeps your progress and saves it "
                                    L"once it can; what is not saved when the game closes is lost.",
                                    path);
            break;
        case ProfileNotice::OtherFailure:
            texts.body = noticeText("Notice_CannotSaveOtherBody",
                                    L"Your progress could not be saved in #p: \"#e\". The game keeps it and saves "
                                    L"it once it can; what is not saved when the game closes is lost.",
                                    path, decodeUtf8(notice.systemMessage.c_str()));
            break;
        }
        break;
    case ProfileNotice::Corrected:
        texts.title = noticeText("Notice_CorrectedTitle", L"Progress corrected");
        texts.body = noticeText("Notice_CorrectedBody",
                                L"Your saved progress held a number the game cannot use. It was corrected, so some "
                                L"scores, times or achievements may differ from before.");
        break;
    case ProfileNotice::None:
        break;
    }
    texts.button = okText();
    return texts;
}

NoticeTexts webPageNoticeTexts(const std::string& address) {
    return okNotice("Notice_WebPageTitle", L"Could not open a web browser",
                    noticeText("Notice_WebPageBody", L"Visit our web page at #p in your web browser.",
                               widen(address.c_str())));
}

NoticeTexts savesInUseTexts(const std::string& folder) {
    return okNotice("Notice_InUseTitle", L"The game is already running",
                    noticeText("Notice_InUseBody",
                               L"Another copy of the game, in another window or on another screen, is using your "
                               L"saved progress in #p. This copy closes so that the two do not undo each other's "
                               L"progress.",
                               widen(folder.c_str())));
}

NoticeTexts cannotStartTexts(const std::string& what) {
    return okNotice("Notice_CannotStartTitle", L"The game cannot start",
                    noticeText("Notice_CannotStartBody",
                               L"The game could not use the file #p, which it needs to start. Installing the game "
                               L"again repairs it.",
                               decodeUtf8(what.c_str())));
}

NoticeTexts noContentTexts(const std::vector<std::string>& placesTried) {
    std::string places;
    for (const std::string& place : placesTried) places += (places.empty() ? "" : ", ") + place;
    return okNotice("Notice_CannotStartTitle", L"The game cannot start",
                    noticeText("Notice_NoContentBody",
                               L"The game's files were found in none of these places: #p. Installing the game "
                               L"again repairs it.",
                               decodeUtf8(places.c_str())));
}

bool tellCannotStart(const NoticeTexts& texts) {
    getLogger().log(L"The game cannot start", texts.body.c_str(), LOG_ERROR);
    DeviceParameters window;
    window.driverType = VideoDriverType::OpenGL;
    window.colorBits = 32;
    window.fullscreen = false;
    const VideoMode& desktop = getEngine()->getVideoModeList().getDesktopMode();
    windowSizeForScreen(desktop.width, desktop.height, window.windowWidth, window.windowHeight);
    PlainNoticeTexts shown;
    shown.title = texts.title;
    shown.body = texts.body;
    shown.button = texts.button;
    if (!runPlainNotice(shown, window)) return false;
    logInfo("The player was told why the game cannot start");
    return true;
}

SceneNode* showNotice(SceneManager& manager, SceneNode& owner, const NoticeTexts& texts) {
    array<stringw> buttons;
    buttons.push_back(boxText(texts.button));
    return manager.showMessageBox(&owner, makeNameId(kNoticeTemplate), buttons, boxText(texts.title),
                                  boxText(texts.body));
}

void PlayerNotices::tellDamagedAtStart(const std::vector<std::string>& files) { startFiles_ = files; }

bool PlayerNotices::showNext(SceneManager* manager) {
    // Nothing more is told once the game closes.
    if (plain_ || closed_) return false;
    // The start's check comes before all: it is told over no scene yet, and
    // plainly, as the content it found damaged may hold the box's art.
    if (!startFiles_.empty()) {
        PlainNoticeTexts shown;
        const NoticeTexts texts = damagedFilesTexts(startFiles_);
        shown.title = texts.title;
        shown.body = texts.body;
        shown.button = texts.button;
        plain_ = std::make_unique<PlainNotice>(shown);
        plainPressed_ = false;
        startShown_ = true;
        std::string names;
        for (const std::string& file : damagedFilesToName(startFiles_)) names += (names.empty() ? "" : ", ") + file;
        logInfo(("Told the player at the start about the damaged files " + names).c_str());
        if (damagedFilesCloseTheGame(startFiles_)) {
            closesGame_ = true;
            closingReason_ = "it cannot go on without a damaged file";
        }
        startFiles_.clear();
        return true;
    }
    if (closingBox_) {
        if (manager && isInStack(*manager, closingBox_.get())) return false;
        closingBox_.reset();
        closeGame();
        return false;
    }
    // Saved progress another copy holds comes first: the game closes after it.
    const bool inUse = !savesInUse_.empty();
    // So does a file the game cannot go on without, the main menu first: what
    // else waits would only keep the player from hearing why the game closes.
    std::string file;
    ContentProblemEffect effect = ContentProblemEffect::PartMayNotWork;
    bool problem = false;
    if (!inUse && isContentProblemWaiting(kMainMenu)) {
        file = kMainMenu;
        problem = true;
    } else if (!inUse && findWaitingContentProblem(ContentProblemEffect::GameCloses, file)) {
        problem = true;
    }
    if (problem) effect = ContentProblemEffect::GameCloses;
    if (!inUse && !problem && profile_.kind == ProfileNotice::None) profile_ = getProfileStore().takeNotice();
    if (!inUse && !problem && profile_.kind == ProfileNotice::None) problem = peekContentProblem(file, &effect);
    EngineDevice* engine = getEngine();
    if (failedUrl_.empty() && engine) engine->takeFailedURL(failedUrl_);
    const bool webPage = !inUse && profile_.kind == ProfileNotice::None && !problem && !failedUrl_.empty();
    if (!inUse && profile_.kind == ProfileNotice::None && !problem && !webPage) return false;

    SceneNode* top = manager ? manager->getTopScene() : nullptr;
    if (!top || manager->isBusy(top) || top->isOfType(SceneManager::kMessageBoxTypeId)) return false;
    // The end of a transition is told through the queue, and a scene may open
    // others over itself when it hears it (the menu opens the name input for
    // a new player): a box shown before then would end up under them, where
    // the player cannot close it.
    if (manager->getQueuedEventCount() > 0) return false;
    if (top->isOfType(GLogosScene::kTypeId)) return false;
    // The intro makes the templates and atlases the box needs, and finds
    // what else is damaged: it waits for the main menu, unless the intro
    // cannot go on.
    if (GIntroScene* intro = nodeCast<GIntroScene>(top)) {
        if (!intro->isStuck()) return false;
    }
    TemplateCollectionNode* templates = manager->getTemplateCollection();
    const bool boxMissing = !templates || !templates->getTemplate(makeNameId(kNoticeTemplate));
    if (boxMissing) logDebug("No message box template: the notice is drawn plainly");
    const bool plain = boxMissing || anyContentProblemReported();
    const NoticeTexts texts = inUse     ? savesInUseTexts(savesInUse_)
                              : problem ? contentProblemTexts(file, effect)
                              : webPage ? webPageNoticeTexts(failedUrl_)
                                        : profileNoticeTexts(profile_);
    const bool closes =
        inUse || (problem && (gameCannotGoOnWithout(file) || effect == ContentProblemEffect::GameCloses));
    SceneNode* box = nullptr;
    if (!show(*manager, *top, texts, plain, box)) return false;
    // Counted: the manager lets the box go when it closes.
    if (closes && box) closingBox_ = CountedRef<SceneNode>::share(box);
    logInfo(inUse     ? "Told the player that another copy of the game uses the saved progress"
            : problem ? ("Told the player about the file " + file).c_str()
            : webPage ? ("Told the player the web page address " + failedUrl_).c_str()
                      : "Told the player about the saved progress");
    getLogger().log("The notice says", narrow(texts.body).c_str(), LOG_DEBUG);
    if (inUse) {
        closesGame_ = true;
        closingReason_ = "another copy of the game uses its saved progress";
        savesInUse_.clear();
    } else if (problem) {
        if (file == kMainMenu) {
            closesGame_ = true;
            closingReason_ = "it cannot go on without its main menu";
        } else if (gameCannotGoOnWithout(file) || effect == ContentProblemEffect::GameCloses) {
            closesGame_ = true;
            closingReason_ = "it cannot go on without a damaged file, " + file;
        }
        if (isContentProblemWaiting(file)) {
            std::string oldest;
            // Only the oldest can be dropped: a file told out of turn goes
            // with the game, which closes after it.
            if (peekContentProblem(oldest) && oldest == file) dropContentProblem();
        }
    } else if (webPage) {
        failedUrl_.clear();
    } else {
        profile_ = ProfileNotice();
    }
    return true;
}

bool PlayerNotices::show(SceneManager& manager, SceneNode& top, const NoticeTexts& texts, bool plain,
                         SceneNode*& box) {
    if (plain) {
        PlainNoticeTexts shown;
        shown.title = texts.title;
        shown.body = texts.body;
        shown.button = texts.button;
        plain_ = std::make_unique<PlainNotice>(shown);
        plainPressed_ = false;
        return true;
    }
    box = showNotice(manager, top, texts);
    return box != nullptr;
}

void PlayerNotices::closeGame() {
    if (!closesGame_) return;
    closesGame_ = false;
    closed_ = true;
    logInfo(("The game closes: " + closingReason_).c_str());
    if (EngineDevice* engine = getEngine()) engine->closeDevice();
}

void PlayerNotices::drawPlainNotice(irr::video::IVideoDriver* driver, irr::gui::IGUIFont* font) {
    if (plain_) plain_->draw(driver, font);
}

bool PlayerNotices::takeInput(Event* event) {
    if (!plain_ || !event) return false;
    switch (event->getTypeId()) {
    case EventId::KeyDownEvent:
    case EventId::KeyUpEvent:
        if (plain_->closesAt(*static_cast<KeyboardEvent*>(event))) closePlainNotice();
        return true;
    case EventId::LeftButtonDownEvent: {
        plainPressed_ = plain_->pressesButton(*static_cast<MouseEvent*>(event));
        return true;
    }
    case EventId::LeftButtonUpEvent: {
        auto* mouse = static_cast<MouseEvent*>(event);
        if (plainPressed_ && plain_->isOnButton(mouse->getX(), mouse->getY())) closePlainNotice();
        plainPressed_ = false;
        return true;
    }
    default:
        return event->getCategory() == EventCategory::Keyboard || event->getCategory() == EventCategory::Mouse;
    }
}

void PlayerNotices::closePlainNotice() {
    if (!plain_) return;
    plain_.reset();
    plainPressed_ = false;
    startShown_ = false;
    logInfo("The player closed the notice");
    closeGame();
}

}  // namespace game
