/*
 * HUD text helpers. Keys are looked up, formatted and translated through the current dictionary,
 * with simple fallbacks when there is none. Numbers become text, and shortage and offer hints are
 * built from several parts. Text is set on named child nodes.
 */
#include "game/hud/HudText.h"
#include "engine/core/MathRoutines.h"
#include "engine/content/Dictionary.h"
#include "engine/core/BaseNode.h"
#include "engine/core/TextRoutines.h"
#include "engine/visual/TextNode.h"

#include <cmath>
#include <cwctype>
#include <string>

namespace game {

using namespace engine;

int32_t roundToInt(float value) { return roundedInt(value); }

stringw lookupText(const char* key) {
    if (IDictionary* dictionary = getCurrentDictionary()) return dictionary->lookup(key);
    // With no dictionary the key comes back wrapped in percent signs. For example,
    // "Hud_FeatureLocked" becomes "%Hud_FeatureLocked%", so a missing text is visible on screen.
    return stringw(("%" + std::string(key) + "%").c_str());
}

stringw formatText(const char* key, const stringw& a1, const stringw& a2) {
    if (IDictionary* dictionary = getCurrentDictionary()) return dictionary->format(key, a1, a2);
    // The fallback appends only the first argument; a2 is not shown.
    stringw text = lookupText(key);
    text += L" ";
    text += a1;
    return text;
}

stringw translateText(const stringw& text) {
    if (IDictionary* dictionary = getCurrentDictionary()) return dictionary->translate(text);
    return text;
}

stringw upperCaseText(const stringw& text) {
    stringw upper = text;
    // Each character is upper-cased on its own with std::towupper, so the result follows the C
    // locale in use.
    for (uint32_t i = 0; i < upper.size(); ++i) upper[i] = static_cast<wchar_t>(std::towupper(upper[i]));
    return upper;
}

stringw grouped(int32_t value) { return formatWithSeparator(value, L','); }

stringw decimalText(int32_t value) { return stringw(std::to_wstring(value).c_str()); }

stringw amountsText(int32_t money, int32_t materials, int32_t workers) {
    stringw text;
    // Parts are joined with ", ", with none before the first.
    auto add = [&text](const stringw& part) {
        if (!text.empty()) text += L", ";
        text += part;
    };
    // Only positive amounts add a part, so all zeros give an empty string. countKey picks one of
    // the two keys from the count.
    if (money > 0) add(formatText("Hint_NeedMoney", moneyText(money)));
    if (materials > 0) add(formatText(countKey(materials, "Hint_NeedMaterial", "Hint_NeedMaterials"), grouped(materials)));
    if (workers > 0) add(formatText(countKey(workers, "Hint_NeedWorker", "Hint_NeedWorkers"), decimalText(workers)));
    return text;
}

stringw materialsOfferHint(int32_t amount, const stringw& price, const stringw& shortage) {
    // An empty shortage means the order can be paid. The two keys take their arguments in
    // different orders: amount then price, or shortage then amount.
    return shortage.empty() ? formatText("Hint_MaterialsBuy", grouped(amount), price)
                            : formatText("Hint_MaterialsCantBuy", shortage, grouped(amount));
}

stringw workersOfferHint(int32_t count, const stringw& price, const stringw& shortage) {
    return shortage.empty()
               ? formatText(countKey(count, "Hint_WorkerBuy", "Hint_WorkersBuy"), decimalText(count), price)
               : formatText(countKey(count, "Hint_WorkerCantBuy", "Hint_WorkersCantBuy"), shortage, decimalText(count));
}

stringw workersTrainingLine(int32_t count) {
    return formatText(countKey(count, "InProgress_PBWorker", "InProgress_PBWorkers"), grouped(count));
}

bool setChildText(BaseNode* parent, const char* name, const stringw& text) {
    // The result tells the caller whether a TextNode with that name was found and set.
    TextNode* node = parent ? nodeCast<TextNode>(parent->findChild(makeNameId(name), 1)) : nullptr;
    if (!node) return false;
    node->setText(text);
    return true;
}

void setText(TextNode* node, const stringw& text) {
    if (node) node->setText(text);
}

}  // namespace game
