// Rule family ocr0px: will read the ligature ff (0xFB00), ae and AE (0xE6,
// 0xC6), O and o with stroke (0xD8, 0xF8), C and c with cedilla (0xC7, 0xE7),
// the cent sign (0xA2), the euro sign (0x20AC), #, the bullet (0x2022), |, %
// and the capital Omega (0x3A9).
// Not built yet: it records no candidate and names nothing.
#include "engine/families.h"

charcode ocr0px(box*, pixmap*, int) { return NOT_RECOGNIZED; }
