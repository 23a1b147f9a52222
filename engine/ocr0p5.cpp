// Rule family ocr0p5: will read the letters x, X, y, Y, z and Z.
// Not built yet: it records no candidate and names nothing.
#include "engine/families.h"

charcode ocr0p5(box*, pixmap*, int) { return NOT_RECOGNIZED; }
