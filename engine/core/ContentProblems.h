#pragma once
// Files the game needed and could not use whole: missing, cut off, damaged.
// The code that finds such a file reports it here besides logging it; the
// application takes the reports and tells the player once per file, so that a
// menu without buttons or a town with nothing drawn does not leave the player
// stuck without a word. Reports wait until taken; nothing is shown when nobody
// takes them (tools and tests).
#include "engine/core/Types.h"
#include <string>

namespace engine {

// What the problem cost: a part of what uses the file may be missing, or what
// needed the file was given up and did not start.
enum class ContentProblemEffect { PartMayNotWork, NotStarted };

// Queues the file unless it was reported before in this run; a report that
// something did not start, of a file still waiting, says so of the waiting
// report (the loader that met the file first cannot know it). Empty names are
// ignored.
void reportContentProblem(const std::string& file,
                          ContentProblemEffect effect = ContentProblemEffect::PartMayNotWork);
// The oldest report not yet taken and, when asked, what it cost; false when
// none waits.
bool peekContentProblem(std::string& file, ContentProblemEffect* effect = nullptr);
// Whether a report of the file waits to be taken.
bool isContentProblemWaiting(const std::string& file);
// Whether any file was reported in this run (since the last clear): the
// content is known to be damaged.
bool anyContentProblemReported();
// Removes the oldest report (after it was shown).
void dropContentProblem();
// Forgets every report, and which files were reported.
void clearContentProblems();

}  // namespace engine
