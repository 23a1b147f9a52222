// Rule family ocr0n: will read the digits 0 to 9.
// Not built yet: it records no candidate and names nothing.
#include "engine/families.h"

charcode ocr0n(box*, pixmap*, int) { return NOT_RECOGNIZED; }
