#pragma once
// What the player must be told though nothing asked: a game file the game
// could not use (reported through engine::reportContentProblem) and saved
// progress that was restored, lost or cannot be saved (the profile store's
// notices); and a web page the desktop could not open, which would otherwise
// leave the player's click without an answer. Each is shown once, in a
// one-button message box over the top scene, when that scene is at rest.
// Once a game file was found damaged, the game's own pictures and fonts may
// be too: from then on a notice is drawn plainly over everything (a plain
// panel in the engine's own font, engine/platform/PlainNotice.h), and so it
// is when the box's template is missing. A file the game cannot go on
// without (gameCannotGoOnWithout, or a screen whose loss leaves nothing to
// do, reported as such) is told as such before any other, the main menu
// first, and the game closes once the player closed the notice. What the
// start's check of the content against its list found damaged is told
// before all that, plainly, before the first scene.
#include "engine/content/ProfileStore.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/RefCounted.h"
#include "engine/core/SceneNode.h"
#include "engine/core/Types.h"
#include "engine/platform/PlainNotice.h"
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Event;
class SceneManager;
}  // namespace engine

namespace game {

// The message box template the notices use.
extern const char* const kNoticeTemplate;

struct NoticeTexts {
    engine::stringw title;
    engine::stringw body;
    engine::stringw button;
};

// True for a file without which the player could do nothing but end the
// game. A file the start's check found damaged is what its verdict said
// (damagedFileVerdict); any other, met damaged where a screen reads it
// (content without a list), is one of the main menu and its templates, the
// map, what loads and plays a level and the level templates, the pause
// menu, and the shop while a location the player may play waits for a card
// (judged from the current player's progress). The application hands it to
// the engine's reports of damaged files
// (engine::setFilesTheGameCannotGoOnWithout).
bool gameCannotGoOnWithout(const std::string& file);

// What a file the start's check found damaged costs, judged by where it is
// used (and, once recorded, as recorded): a file of one place's own folder
// costs that place (NotStarted: Play on it is refused); the sounds, the music
// and the list itself cost nothing the player needs (PartMayNotWork); the
// shop costs the game only while a location the player may play waits for a
// card (the card table and the player's progress read before); every other
// file (the shared scenes and templates, the atlases and their pictures, the
// fonts, the screens' pictures, the common tables, the texts) costs the game
// (GameCloses).
engine::ContentProblemEffect damagedFileVerdict(const std::string& file);

// The files the start's check of the content found missing or damaged, as
// they are named: those the game cannot go on without first, the others in
// the order given.
std::vector<std::string> damagedFilesToName(const std::vector<std::string>& files);
// Whether the game closes after telling them: one of them is a file it
// cannot go on without.
bool damagedFilesCloseTheGame(const std::vector<std::string>& files);
// The start's notice of them: the first few named (and how many more), what
// the game does (goes on, or closes for want of the named file), and that
// installing the game again repairs it.
NoticeTexts damagedFilesTexts(const std::vector<std::string>& files);

// The texts, from the dictionary when it has them, else in English, as they
// are to be read (a "%" of a file name is a "%").
// A level that did not start for want of the file is told as such: the player
// is back where the level was chosen, and only that level is lost. For the
// shop's file, it was the card the level needs that the shop could not sell.
NoticeTexts contentProblemTexts(const std::string& file,
                                engine::ContentProblemEffect effect = engine::ContentProblemEffect::PartMayNotWork);
NoticeTexts profileNoticeTexts(const engine::ProfileNotice& notice);
// The web page the desktop could not open, with its address to visit.
NoticeTexts webPageNoticeTexts(const std::string& address);
// Another running copy of the game holds the saved progress in the folder.
NoticeTexts savesInUseTexts(const std::string& folder);

// The game cannot start: it could not use what is named (a file, the
// archive), or found its files in none of the places tried.
NoticeTexts cannotStartTexts(const std::string& what);
NoticeTexts noContentTexts(const std::vector<std::string>& placesTried);
// Tells the player plainly, in a window of the game's own (made when there
// is none), and waits until they closed it; logged either way. False when
// no window could be had (no display): the log alone says it.
bool tellCannotStart(const NoticeTexts& texts);

// Shows the texts in a message box over the scene (a "%" doubled, as the box
// looks its texts up in the dictionary); the box, or null when the manager
// cannot show one there now (busy, no template yet).
engine::SceneNode* showNotice(engine::SceneManager& manager, engine::SceneNode& owner, const NoticeTexts& texts);

// Holds the next notice until it is shown: profile notices first (the
// player's own data), then content problems in the order met.
class PlayerNotices {
public:
    // Shows the next waiting notice when none is shown and the top scene is
    // at rest (its transition over and told) and is neither a message box
    // nor one of the start scenes (logos, and the intro while it loads).
    // True when one was shown. Once the notice of a file the game cannot go
    // on without was closed, closes the device.
    bool showNext(engine::SceneManager* manager);

    // The notice drawn plainly, while it is shown; null otherwise.
    const engine::PlainNotice* getPlainNotice() const { return plain_.get(); }
    // Draws the plain notice, when one is shown, over the frame in progress.
    void drawPlainNotice(irr::video::IVideoDriver* driver, irr::gui::IGUIFont* font);
    // Input while a plain notice is shown goes to it alone: true when taken.
    // A press and release on its button, or a closing key, closes it.
    bool takeInput(engine::Event* event);
    // Closes the plain notice as its button does.
    void closePlainNotice();
    // The files the start's check found damaged: told, plainly, before
    // anything else (and with no scene needed under it); the game closes
    // once the player closed it when one of them is a file it cannot go on
    // without.
    void tellDamagedAtStart(const std::vector<std::string>& files);
    // Whether the start's notice waits to be shown or is shown: the first
    // scene waits for it.
    bool holdsTheStart() const { return !startFiles_.empty() || startShown_; }
    // Whether a notice after which the game closes was shown: the program
    // ends with a fault, however its window was closed.
    bool closesTheGame() const { return closed_ || closesGame_; }
    // Another copy of the game holds the saved progress in the folder (its
    // window could not be raised): told before anything else, and the game
    // closes once the player closed the box.
    void tellSavesInUse(const std::string& folder) { savesInUse_ = folder; }

private:
    // Shows the texts plainly, or in the message box over the top scene (the
    // box, else null); false when it could not be shown now.
    bool show(engine::SceneManager& manager, engine::SceneNode& top, const NoticeTexts& texts, bool plain,
              engine::SceneNode*& box);
    // After the notice that said so was closed.
    void closeGame();

    engine::ProfileNotice profile_;
    // The notice drawn plainly, while shown.
    std::unique_ptr<engine::PlainNotice> plain_;
    // Whether the left button went down on its button.
    bool plainPressed_ = false;
    // Whether the game closes once the shown notice is closed.
    bool closesGame_ = false;
    // Whether the game was closed after a notice.
    bool closed_ = false;
    // The address of a web page that could not be opened, until told.
    std::string failedUrl_;
    // The box of a notice after which the game closes, while shown.
    engine::CountedRef<engine::SceneNode> closingBox_;
    // Why the game closes after that box, for the log.
    std::string closingReason_;
    // The folder of the saved progress another copy holds, until told.
    std::string savesInUse_;
    // The damaged files the start's check found, until told.
    std::vector<std::string> startFiles_;
    // Whether the start's notice is shown.
    bool startShown_ = false;
};

}  // namespace game
