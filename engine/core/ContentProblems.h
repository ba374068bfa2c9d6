#pragma once
// Files the game needed and could not use whole: missing, cut off, damaged.
// The code that finds such a file reports it here besides logging it; the
// application takes the reports and tells the player once per file (what did
// not start: each time it did not), so that a
// menu without buttons or a town with nothing drawn does not leave the player
// stuck without a word. Reports wait until taken; nothing is shown when nobody
// takes them (tools and tests).
#include "engine/core/Types.h"
#include <functional>
#include <string>

namespace engine {

// What the problem cost, from the lightest: a part of what uses the file may
// be missing; the screen the file holds lost what the player needs to go on
// from it, so it was left as its way on leads; what needed the file was given
// up and did not start; the game cannot go on and closes once told.
enum class ContentProblemEffect { PartMayNotWork, ScreenLeft, NotStarted, GameCloses };

// Queues the file unless it was reported before in this run. A graver report
// of a file says so of its report still waiting (the loader that met the file
// first cannot know what it will cost), or queues the file once more when it
// was told with a lighter cost. What did not start is the answer to something
// the player just asked for (Play on a level), so it is queued again each time
// it is reported once the earlier report was taken: the player who asks again
// is told again, not left with an action that does nothing. Empty names are
// ignored. A file the game cannot go on without (see below) costs the game,
// whatever the loader that met it guessed. A file the check of the content
// found damaged (see noteContentCheckedDamaged) costs what the check's
// verdict told the player: the game, if that said the game closes; else never
// the game, whatever the loader guessed (at most the screen that met it, or
// what did not start for want of the file), so that what the player was told
// holds. Returns the cost as recorded: a screen that lost its way on stays
// beneath the notice when the game closes.
ContentProblemEffect reportContentProblem(const std::string& file,
                                          ContentProblemEffect effect = ContentProblemEffect::PartMayNotWork);
// Which files the game cannot go on without, as the game judges them (the
// engine knows no screen of its own); none while unset or after an empty one.
void setFilesTheGameCannotGoOnWithout(std::function<bool(const std::string&)> cannotGoOnWithout);
// Records the file as told already (by a notice of its own: the start's
// check of the content) without queueing it: a later report of the same
// cost adds nothing, a graver one is told as such.
void noteContentProblemTold(const std::string& file);
// Records the file as found damaged by the check of the content against its
// list, and told so by a notice of its own, with the cost that notice gave
// it: later reports of the file cost the game when that verdict did, and
// never otherwise; one of that cost adds nothing (but what did not start,
// which is told each time it is asked for).
void noteContentCheckedDamaged(const std::string& file, ContentProblemEffect verdict);
// The verdict the check's notice gave the file; false when the check did not
// find it damaged.
bool checkedContentVerdict(const std::string& file, ContentProblemEffect& verdict);
// The first file whose path starts with the prefix (a folder with its '/')
// that the check found damaged, in the order noted; empty when none.
std::string firstCheckedDamageUnder(const std::string& prefix);
// The oldest report not yet taken and, when asked, what it cost; false when
// none waits.
bool peekContentProblem(std::string& file, ContentProblemEffect* effect = nullptr);
// The oldest waiting report of that cost; false when none waits.
bool findWaitingContentProblem(ContentProblemEffect effect, std::string& file);
// Whether a report of the file waits to be taken.
bool isContentProblemWaiting(const std::string& file);
// Whether any file was reported in this run (since the last clear): the
// content is known to be damaged.
bool anyContentProblemReported();
// Removes the oldest report (after it was shown).
void dropContentProblem();
// Forgets every report, which files were reported and what the check found
// (not the game's judgement of its files).
void clearContentProblems();

}  // namespace engine
