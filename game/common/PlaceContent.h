#pragma once
// Where the game uses a content file: a place of the map (a level or a
// mini-game) has a folder of its own, levels/<name>/, whose files nothing
// else reads; levels/common is shared by every place. A damaged file of a
// place's own folder costs that place alone: Play on it is refused, naming
// the file, before anything of it is loaded. The shop, which sells the cards
// some places need, is judged the same way: when it cannot be shown, what
// asked for it is refused over the map and the game goes on.
#include "engine/core/ContentProblems.h"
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

// The shop's scene file.
extern const char* const kShopFile;
// What the shop's file costs when it cannot be used, whatever its damage and
// whatever the player's progress: what asked for the shop does not start,
// as for a place's own files; the game goes on.
constexpr engine::ContentProblemEffect kShopVerdict = engine::ContentProblemEffect::NotStarted;

// Whether the shop can be shown, as far as it is known before it is read:
// its file is in the content and the start's check did not find it damaged.
// One damaged after the content's list was written, or with no list to check
// it against, is found when it is read.
bool shopCanBeShown();

// What asked for the shop that could not be shown: the notice's words follow
// it.
enum class ShopAsk { ForACard, ByItsButton };

// Logs that the shop cannot be shown and reports its file as what did not
// start, so that the player is told where he asked, each time he asks.
void refuseShop(ShopAsk ask);
// What asked for the shop when it was last refused.
ShopAsk lastShopRefusal();

}  // namespace game
