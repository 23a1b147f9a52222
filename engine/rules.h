// What every rule family reads the same way: the head values of the box
// (bounds, size and line rows taken once at entry), the line flags low and
// high, the weight factor, and the view of one box (head values, page,
// shape, threshold, flags) with short names for the measures bound to the
// shape or the page at the threshold. Per-family shorthands whose limits
// differ (L, R, W, T, ...) stay in the families.
#pragma once

#include "core/box.h"
#include "core/codes.h"
#include "engine/measures.h"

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

// The outcome of a letter block, for the families whose blocks each read
// one letter and leave the recording to the family.
namespace letter_block {

constexpr int REJECTED = -1;

// The letter the block read and its weight, or REJECTED.
struct verdict {
  charcode letter;
  int weight;
};
constexpr verdict reject{NOT_RECOGNIZED, REJECTED};

// Records the block's candidate; true when the block read its letter.
bool recorded(box* b, const verdict& v);

}  // namespace letter_block

// weight x f/100: lowers a weight by a factor, truncating.
inline void lower_weight(int& weight, int f) { weight = weight * f / 100; }

// One box as the rule blocks read it. The shape measures take box-local
// coordinates, the page measures page coordinates.
struct rule_view : rule_head {
  box* b;
  const pixmap* page;   // the box's image, page coordinates
  const pixmap* shape;  // the isolated shape, box-local
  int cs;
  int high, low;  // flag_high (lifted) and flag_low unless a family says otherwise

  // On the shape.
  int run(int x, int y, int max, int colour, int direction) const {
    return loop(shape, x, y, max, cs, colour, direction);
  }
  int cross(int xa, int xb, int ya, int yb) const { return num_cross(xa, xb, ya, yb, shape, cs); }
  int row_cross(int y) const { return cross(0, dx - 1, y, y); }  // crossings of the whole row y
  int ink_in(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, shape, cs, 1); }  // 1 or 0
  bool is_ink(int x, int y) const { return pixel(shape, x, y) < cs; }
  int holes(int xa, int xb, int ya, int yb) const { return num_hole(xa, xb, ya, yb, shape, cs); }
  int line(int xa, int ya, int xb, int yb) const { return get_line(xa, ya, xb, yb, shape, cs, 100); }
  int line2(int xa, int ya, int xb, int yb) const { return get_line2(xa, ya, xb, yb, shape, cs, 100); }

  // On the page.
  int page_run(int x, int y, int max, int colour, int direction) const {
    return loop(page, x, y, max, cs, colour, direction);
  }
  int page_cross(int xa, int xb, int ya, int yb) const { return num_cross(xa, xb, ya, yb, page, cs); }
  int page_row_cross(int y) const { return page_cross(x0, x1, y, y); }  // crossings of the box's row y
  int page_ink_in(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, page, cs, 1); }
  bool page_is_ink(int x, int y) const { return pixel(page, x, y) < cs; }
  int page_holes(int xa, int xb, int ya, int yb) const { return num_hole(xa, xb, ya, yb, page, cs); }
  int page_line(int xa, int ya, int xb, int yb) const { return get_line(xa, ya, xb, yb, page, cs, 100); }
};

// The view of box b with its shape at threshold cs; high is flag_high.
rule_view read_view(box* b, const pixmap* shape, int cs);
