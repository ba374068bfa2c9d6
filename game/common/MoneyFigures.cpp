/*
 * Every money figure starts from the one rounding in wholeMoney, so the digits, the dollar text
 * and goal comparisons all agree on the same whole amount.
 */
#include "game/common/MoneyFigures.h"
#include "engine/content/Dictionary.h"
#include "engine/core/MathRoutines.h"
#include "engine/core/TextRoutines.h"

namespace game {

int32_t wholeMoney(double amount) { return engine::roundedInt(amount); }

engine::stringw moneyDigits(double amount) { return engine::formatWithSeparator(wholeMoney(amount), L','); }

engine::stringw moneyText(double amount) {
    const engine::stringw digits = moneyDigits(amount);
    engine::IDictionary* dictionary = engine::getCurrentDictionary();
    return dictionary ? dictionary->format("MoneyDollar", digits) : digits;
}

}  // namespace game
