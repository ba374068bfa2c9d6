#pragma once
// Where the game uses a content file: a place of the map (a level or a
// mini-game) has a folder of its own, levels/<name>/, whose files nothing
// else reads; levels/common is shared by every place. A damaged file of a
// place's own folder costs that place alone: Play on it is refused, naming
// the file, before anything of it is loaded.
#include "engine/core/Types.h"

#include <string>

namespace game {

// The place whose own folder holds the file; empty for any other file.
std::string placeOfContentFile(const std::string& file);

// Whether the file is one of the sounds or the music (and their table): the
// game goes on without them, silent where they would play.
bool isSoundContentFile(const std::string& file);

// The first file of the place's own folder that the start's check of the
// content found damaged; empty when none was (or nothing was checked).
std::string damagedFileOfPlace(const engine::stringc& levelName);

// When a file of the place's own folder was found damaged: logs it, reports
// it as what did not start (the player is told, naming the file, where they
// asked for the place) and answers true; the caller does not start the
// place. False, with nothing done, for a place whose files were whole.
bool refusePlaceWithDamagedFile(const engine::stringc& levelName);

}  // namespace game
