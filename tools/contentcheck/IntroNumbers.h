#pragma once
// A level's intro (its Description, as the dictionary turns it into text) is
// the player's first word of what the level asks: every number it writes must
// be one that a goal of the level asks for. Numbers are read in digits
// ("230", "$60,000", "10%") and in words ("forty", "two hundred and thirty",
// "twenty-five"). A number of guests must be the value of a guests goal (or a
// goal's least number of served guests), a sum of money that of a money or
// income goal, a percentage a goal's least income bonus, and any other number
// (of buildings, of repairs...) the value of some goal. "a" and "an" are no
// numbers.
#include <string>
#include <vector>

namespace contentcheck {

// Checks every "levels/<name>/LevelConfiguration.xml" below the assets folder
// `root` that has a Description, against the dictionary
// "strings/Dictionary.xml"; one line per number that no goal asks for.
std::vector<std::string> checkIntroNumbers(const std::string& root);

}  // namespace contentcheck
