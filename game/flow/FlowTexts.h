#pragma once
// Texts of the level-flow pop-ups.
#include "engine/core/Types.h"

namespace game {

// The dictionary's format of the key with one argument (and a second one
// for texts that name a number as well); the first argument alone while no
// dictionary is installed.
engine::stringw formatKey(const char* key, const engine::stringw& argument,
                          const engine::stringw& second = engine::stringw());
// "- " and the formatted key: a line of a list of targets or results.
engine::stringw formatTarget(const char* key, const engine::stringw& argument);

}  // namespace game
