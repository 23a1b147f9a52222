// Rule family ocr0p8: will read the letters M, n, N, h, H, k and K.
// Not built yet: it records no candidate and names nothing.
#include "engine/families.h"

charcode ocr0p8(box*, pixmap*, int) { return NOT_RECOGNIZED; }
