// Rule family ocr0p3: will read the letters u, U, the micro sign (0xB5), v,
// V, r, R and m.
// Not built yet: it records no candidate and names nothing.
#include "engine/families.h"

charcode ocr0p3(box*, pixmap*, int) { return NOT_RECOGNIZED; }
