// Private to the rule family ocr0p8 (M n N h H k K): the family's view of
// one box (head values, line flags, the measures bound to the shape and the
// page at the family's threshold) and its letter blocks, split over
// ocr0p8.cpp (M n N) and ocr0p8_part2.cpp (h H k K).
#pragma once

#include "core/box.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace ocr0p8_detail {

// A block's answer: the weight to record, or REJECT when the letter is out.
constexpr int REJECT = -1;

struct view {
  box* b;
  const pixmap* shape;  // box-local
  const pixmap* page;   // page coordinates
  int cs;
  rule_head h;
  int dx, dy;
  int high, low;

  // Shape measures (box-local).
  int cross(int xa, int xb, int ya, int yb) const { return num_cross(xa, xb, ya, yb, shape, cs); }
  int row_cross(int y) const { return cross(0, dx - 1, y, y); }
  int run(int x, int y, int max, int colour, int direction) const {
    return loop(shape, x, y, max, cs, colour, direction);
  }
  int left_gap(int y) const { return run(0, y, dx, paper, RIGHT); }        // paper from the left edge
  int right_gap(int y) const { return run(dx - 1, y, dx, paper, LEFT); }   // paper from the right edge
  int top_gap(int x) const { return run(x, 0, dy, paper, DOWN); }          // paper from the top
  int bottom_gap(int x) const { return run(x, dy - 1, dy, paper, UP); }    // paper from the bottom
  int ink_in(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, shape, cs, 1); }
  int line(int xa, int ya, int xb, int yb) const { return get_line(xa, ya, xb, yb, shape, cs, 100); }
  int line2(int xa, int ya, int xb, int yb) const { return get_line2(xa, ya, xb, yb, shape, cs, 100); }

  // Page measures (page coordinates).
  int page_cross(int xa, int xb, int ya, int yb) const { return num_cross(xa, xb, ya, yb, page, cs); }
  int page_run(int x, int y, int max, int colour, int direction) const {
    return loop(page, x, y, max, cs, colour, direction);
  }
  int page_ink_in(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, page, cs, 1); }
  int page_line(int xa, int ya, int xb, int yb) const { return get_line(xa, ya, xb, yb, page, cs, 100); }
  int holes(int xa, int xb, int ya, int yb) const { return num_hole(xa, xb, ya, yb, page, cs); }
};

int letter_M(const view& v);
int letter_n(const view& v);
int letter_N(const view& v);
int letter_h(const view& v);
int letter_H(const view& v);
int letter_k(const view& v);
int letter_K(const view& v);

}  // namespace ocr0p8_detail
