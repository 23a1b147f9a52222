// Rule family ocr0p1: will read the letters e and f.
// Not built yet: it records no candidate and names nothing.
#include "engine/families.h"

charcode ocr0p1(box*, pixmap*, int) { return NOT_RECOGNIZED; }
