// Accent composition and the six output encodings of character codes.
#pragma once

#include "core/codes.h"

// Modifiers found above a shape (the spacing accent characters).
constexpr charcode ACUTE_ACCENT = 0xB4;
constexpr charcode GRAVE_ACCENT = 0x60;
constexpr charcode CIRCUMFLEX_ACCENT = 0x5E;
constexpr charcode TILDE = 0x7E;
constexpr charcode DIAERESIS = 0xA8;
constexpr charcode MACRON = 0xAF;
constexpr charcode CEDILLA = 0xB8;
constexpr charcode CARON = 0x2C7;
constexpr charcode BREVE = 0x2D8;
constexpr charcode DOT_ABOVE = 0x2D9;
constexpr charcode RING_ABOVE = 0x2DA;
constexpr charcode APOSTROPHE = 0x27;
constexpr charcode GREEK = 0x67;

// Output formats.
enum : int { ISO8859_1 = 0, TeX = 1, HTML = 2, SGML = 3, UTF8 = 4, ASCII = 5 };

// Combines a base code with a modifier; unknown pairs give the base back.
charcode compose(unsigned code, unsigned modifier);

// The text of a code in a format (any value outside 0..5 is UTF8); from a
// ring of eight slots, so at most eight results stay valid at once. UTF-8
// output is always valid: a lone surrogate is written as U+FFFD.
const char* decode(unsigned code, int format);
