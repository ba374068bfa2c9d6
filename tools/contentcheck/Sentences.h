// Small text and folder helpers the content rules share: what a player reads,
// split into sentences and words, and the shipped levels in play order.
#pragma once

#include "engine/core/Types.h"

#include <string>
#include <vector>

namespace contentcheck {

using Words = std::vector<std::string>;

// The text as plain ASCII; any other letter becomes a space, which is enough
// for rules that match English words.
std::string asciiText(const engine::stringw& text);

// A text's sentences (ended by ".", "!" or "?"), each as its words in lower
// case; digits are words too ("2"), and so is a hyphenated word's each part.
std::vector<Words> sentencesOf(const std::string& text);

// Every word of the text, in order.
Words wordsOf(const std::string& text);

// The folders under "levels" that hold a whole level (configuration and
// scene), level2 before level10.
std::vector<std::string> levelFolders();

}  // namespace contentcheck
