// Rule family ocr0p4: reads the letters T, t, s, S, g and G. The blocks for
// T, t and s/S end the family when they record their letter with full
// weight; g never ends it (its weight stays at most 98); G is the last block.
// Only g and G make their letter the family's result otherwise.
#include <algorithm>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace {

// The box as the blocks read it (rules.h) with the marks counted above it
// and the holes across the box.
struct view : rule_view {
  int dots;

  int box_holes(int ya, int yb) const { return page_holes(x0, x1, ya, yb); }  // holes across the box
};

verdict read_T(const view& v) {
  const int dx = v.dx, dy = v.dy;
  int weight = 100;

  // Some row of the top sixth is ink from a quarter to seven eighths across.
  bool bar = false;
  for (int y = v.y0; y < v.y0 + dy / 6 && !bar; y++) bar = !v.page_has_paper(v.x0 + dx / 4, v.x1 - dx / 8, y, y);
  if (!bar) return reject;

  if (!v.ink_in(0, dx - 1, dy / 2, dy / 2)) return reject;
  if (!v.ink_in(0, dx / 3, 0, dy / 8)) return reject;
  if (v.ink_in(0, dx / 8, dy / 2, dy - dy / 8 - 1)) return reject;
  if (v.ink_in(0, 3 * dx / 16, dy / 2, dy - dy / 4 - 1)) return reject;
  if (v.ink_in(dx - dx / 4 - 1, dx - 1, dy / 2, dy - dy / 4 - 1)) return reject;

  int bar_width = 0;
  for (int y = 0; y < dy / 4; y++) bar_width = std::max(bar_width, v.first_stroke(y));
  if (bar_width <= dx / 2) return reject;

  // The stem, from a quarter of the width on: narrower than half the bar in
  // the middle, than three quarters of it at the bottom.
  auto stem_width = [&](int y) {
    const int a = dx / 4 + v.run(dx / 4, y, dx, paper, RIGHT);
    return v.run(a, y, dx, ink, RIGHT);
  };
  for (int y = dy / 4; y < 3 * dy / 4; y++)
    if (2 * stem_width(y) > bar_width) return reject;
  for (int y = 3 * dy / 4; y <= dy - 1; y++)
    if (4 * stem_width(y) > 3 * bar_width) return reject;

  const int a = dx / 2 + v.run(dx / 2, dy / 4, dx, paper, RIGHT);
  if (a > 3 * dx / 4) return reject;
  if (a + v.run(a, dy / 4, dx, ink, RIGHT) > 3 * dx / 4) return reject;

  if (v.row_cross(dy - 1) != 1 && v.row_cross(dy - 2) != 1) return reject;
  if (v.row_cross(2 * dy / 3) != 1) return reject;
  if (v.m3 != 0 && 2 * v.y1 > v.m3 + v.m4 && v.run(0, 0, dy / 4, paper, DOWN) >= dy / 4) return reject;

  if (v.low) weight = 95;
  if (v.left_gap(dy - 1) <= dx / 8) lower_weight(weight, 99);
  if (v.first_stroke(dy / 2) >= v.left_gap(dy / 2)) lower_weight(weight, 95);
  return {'T', weight};
}

// The t's cross bar: the widest first run in the upper half and its row.
// Found when no row past the top quarter stands far in from the left and
// every row is crossed once (a tall t may miss one row in a pair).
struct t_bar {
  bool found;
  int width, row;
};

t_bar find_t_bar(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int start = std::max(dy / 32 + 3 * dy / 16, 1);
  t_bar bar{true, 0, start};
  for (int y = start; y < dy / 2; y++) {
    if (y > dy / 4 && v.left_gap(y) > dx / 2) return {false, 0, 0};
    const int w = v.first_stroke(y);
    if (w > bar.width) {
      bar.width = w;
      bar.row = y;
    }
    if (v.row_cross(y) != 1 && !(dy > 12 && v.row_cross(y + 1) == 1)) return {false, 0, 0};
  }
  return bar;
}

// The top quarter is one stroke whose right edge never jumps left.
bool single_top(const view& v) {
  int p = v.right_gap(0);
  for (int y = 0; y < v.dy / 4; y++) {
    if (v.row_cross(y) == 2 && v.row_cross(y + 1) == 2) return false;
    const int r = v.right_gap(y);
    if (r - p > 1) return false;
    p = r;
  }
  return true;
}

// Paper under two ink pixels side by side somewhere above row b: an
// overhang, as of an f's hook.
bool overhang_above(const view& v, int b) {
  for (int y = 1; y <= b - 1; y++)
    for (int x = 0; x <= v.dx - 3; x++)
      if (!v.is_ink(x, y) && !v.is_ink(x + 1, y) && v.is_ink(x, y - 1) && v.is_ink(x + 1, y - 1)) return true;
  return false;
}

// The letter t: a stem with a cross bar in the upper half, narrower above
// the bar, no overhang.
verdict read_t(const view& v) {
  const int dx = v.dx, dy = v.dy;
  int weight = 100;
  if (dy <= v.m3 - v.m2 + 1) weight = 96;

  const t_bar bar = find_t_bar(v);
  if (!bar.found) return reject;
  const int M = bar.width, b = bar.row;

  if (dy > 12 && M > 4 && b <= (dy + 4) / 8 &&
      v.run(dx - 3 * M / 4 - 1, b, dy, ink, UP) <= v.run(dx - M / 4 - 1, b, dy, ink, UP) + 1)
    return reject;
  if (M < dx / 2) lower_weight(weight, 95);
  if (M >= dx && 9 * dx >= 8 * dy) lower_weight(weight, 99);

  if (!single_top(v)) return reject;

  // Above the bar the stem is narrower than the bar on the right.
  if (dy / 8 <= b) {
    const int rb = v.right_gap(b);
    bool narrower = false;
    for (int y = dy / 8; y < b && !narrower; y++) narrower = v.right_gap(y) > rb;
    if (!narrower) return reject;
  }

  if (2 * M < 3 * v.first_stroke(dy / 2)) return reject;
  if (v.right_gap(dy / 2) - dx / 8 <= v.right_gap(b) && v.right_gap(b) - dx / 8 >= v.right_gap(b / 2)) return reject;

  if (overhang_above(v, b)) return reject;

  if (v.row_cross(dy - 2) == 2 && v.row_cross(dy - 1) == 2) return reject;
  if (dy > 15 && v.left_gap(3 * dy / 4) >= v.left_gap(dy - 2) && v.right_gap(3 * dy / 4) <= v.right_gap(dy - 2) &&
      v.right_gap(1) < v.right_gap(3 * dy / 16)) {
    if (v.left_gap(1) > v.left_gap(3 * dy / 16)) return reject;
    if (v.right_gap(0) == 0 || v.right_gap(1) == 0) return reject;
  }
  if (dx <= 7 && dy > 12) {
    const int r = v.right_gap(3 * dy / 16);
    if (r != 0 && v.top_gap(dx - r) < 3 * dy / 16 && v.left_gap(3 * dy / 4) + 1 >= v.left_gap(dy - 2) &&
        v.right_gap(3 * dy / 4) <= v.right_gap(dy - 2))
      return reject;
  }
  if (dx > 7) {
    const int y = 2 * dy / 3;
    if (v.row_cross(y) > 1 && v.cross(0, dx / 2, y, y) > 0 && v.cross(dx / 2, dx - 1, y, y) > 0 &&
        v.box_holes(v.y0 + dy / 4, v.y1) > 0)
      return reject;
  }
  if (v.row_cross(3 * dy / 4) > 1 && v.row_cross(3 * dy / 4 - 1) > 1) {
    lower_weight(weight, 99);
    if (v.run(dx / 2, dy - 1, dy, paper, UP) > dy / 4) return reject;
    if (v.run(dx / 2 + 1, dy - 1, dy, paper, UP) > dy / 4) return reject;
  }
  if (v.right_gap(dy / 8) > v.right_gap(dy / 2) && v.top_gap(dx - v.right_gap(dy / 2)) >= dy / 2)
    lower_weight(weight, 90);

  const int n = std::min(v.left_gap(0), v.left_gap(1));
  if (v.left_gap(dy / 4) - n > 1) return reject;

  if (!v.high) lower_weight(weight, 98);
  if (v.y0 >= v.m2 - (v.m2 - v.m1) / 4) lower_weight(weight, 98);
  if (v.y0 >= v.m2) lower_weight(weight, 98);
  return {'t', weight};
}

verdict read_s(const view& v) {
  const int dx = v.dx, dy = v.dy;
  int weight = 100;
  if (v.column_cross(dx / 2) != 3 && v.cross(5 * dx / 8, 3 * dx / 8, 0, dy - 1) != 3) return reject;
  if (v.row_cross(dy / 2) != 1 && v.row_cross(dy / 2 - 1) != 1) return reject;

  // Upper bowl: the left stroke at a quarter height and the middle of the
  // paper right of it.
  const int r = dy / 4;
  const int left_paper = v.left_gap(r);
  if (left_paper > 3 * dx / 8) return reject;
  const int e = left_paper + v.run(left_paper, r, dx, ink, RIGHT);
  if (e > dx / 2) return reject;
  const int p = v.run(e, r, dx, paper, RIGHT);
  const int c = (p + 2 * e) / 2;

  // Lower bowl, the same from the right.
  const int q = 11 * dy / 16;
  const int k = v.right_gap(q);
  if (k > dx / 4) return reject;
  const int e2 = k + v.run(dx - k - 1, q, dx, ink, LEFT);
  if (e2 > dx / 2) return reject;
  const int p2 = v.run(dx - e2 - 1, q, dx, paper, LEFT);
  const int c2 = dx - (p2 + 2 * e2) / 2 - 1;

  for (int y = dy / 4; y < dy / 2; y++)
    if (!v.ink_in(0, c, y, y)) return reject;
  bool indented = false;
  for (int y = dy / 4; y < dy / 2 && !indented; y++) indented = v.right_gap(y) > dx / 8;
  if (!indented) return reject;

  const int ys = dy / 2 + v.run(0, dy / 2, dy / 2, ink, DOWN);
  if (joined(v.shape, 0, ys, c2, q, v.cs) == 0) return reject;
  if (v.box_holes(v.y0 + dy / 4, v.y1) > 0) return reject;

  // The upper bowl's left edge bulges out.
  const int l1 = v.left_gap(dy / 16), l2 = v.left_gap(dy / 4), l3 = v.left_gap(7 * dy / 16);
  if (2 * l2 + dx / 32 > l1 + l3) return reject;
  if (2 * l2 + dx / 32 == l1 + l3) {
    if (dx > 9) return reject;
    const int f1 = l1 + v.run(l1, dy / 16, dx, ink, RIGHT);
    const int f2 = l2 + v.run(l2, dy / 4, dx, ink, RIGHT);
    const int f3 = l3 + v.run(l3, 7 * dy / 16, dx, ink, RIGHT);
    if (dx / 32 + 2 * f2 >= f1 + f3) return reject;
  }

  for (int y = 7 * dy / 16; y < 5 * dy / 8; y++)
    if (v.row_cross(y) == 2 && v.row_cross(y + 1) == 1 && v.cross(0, dx / 4, y, y) == 1) return reject;
  if (v.right_gap(dy - dy / 32 - 2) > v.left_gap(dy / 32 + 1) + dx / 4) return reject;

  if (v.low) weight = 98;
  if (!v.high) return {'s', weight};

  // The capital: paper right below the top stroke, none left below the
  // middle stroke, one slanted stroke between the bowls.
  const int x = dx / 2;
  const int t1 = v.top_gap(x);
  const int t2 = v.run(x, t1, dy, ink, DOWN);
  const int ya = t1 + t2 + dy / 32;
  if (!v.ink_in(x, dx - 1, ya, ya)) lower_weight(weight, 90);
  const int t3 = v.run(x, ya, dy, paper, DOWN);
  const int t4 = v.run(x, ya + t3, dy, ink, DOWN);
  const int yb = ya + t3 + t4 + dy / 32;
  if (v.ink_in(0, x, yb, yb)) lower_weight(weight, 95);
  if (dy > 29 && dx > 15 && v.run(dx / 4, 3 * dy / 10, dy, ink, DOWN) > 0 &&
      v.run(dx - 2, 3 * dy / 4, dy, ink, UP) > 0 && v.cross(dx / 4, dx - 2, 3 * dy / 10, 3 * dy / 4) != 1)
    lower_weight(weight, 90);
  return {'S', weight};
}

verdict read_g(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  const int xc = x0 + dx / 2;
  int weight = 100;
  if (!v.page_ink_in(xc, xc, y1 - dy / 2, y1)) return reject;
  if (!v.page_ink_in(x1 - dx / 4, x1, y1 - dy / 4, y1)) return reject;
  if (!v.page_ink_in(xc, xc, y0, y0 + dy / 2)) return reject;
  if (!(v.page_cross(xc, xc, y0, y1) > 2 || v.page_cross(x1 - dx / 2, x1 - dx / 2, y0, y1) > 2)) return reject;
  if (v.box_holes(y0, y0 + 5 * dy / 8) != 1) return reject;

  bool two = false;
  for (int y = dy / 4; y < dy && !two; y++) two = v.row_cross(y) == 2;
  if (!two) return reject;
  if (!v.ink_in(0, dx / 2, 7 * dy / 8, 7 * dy / 8)) return reject;

  int s = v.run(dx / 16, 0, dy, paper, DOWN);
  if (s <= dy / 8) s = s + v.run(dx / 16, s, dy, ink, DOWN);
  if (16 * s >= 15 * dy) return reject;

  // Right column: crossed twice below the middle.
  const int ym = (y0 + y1) / 2;
  if (v.page_cross(x1, x1, ym, y1) > 1) {
    weight = 98;
    if (v.page_cross(x1, x1, y0, ym) <= 0) weight = 94;
    if (v.page_cross(x1 - 1, x1 - 1, y0, ym) <= 0) lower_weight(weight, 95);
  }

  // A narrow right margin: more than two strokes near the top or the bottom.
  int margin = 0;
  for (int y = dy / 4; y < dy - dy / 4; y++) margin = std::max(margin, v.run(dx - 1, y, dy, paper, LEFT));
  if (margin < dx / 2) {
    if (v.page_row_cross(y0 + dy / 4) > 2 || v.page_row_cross(y0 + dy / 8) > 2) lower_weight(weight, 90);
    const int wide = x1 + dx / 4;
    if (v.page_cross(x0, wide, y1 - dy / 4, y1 - dy / 4) > 2 || v.page_cross(x0, wide, y1 - dy / 8, y1 - dy / 8) > 2)
      lower_weight(weight, 90);
  }

  if (v.row_cross(dy / 2) > 2) lower_weight(weight, 99);
  if (v.high) lower_weight(weight, 96);
  if (!v.low) lower_weight(weight, 96);
  return {'g', weight * 98 / 100};
}

// The walks of a G on the page: up the left side from the bottom left
// corner; from the right through the lower arm and out along the bar at
// middle height; from the bottom left to the bow, then up and out through
// the top.
bool walks_like_G(const view& v) {
  const int dx = v.dx, dy = v.dy, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  const int xm = x0 + dx / 2;
  page_walker w{v, x0, y1};
  w.walk(UP, STOP);
  if (w.y < y0 + dy / 4) return false;

  w.start(x1, y1 - dy / 3);
  w.walk(LEFT, STOP);
  if (w.x < x1 - 3 * dx / 8) return false;
  w.walk(STOP, LEFT);
  if (w.x < xm) {
    w.start(x1, y1 - dy / 4);
    w.walk(LEFT, STOP);
    w.walk(STOP, LEFT);
    if (w.x < xm) return false;
  }
  w.walk(RIGHT, UP);
  if (w.x <= x1) return false;
  if (w.y < y0 + 3 * dy / 8 || w.y > y1 - dy / 4) return false;

  w.start(x1 - dx / 3, y1);
  w.walk_in(x0, x1, y0 + dy / 4, y1, LEFT, UP);
  if (w.x > x0 + dx / 4 + 1) return false;
  w.x += 1;
  w.walk(RIGHT, UP);
  return w.y < y0;
}

// The row of the bar: the widest ink run met from the right (within a
// quarter width of paper, at most half the width long) in the middle half.
int bar_row(const view& v) {
  const int dx = v.dx, dy = v.dy;
  int yg = dy / 4, widest = 0;
  for (int y = dy / 4; y < dy - dy / 4; y++) {
    const int r = v.run(dx - 1, y, dx / 4, paper, LEFT);
    const int width = v.run(dx - r - 1, y, dx / 2, ink, LEFT);
    if (width > widest) {
      widest = width;
      yg = y;
    }
  }
  return yg;
}

// The letter G: a round left side, an opening on the right and a bar
// reaching in from the right below it.
verdict read_G(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  const int xm = x0 + dx / 2;
  int weight = 100;
  if (!v.page_ink_in(x0, xm, y0 + dy / 3, y0 + dy / 3)) return reject;
  if (!v.page_ink_in(xm, x1 - dx / 4, y0, y0 + dy / 4)) return reject;
  if (!v.page_ink_in(xm, xm, y1 - dy / 4, y1)) return reject;
  if (!v.page_ink_in(x0, xm, y1 - dy / 3, y1 - dy / 3)) return reject;

  // Opening on the right.
  int ys = y0 + dy / 4;
  while (ys < y1 - dy / 3 && v.page_ink_in(x1 - dx / 2, x1, ys, ys)) ys++;
  if (ys >= y1 - dy / 3) return reject;
  if (v.page_cross(xm, xm, y0, ys) != 1) return reject;
  if (v.page_cross(xm + 1, xm + 1, y0, ys) != 1) return reject;

  if (!walks_like_G(v)) return reject;
  if (v.box_holes(y0, y1) > 0) return reject;

  if (dx > 4 && dy > 6) {
    bool top_two = false, bottom_two = false;
    for (int y = 0; y < dy / 3 && !top_two; y++) top_two = v.row_cross(y) == 2;
    for (int k = 0; k < dy / 3 && !bottom_two; k++) bottom_two = v.row_cross(dy - k - 1) == 2;
    if (!top_two) weight = 98;
    if (!bottom_two) return reject;
  }
  bool lower_two = false;
  for (int y = dy / 2; y <= dy - 1 && !lower_two; y++) lower_two = v.row_cross(y) == 2;
  if (!lower_two) return reject;

  // Bottom left: the left edge only moves inward.
  int inward = 0;
  for (int y = 3 * dy / 4; y <= dy - 1; y++) {
    const int left_paper = v.left_gap(y);
    if (left_paper < inward - dx / 20) return reject;
    if (left_paper > inward) inward = left_paper;
  }

  const int yg = bar_row(v);
  if (yg <= dy / 4 || yg >= dy - dy / 4) return reject;
  if (!v.inner_corner(dx / 2, dx - 2, dy / 2, dy - 3)) lower_weight(weight, 95);

  if (!v.high) lower_weight(weight, 90);
  if (v.low) lower_weight(weight, 90);
  return {'G', weight};
}

}  // namespace

charcode ocr0p4(box* b, pixmap* shape, int cs) {
  const view v{read_view(b, shape, cs), b->dots};
  const int dx = v.dx, dy = v.dy;
  charcode code = NOT_RECOGNIZED;

  // T, t and s/S end the family when sure.
  if (dx > 2 && dy > 3) {
    const verdict read = read_T(v);
    if (recorded_sure(b, read)) return read.letter;
  }
  if (!v.low && v.dots == 0 && dx > 2 && dy >= v.m3 - v.m2 - 1) {
    const verdict read = read_t(v);
    if (recorded_sure(b, read)) return read.letter;
  }
  if (dx > 2 && dy > 4) {
    const verdict read = read_s(v);
    if (recorded_sure(b, read)) return read.letter;
  }
  if (4 * v.y0 >= 3 * v.m1 + v.m2 && dx > 2 && dy > 4 && recorded(b, read_g(v))) code = 'g';
  if (dx > 3 && dy > 4 && recorded(b, read_G(v))) code = 'G';
  return code;
}
