#pragma once
// The character a key press typed, from what Irrlicht's X11 device reports.
//
// The device looks the key up with XLookupString, which writes the text in
// the locale's encoding, and hands on the first bytes of that text read as one
// wide character. In a UTF-8 locale a letter outside ASCII ("ü", "ß", "€")
// arrives as its two to four UTF-8 bytes packed into that value, lowest byte
// first. This undoes the packing; a value that is not such a byte sequence (a
// plain ASCII or Latin-1 code, or 0) is the character itself.
#include <cstdint>

namespace engine {

// The typed character's code (any Unicode character, those beyond 16 bits
// such as emoji too, so that a field can say it refused one), or 0 when no
// character was typed: bytes that are not one whole UTF-8 sequence, or a
// value that is no character.
int32_t typedCharacter(uint32_t reported);

}  // namespace engine
