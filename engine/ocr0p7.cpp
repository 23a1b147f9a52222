// Rule family ocr0p7: will read the letters L, o, O, p, P, Q, q, i, j, I and
// J.
// Not built yet: it records no candidate and names nothing.
#include "engine/families.h"

charcode ocr0p7(box*, pixmap*, int) { return NOT_RECOGNIZED; }
