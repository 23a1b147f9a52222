// Rule family ocr0p4: will read the letters T, t, s, S, g and G.
// Not built yet: it records no candidate and names nothing.
#include "engine/families.h"

charcode ocr0p4(box*, pixmap*, int) { return NOT_RECOGNIZED; }
