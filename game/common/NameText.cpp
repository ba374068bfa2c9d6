#include "game/common/NameText.h"
#include "engine/content/Dictionary.h"
#include "engine/visual/TextNode.h"

namespace game {

using namespace engine;

stringw fittedNameText(const stringw& name, TextNode* box, const std::function<stringw(const stringw&)>& words) {
    const stringw whole = words(typedText(name));
    BaseFont* font = box ? box->getFont() : nullptr;
    if (!font) return whole;
    const float scale = font->getScale(box->getFontSize());
    const float room = box->getBounds().X;
    const IDictionary* dictionary = getCurrentDictionary();
    // Measured as drawn: a doubled "%" of the name is one letter on screen.
    const auto fits = [&](const stringw& text) {
        const stringw shown = dictionary ? dictionary->translate(text) : text;
        return scale * font->getTextDimension(shown, box->getKerning()).X <= room;
    };
    if (fits(whole)) return whole;
    // The longest start of the name that fits with the mark of the cut; with
    // none, the mark alone says a name is there.
    stringw cut;
    for (int32_t length = static_cast<int32_t>(name.size()) - 1; length >= 0; --length) {
        stringw start = name.subString(0, length);
        while (!start.empty() && (start.lastChar() == L' ' || start.lastChar() == L'\t'))
            start = start.subString(0, static_cast<int32_t>(start.size()) - 1);
        cut = words(typedText(start + L"..."));
        if (fits(cut)) break;
    }
    return cut;
}

stringw fittedName(const stringw& name, TextNode* box) {
    return fittedNameText(name, box, [](const stringw& shown) { return shown; });
}

}  // namespace game
