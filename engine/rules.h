// What every rule family reads the same way: the head values of the box
// (bounds, size and line rows taken once at entry), the line flags low and
// high, and the weight factor. Per-family shorthands stay in the families.
#pragma once

#include "core/box.h"

struct rule_head {
  int x0, x1, y0, y1;  // the box's bounds at entry (page coordinates)
  int dx, dy;          // width and height
  int m1, m2, m3, m4;  // the box's line rows
};

rule_head read_head(const box* b);

// The bottom reaches the middle between base line and descender line.
inline int flag_low(const rule_head& h) { return 2 * h.y1 >= h.m3 + h.m4 ? 1 : 0; }

// The top reaches the middle between capital top and small-letter top.
inline int flag_high_unlifted(const rule_head& h) { return 2 * h.y0 <= h.m1 + h.m2 ? 1 : 0; }

// The families' high: as above, or judged as if lifted by y1 - m3 when the
// shape sits below the base line by less than half the descender depth.
inline int flag_high(const rule_head& h) {
  if (flag_high_unlifted(h)) return 1;
  const bool sits_low = h.y0 < h.m2 && h.y1 > h.m3 && !flag_low(h);
  return sits_low && 2 * (h.y0 - (h.y1 - h.m3)) <= h.m1 + h.m2 ? 1 : 0;
}

// weight x f/100: lowers a weight by a factor, truncating.
inline void lower_weight(int& weight, int f) { weight = weight * f / 100; }
