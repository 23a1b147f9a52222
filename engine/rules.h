// The vocabulary every rule family reads: the head values of the box
// (bounds, size and line rows taken once at entry), the line flags low and
// high, a block's verdict and the one reject value, the weight factor, the
// view of one box (head values, page, shape, threshold, flags) with the
// measures bound to the shape or the page at the threshold (runs, edge
// gaps, crossings, colours in a rectangle), and the page walker. A family
// whose measure needs another limit names that in its own helper.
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

// The outcome of one rule block: the letter it read and the weight to
// record, or reject. A block never records; its family does.
constexpr int REJECTED = -1;  // the weight of a block that did not read its letter

struct verdict {
  charcode letter;
  int weight;
};
constexpr verdict reject{NOT_RECOGNIZED, REJECTED};

// Records the block's candidate; true when the block read its letter.
bool recorded(box* b, const verdict& v);
// The same, true only when the weight is above 99 (the block is sure).
inline bool recorded_sure(box* b, const verdict& v) { return recorded(b, v) && v.weight > 99; }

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
  int paper_run(int x, int y, int max, int direction) const { return run(x, y, max, paper, direction); }
  int ink_run(int x, int y, int max, int direction) const { return run(x, y, max, ink, direction); }
  // The paper met from an edge of the shape along a row or a column.
  int left_gap(int y) const { return paper_run(0, y, dx, RIGHT); }
  int right_gap(int y) const { return paper_run(dx - 1, y, dx, LEFT); }
  int top_gap(int x) const { return paper_run(x, 0, dy, DOWN); }
  int bottom_gap(int x) const { return paper_run(x, dy - 1, dy, UP); }
  // The first ink run of row y, after the left gap.
  int first_stroke(int y) const { return ink_run(left_gap(y), y, dx, RIGHT); }
  // The last ink run of row y, before the right gap.
  int last_stroke(int y) const { return ink_run(dx - right_gap(y) - 1, y, dx, LEFT); }
  int column_cross(int x) const { return cross(x, x, 0, dy - 1); }  // crossings of the whole column x
  int cross(int xa, int xb, int ya, int yb) const { return num_cross(xa, xb, ya, yb, shape, cs); }
  int row_cross(int y) const { return cross(0, dx - 1, y, y); }  // crossings of the whole row y
  int ink_in(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, shape, cs, 1); }  // 1 or 0
  bool has_ink(int xa, int xb, int ya, int yb) const { return ink_in(xa, xb, ya, yb) == 1; }
  bool has_paper(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, shape, cs, 2) == 2; }
  bool is_ink(int x, int y) const { return ::is_ink(shape, x, y, cs); }
  // A paper pixel of the shape whose right, upper right and upper
  // neighbours are ink, somewhere in columns xa..xb-1 and rows ya..yb-1.
  bool inner_corner(int xa, int xb, int ya, int yb) const;
  int holes(int xa, int xb, int ya, int yb) const { return num_hole(xa, xb, ya, yb, shape, cs); }
  int line(int xa, int ya, int xb, int yb) const { return get_line(xa, ya, xb, yb, shape, cs, 100); }
  int line2(int xa, int ya, int xb, int yb) const { return get_line2(xa, ya, xb, yb, shape, cs, 100); }

  // On the page.
  int page_run(int x, int y, int max, int colour, int direction) const {
    return loop(page, x, y, max, cs, colour, direction);
  }
  int page_paper_run(int x, int y, int max, int direction) const { return page_run(x, y, max, paper, direction); }
  int page_ink_run(int x, int y, int max, int direction) const { return page_run(x, y, max, ink, direction); }
  // The paper met from an edge of the box on the page.
  int page_left_gap(int y) const { return page_paper_run(x0, y, dx, RIGHT); }
  int page_right_gap(int y) const { return page_paper_run(x1, y, dx, LEFT); }
  int page_top_gap(int x) const { return page_paper_run(x, y0, dy, DOWN); }
  int page_bottom_gap(int x) const { return page_paper_run(x, y1, dy, UP); }
  int page_cross(int xa, int xb, int ya, int yb) const { return num_cross(xa, xb, ya, yb, page, cs); }
  int page_row_cross(int y) const { return page_cross(x0, x1, y, y); }  // crossings of the box's row y
  int page_ink_in(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, page, cs, 1); }  // 1 or 0
  bool page_has_ink(int xa, int xb, int ya, int yb) const { return page_ink_in(xa, xb, ya, yb) == 1; }
  bool page_has_paper(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, page, cs, 2) == 2; }
  bool page_is_ink(int x, int y) const { return ::is_ink(page, x, y, cs); }
  int page_holes(int xa, int xb, int ya, int yb) const { return num_hole(xa, xb, ya, yb, page, cs); }
  int page_line(int xa, int ya, int xb, int yb) const { return get_line(xa, ya, xb, yb, page, cs, 100); }
};

// The view of box b with its shape at threshold cs; high is flag_high.
rule_view read_view(box* b, const pixmap* shape, int cs);

// Both ends of a stroke stand off its middle row by more than an eighth of
// the width, to one side on the left and the other way on the right: a bow.
bool bowed(const rule_view& v);

// The right edge of the shape runs straight down from a quarter to three
// quarters of the height, within half the width of the right side.
bool straight_right_side(const rule_view& v);

// A point on the page moved by colour-steered walks (turmite): each step
// goes on_paper on paper and on_ink on ink, until STOP or the rectangle,
// at first the box, is left.
struct page_walker {
  const rule_view& v;
  int x, y;
  void walk(int on_paper, int on_ink) { walk_in(v.x0, v.x1, v.y0, v.y1, on_paper, on_ink); }
  void walk_in(int xa, int xb, int ya, int yb, int on_paper, int on_ink) {
    turmite(v.page, &x, &y, xa, xb, ya, yb, v.cs, on_paper, on_ink);
  }
  void start(int xs, int ys) {
    x = xs;
    y = ys;
  }
};
