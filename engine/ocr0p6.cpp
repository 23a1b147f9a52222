// Rule family ocr0p6: will read the letters E, w, W, A, a, c, C and, in one
// case, G.
// Not built yet: it records no candidate and names nothing.
#include "engine/families.h"

charcode ocr0p6(box*, pixmap*, int) { return NOT_RECOGNIZED; }
