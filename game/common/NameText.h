#pragma once
// A player's name in the texts that show it: put in as typed (never read as
// a text key or a placeholder) and cut short with "..." where the whole name
// would run past the box that shows it.
#include "engine/core/Types.h"

#include <functional>

namespace engine {
class TextNode;
}  // namespace engine

namespace game {

// The game's words about a player (`words` puts the name it is given into
// them, as format does) as the box shows them: with the whole name when the
// line, as translated for the screen, fits the width of the box at its font
// and size; else with the longest start of the name (without blanks at its
// end) followed by "...", or "..." alone. The name reaches `words` ready to
// be shown as typed (typedText). Without a box or its font, the whole name.
engine::stringw fittedNameText(const engine::stringw& name, engine::TextNode* box,
                               const std::function<engine::stringw(const engine::stringw&)>& words);

// A name alone (a row of the player list) as the box shows it.
engine::stringw fittedName(const engine::stringw& name, engine::TextNode* box);

}  // namespace game
