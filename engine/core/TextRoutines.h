#pragma once
// Text routines shared by the engine and the game: times and amounts as shown to
// the player, and the ";"-separated lists of configuration attributes. Numbers
// are written and read without the C library's locale, so the process locale
// never changes them.
#include "engine/core/NameId.h"
#include "engine/core/Types.h"
#include <cstdint>

namespace engine {

// "MM:SS" of a duration in milliseconds; an hour or more shows all its
// minutes ("62:05", "600:00").
stringw formatMinutesSeconds(uint32_t milliseconds);

// The decimal text of value with separator between groups of three digits,
// counted from the right (1234567 and ',' give "1,234,567"). A minus sign stays
// in front of the grouped digits ("-1,234").
stringw formatWithSeparator(int32_t value, wchar_t separator);

// Removes spaces, tabs, line feeds and carriage returns from both ends.
void trimWhitespace(stringc& text);

// Cuts the text at every ';', trims each piece, skips empty ones and interns
// the rest as name ids, in order.
array<NameId> splitBySemicolon(const stringc& text);

// Every number in the text, read with the engine number syntax from each '-'
// or digit and truncated toward zero; all other characters separate numbers.
// Values beyond the int range are clamped to it. With written, the text each
// number was read from is added there, in the same order ("-3e9" for the
// lowest int it reads as).
array<int32_t> parseIntArray(const stringc& text, array<stringc>* written = nullptr);

// The numbers in decimal joined by ';' (empty for an empty array).
stringc joinIntArray(const array<int32_t>& values);

// Text the system gives as UTF-8 bytes (a folder's path, say) as the
// characters it names: "d\xc3\xa4" is "d\u00e4". A byte that does not begin
// a whole, shortest UTF-8 sequence stands for the Latin-1 character of its
// value. widen, by the engine's byte rule, is for the engine's own texts.
stringw decodeUtf8(const char* text);

// True when other is not null and holds the same characters as text.
bool equalWide(const stringw& text, const wchar_t* other);

// A new string holding the pointer's text followed by the string's (a null
// pointer counts as empty text).
stringc operator+(const char* left, const stringc& right);
stringw operator+(const wchar_t* left, const stringw& right);

}  // namespace engine
