// Rule family ocr0p2: will read the letters B, b, D, d and F.
// Not built yet: it records no candidate and names nothing.
#include "engine/families.h"

charcode ocr0p2(box*, pixmap*, int) { return NOT_RECOGNIZED; }
