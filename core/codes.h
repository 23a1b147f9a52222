// Character codes: the 16-bit code type of every box code, candidate and
// modifier, the two private codes, the class tests of the C locale for codes
// 0..127, and the small code-string helpers.
#pragma once

#include <cstdint>

using charcode = std::uint16_t;

constexpr charcode NOT_RECOGNIZED = 0xE000;  // no rule and no pattern named it
constexpr charcode PICTURE = 0xE001;         // picture, barcode, too large

// Class tests; only the low 16 bits count, codes above 127 are in no class.
int wisupper(unsigned code);  // 1 for A..Z
int wislower(unsigned code);  // 2 for a..z
int wisalpha(unsigned code);  // 1 upper, 2 lower
int wisdigit(unsigned code);  // 4 for 0..9
int wisspace(unsigned code);  // 32 for 9..13 and 32

// Code strings are arrays of codes ended by 0.
const charcode* wcschr(const charcode* s, unsigned code);
charcode* wcschr(charcode* s, unsigned code);
int wcslen(const charcode* s);
charcode* wcscpy(charcode* dest, const charcode* src);
charcode* wcsdup(const charcode* s);  // malloc'd, null when out of memory
