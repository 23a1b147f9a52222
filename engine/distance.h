// Image distance of two boxes: 0 when their images agree pixel by pixel,
// growing with mismatches that extend into the neighbourhood, 100 when the
// sizes are too different, 99 when nothing could be counted.
#pragma once

#include <cstdlib>

#include "core/box.h"

int distance(const pixmap* p1, const box* box1, const pixmap* p2, const box* box2, int cs);

// Boxes of these sizes are compared; any others are 100 apart.
inline bool comparable_sizes(int w1, int h1, int w2, int h2) {
  const int W = w1 > w2 ? w1 : w2;
  const int H = h1 > h2 ? h1 : h2;
  return std::abs(w1 - w2) <= W / 16 + 1 && std::abs(h1 - h2) <= H / 16 + 1;
}
constexpr int SIZES_APART = 100;

// The same distance when it is below limit; otherwise some value of at
// least limit, found without reading the rest of the images once the rows
// still to come can no longer bring it below. For searches of the nearest box.
int distance_below(const pixmap* p1, const box* box1, const pixmap* p2, const box* box2, int cs, int limit);
