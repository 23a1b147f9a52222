// Image distance of two boxes: 0 when their images agree pixel by pixel,
// growing with mismatches that extend into the neighbourhood, 100 when the
// sizes are too different, 99 when nothing could be counted.
#pragma once

#include "core/box.h"

int distance(const pixmap* p1, const box* box1, const pixmap* p2, const box* box2, int cs);

// The same distance when it is below limit; otherwise some value of at
// least limit, found without reading the rest of the images once the rows
// still to come can no longer bring it below. For searches of the nearest box.
int distance_below(const pixmap* p1, const box* box1, const pixmap* p2, const box* box2, int cs, int limit);
