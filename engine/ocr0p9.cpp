// Rule family ocr0p9: will read g, sharp s (0xDF), slash and backslash,
// parentheses, angle, square and curly brackets, + $ & ? ! *, the commercial
// at and the section sign (0xA7).
// Not built yet: it records no candidate and names nothing.
#include "engine/families.h"

charcode ocr0p9(box*, pixmap*, int) { return NOT_RECOGNIZED; }
