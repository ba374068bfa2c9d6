#pragma once
// Money is kept with fractions (quarter payments, percentage bonuses and
// price multipliers) and read by the player in whole dollars. Every money
// figure on screen, the counters, the goals, the panels, the tooltips and
// the price tags, is made here, so that one amount never reads as two
// figures and a goal reads as reached exactly when the money shown reaches
// it.
#include "engine/core/Types.h"

#include <cstdint>

namespace game {

// The whole dollars the amount reads as: the nearest, halves up
// (floor(amount + 0.5)), held within the int range; not a number reads as 0.
int32_t wholeMoney(double amount);
// The figure grouped by thousands with ",": "60,813".
engine::stringw moneyDigits(double amount);
// The dictionary's "MoneyDollar" text of the figure ("$60,813"); the bare
// digits without a dictionary.
engine::stringw moneyText(double amount);
// Whether the amount reads as at least the target, figure against figure.
inline bool moneyReaches(double amount, double target) { return wholeMoney(amount) >= wholeMoney(target); }

}  // namespace game
