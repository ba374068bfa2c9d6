#pragma once
// What the player must be told though nothing asked: a game file the game
// could not use (reported through engine::reportContentProblem) and saved
// progress that was restored, lost or cannot be saved (the profile store's
// notices); and a web page the desktop could not open, which would otherwise
// leave the player's click without an answer. Each is shown once, in a one-button message box over the top
// scene, when that scene is at rest. A file the game cannot go on without
// (its main menu, from which everything else is reached, or a screen whose
// loss leaves nothing to do, reported as such) is told as such, and the game
// closes once the player closed the box.
#include "engine/content/ProfileStore.h"
#include "engine/core/ContentProblems.h"
#include "engine/core/RefCounted.h"
#include "engine/core/SceneNode.h"
#include "engine/core/Types.h"
#include <string>

namespace engine {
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

// True for a file without which the player could do nothing but end the game.
bool gameCannotGoOnWithout(const std::string& file);

// The texts, from the dictionary when it has them, else in English; ready to
// be shown as they stand (a "%" of a file name does not start a key).
// A level that did not start for want of the file is told as such: the player
// is back where the level was chosen, and only that level is lost.
NoticeTexts contentProblemTexts(const std::string& file,
                                engine::ContentProblemEffect effect = engine::ContentProblemEffect::PartMayNotWork);
NoticeTexts profileNoticeTexts(const engine::ProfileNotice& notice);
// The web page the desktop could not open, with its address to visit.
NoticeTexts webPageNoticeTexts(const std::string& address);
// Another running copy of the game holds the saved progress in the folder.
NoticeTexts savesInUseTexts(const std::string& folder);

// Shows the texts over the scene; the box, or null when the manager cannot
// show one there now (busy, no template yet).
engine::SceneNode* showNotice(engine::SceneManager& manager, engine::SceneNode& owner, const NoticeTexts& texts);

// Holds the next notice until it is shown: profile notices first (the
// player's own data), then content problems in the order met.
class PlayerNotices {
public:
    // Shows the next waiting notice when the top scene is at rest (its
    // transition over and told) and is neither a message box nor one of the
    // start scenes (logos, and the intro while it loads). True when one was
    // shown. Once the box of a file the
    // game cannot go on without has left the manager, closes the device.
    bool showNext(engine::SceneManager* manager);
    // Another copy of the game holds the saved progress in the folder (its
    // window could not be raised): told before anything else, and the game
    // closes once the player closed the box.
    void tellSavesInUse(const std::string& folder) { savesInUse_ = folder; }

private:
    engine::ProfileNotice profile_;
    // The address of a web page that could not be opened, until told.
    std::string failedUrl_;
    // The box telling of a file the game cannot go on without, while shown;
    // counted, as the manager lets it go when it closes.
    engine::CountedRef<engine::SceneNode> closingBox_;
    // Why the game closes after that box, for the log.
    const char* closingReason_ = "";
    // The folder of the saved progress another copy holds, until told.
    std::string savesInUse_;
};

}  // namespace game
