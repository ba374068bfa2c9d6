/*
 * Wraps the current dictionary's format call for pop-up texts and adds a dash-prefixed form for
 * list lines.
 */
#include "game/flow/FlowTexts.h"
#include "engine/content/Dictionary.h"
#include "engine/core/TextRoutines.h"

namespace game {

using namespace engine;

stringw formatKey(const char* key, const stringw& argument, const stringw& second) {
    IDictionary* dictionary = getCurrentDictionary();
    return dictionary ? dictionary->format(key, argument, second) : argument;
}

// Goes through formatKey, so with no dictionary the line is "- " followed by the bare argument.
stringw formatTarget(const char* key, const stringw& argument) { return L"- " + formatKey(key, argument); }

}  // namespace game
