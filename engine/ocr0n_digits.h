// Private to the digit family (ocr0n.cpp, ocr0n_part2.cpp): the view of one
// box that every digit rule reads (head values, line flags, short names for
// the measures on the shape and on the page) and the rules of the second
// file. A rule returns the weight it accepts the box with, or REJECTED.
#pragma once

#include "core/box.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace ocr0n_detail {

constexpr int REJECTED = -1;

struct digit_view {
  box* b;
  const pixmap* shape;  // box-local: columns 0..dx-1, rows 0..dy-1
  const pixmap* page;   // the box's image, page coordinates
  int cs;
  int x0, x1, y0, y1, dx, dy;
  int m1, m2, m3, m4;
  int high, low;  // this family's plain flags (no lift below the base line)

  // Measures on the shape.
  int run(int x, int y, int max, int colour, int direction) const {
    return loop(shape, x, y, max, cs, colour, direction);
  }
  int cross(int xa, int xb, int ya, int yb) const { return num_cross(xa, xb, ya, yb, shape, cs); }
  int has_ink(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, shape, cs, 1); }
  // Paper run from the left and from the right edge along row y.
  int L(int y) const { return run(0, y, dx, paper, RIGHT); }
  int R(int y) const { return run(dx - 1, y, dx, paper, LEFT); }
  // Crossings of row y over the whole width.
  int C(int y) const { return cross(0, dx - 1, y, y); }

  // Measures on the page.
  int page_run(int x, int y, int max, int colour, int direction) const {
    return loop(page, x, y, max, cs, colour, direction);
  }
  int page_cross(int xa, int xb, int ya, int yb) const { return num_cross(xa, xb, ya, yb, page, cs); }
  int page_ink(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, page, cs, 1); }
  int page_colours(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, page, cs, 3); }
  int holes(int xa, int xb, int ya, int yb) const { return num_hole(xa, xb, ya, yb, page, cs); }
};

digit_view make_view(box* b, pixmap* shape, int cs);

// Rules of the second file.
int rule_six(const digit_view& d);
int rule_seven(const digit_view& d);
int rule_eight(const digit_view& d);
int rule_nine(const digit_view& d);
int rule_open_zero(const digit_view& d);
int rule_zero_with_stroke(const digit_view& d);

}  // namespace ocr0n_detail
