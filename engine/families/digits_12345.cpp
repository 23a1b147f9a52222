// Rule family ocr0n: the decimal digits 0 to 9. The only family that runs
// when the job reads numbers only. The family head runs the digit rules in a
// fixed order, each under its size condition; every accepted digit becomes a
// weighted candidate, and some rules end the family at once. This file holds
// the head and the rules for 5 1 2 3 4; digits_67890.cpp those for 6 7 8 9 0.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine/families/digits.h"

namespace ocr0n_detail {

view make_view(box* b, pixmap* shape, int cs) {
  view d{read_view(b, shape, cs)};
  d.high = flag_high_unlifted(d);  // the digits' plain high
  return d;
}

}  // namespace ocr0n_detail

namespace {

using namespace ocr0n_detail;

// The landmarks of a 5: the row ym of the gap under the top bar (down the
// column at five eighths), the column xg in the gap right of the left stroke
// on that row, and the column xr inside the bowl on row 11/16. Found when
// bar, stroke and bowl lie where a 5 has them.
struct five_points {
  bool found;
  int ym, xg, xr;
};

five_points find_five_points(const view& d) {
  const int dx = d.dx, dy = d.dy;
  const five_points none{false, 0, 0, 0};
  const int xs = dx * 5 / 8;
  const int a = d.top_gap(xs);
  if (a > dy / 8) return none;
  const int b = a + d.run(xs, a, dy, ink, DOWN);
  if (b > dy / 4) return none;
  const int c = b + d.run(xs, b, dy, paper, DOWN);
  if (c > dy * 5 / 8) return none;
  const int ym = (b + c) / 2;

  const int p = d.left_gap(ym);
  if (p > dx / 2) return none;
  const int q = p + d.run(p, ym, dx, ink, RIGHT);
  if (q > dx * 5 / 8) return none;
  const int r = d.run(q, ym, dx, paper, RIGHT);
  const int xg = (2 * q + r) / 2;

  const int yl = dy * 11 / 16;
  const int s = d.right_gap(yl);
  if (s > dx / 4) return none;
  const int u = s + d.run(dx - 1 - s, yl, dx, ink, LEFT);
  if (u > dx / 2) return none;
  const int w = d.run(dx - 1 - u, yl, dx, paper, LEFT);
  return {true, ym, xg, dx - (2 * u + w) / 2 - 1};
}

// Where ink lies right of the gap column below the bar: the gap must not
// widen downwards or upwards, the top right not step in, the bottom not be
// crossed twice on the left with the top crossed twice on the right, and
// the bottom row reach the left edge (true: not a 5).
bool gap_column_breaks(const view& d, const five_points& f) {
  const int dx = d.dx, dy = d.dy, xg = f.xg, ym = f.ym;
  const int w1 = d.top_gap(xg);
  const int w2 = w1 + d.run(xg, w1, dy, ink, DOWN);
  const int yb = (3 * w2 + ym) / 4;
  if (d.cross(xg, dx - 1, yb, yb) <= 0) return false;
  if (d.run(xg, ym, dy, paper, DOWN) > d.run(xg - 1, ym, dy, paper, DOWN)) return true;
  if (d.run(xg + 1, ym, dy, paper, UP) < d.run(xg, ym, dy, paper, UP)) return true;
  if (d.right_gap(0) > d.right_gap(1)) return true;
  if (d.cross(0, dx / 2, dy - 1, dy - 1) > 1 && d.cross(dx / 2, dx - 1, 0, 0) > 1) return true;
  return d.left_gap(dy - 1) == 0;
}

// Open at the upper right, right of the left stroke, and at the lower
// left, into the bowl.
bool open_upper_right_and_lower_left(const view& d, const five_points& f) {
  const int dx = d.dx, dy = d.dy;
  bool open_right = false;
  for (int y = dy / 4; y < dy * 3 / 4 && !open_right; y++) open_right = d.cross(f.xg, dx - 1, dy / 4, y) == 0;
  if (!open_right) return false;
  for (int y = dy / 4; y <= dy * 11 / 16; y++)
    if (d.cross(0, f.xr, y, dy * 11 / 16) == 0) return true;
  return false;
}

// The left edge between the top and the waist bulges out in the middle
// (the left gap half way is clearly less than the mean of its ends).
bool left_edge_bulges(const view& d) {
  const int dx = d.dx, dy = d.dy;
  int ymin = dy / 4, smallest = dx;
  for (int y = dy / 4; y < dy / 2; y++)
    if (d.left_gap(y) < smallest) {
      smallest = d.left_gap(y);
      ymin = y;
    }
  const int e1 = d.left_gap(dy / 16);
  const int e2 = std::max(d.left_gap((ymin + dy / 16) / 2), d.left_gap((ymin + dy / 16) / 2 + 1));
  const int e3 = std::min(d.left_gap(ymin), d.left_gap(ymin - 1));
  return 2 * e2 + dx / 16 + 1 < e1 + e3;
}

// Digit '5': top bar, a left stroke down to the waist, a lower bowl open at
// the lower left, no hole.
verdict rule_five(const view& d) {
  const int dx = d.dx, dy = d.dy;
  int weight = 100;
  if (d.column_cross(dx / 2) != 3 && d.cross(dx * 5 / 8, dx * 3 / 8, 0, dy - 1) != 3) return reject;

  const five_points f = find_five_points(d);
  if (!f.found) return reject;
  if (gap_column_breaks(d, f)) return reject;
  if (!open_upper_right_and_lower_left(d, f)) return reject;
  if (d.page_holes(d.x0, d.x1, d.y0, d.y1) > 0) return reject;
  if (left_edge_bulges(d)) return reject;

  if (dy > 19 && dx <= 15) {
    const int quarter = d.left_gap(dy / 4);
    if (d.left_gap(dy / 5) == quarter && d.left_gap(dy / 10) > quarter && d.left_gap(1) > quarter + 1 &&
        d.right_gap(0) > d.right_gap(1))
      return reject;
  }

  // One straight stroke from the upper left to the lower right.
  const auto diagonal = [&](int y_top, int y_bottom) {
    return d.run(dx / 4, y_top, dy, ink, DOWN) > 0 && d.run(dx - 2, y_bottom, dy, ink, UP) > 0 &&
           d.cross(dx / 4, dx - 2, y_top, y_bottom) == 1;
  };
  if (dy > 29 && dx > 15 && diagonal(dy * 3 / 10, dy * 3 / 4)) return reject;
  if (dy > 17 && dx > 9 && (d.left_gap(dy / 2) < dx / 2 || d.left_gap(dy / 2 - 1) < dx / 2) &&
      diagonal(dy * 3 / 10, dy * 2 / 3))
    weight = 80;

  if (dx > 7 && d.top_gap(dx - dx / 8 - 1) > dy / 8) lower_weight(weight, 90);
  if (d.low) lower_weight(weight, 98);
  if (!d.high) lower_weight(weight, 98);
  return {'5', weight};
}

// A footed 1: a stem from the top to the bottom in the middle column, a
// foot across the bottom and a flag across the top.
bool full_foot(const view& d) {
  const int dx = d.dx, dy = d.dy;
  const int a = d.top_gap(dx / 2);
  if (d.run(dx / 2, a, dy, ink, DOWN) < dy - 1) return false;
  const int yf = dy - dy / 16 - 1;
  const int c = d.right_gap(yf);
  if (d.run(dx - c - 1, yf, dx, ink, LEFT) < dx - 1) return false;
  const int e = d.left_gap(dy / 16);
  return d.run(e, dy / 16, dx, ink, RIGHT) >= dx / 2;
}

// Some row of the upper half crossed twice: a flag standing apart.
bool flag_apart(const view& d) {
  for (int y = 1; y < d.dy / 2; y++)
    if (d.row_cross(y) == 2) return true;
  return false;
}

// Fewer than dy/8 rows of the lower part are crossed other than once.
bool lower_stem_single(const view& d) {
  const int dy = d.dy;
  int n = dy / 8;
  if (n == 0) return false;
  for (int y = dy * 7 / 16; y <= dy - 2; y++)
    if (d.row_cross(y) != 1 && --n == 0) return false;
  return true;
}

// The stem line from (top, 0) to (bottom, dy-1), lengthened by an eighth
// of its slant at both ends.
struct stem_line {
  int top, bottom;
};

stem_line find_stem_line(const view& d) {
  const int dx = d.dx, dy = d.dy;
  const int yb = dy * 7 / 8 - 1;
  const int a = d.left_gap(yb);
  const int e = a + d.run(a, yb, dx, ink, RIGHT) - 1;
  int xb = (a + e) / 2;
  int xt = dx - d.right_gap(1) - (e - xb) / 2 - 1;
  const int stretch = (xt - xb + 4) / 8;
  xt = xt + stretch;
  xb = xb - stretch;
  return {xt, xb};
}

// Ink along the stem line, no bulge to its right, and a foot reaching as
// far to the left as to the right.
bool straight_stem(const view& d, const stem_line& s) {
  const int dx = d.dx, dy = d.dy, xt = s.top, xb = s.bottom;
  if (get_line2(xt, 0, xb, dy - 1, d.shape, d.cs, 100) <= 94) return false;
  const int w = d.run((xt + xb) / 2, dy / 2, dx, ink, RIGHT);
  for (int y = 0; y < dy * 7 / 8; y++)
    if (d.run(xt + y * (xb - xt) / dy, y, dx, ink, RIGHT) - w > dx / 8 + 1) return false;
  const int fl = std::max(d.run(xb, dy - 1, dx, ink, LEFT), d.run(xb, dy - 2, dx, ink, LEFT));
  const int fr = std::max(d.run(xb, dy - 1, dx, ink, RIGHT), d.run(xb, dy - 2, dx, ink, RIGHT));
  return std::abs(fl - fr) <= dx / 8 + 1;
}

// The smallest left gap of the rows above seven sixteenths.
int flag_reach(const view& d) {
  int m = d.dx;
  for (int y = 0; y < d.dy * 7 / 16; y++) m = std::min(m, d.left_gap(y));
  return m;
}

// The top left corner: no wider gap in row 1 than in row 0, and a corner
// that steps in only for a footed 1.
bool top_left_corner_fits(const view& d, bool footed) {
  const int dy = d.dy;
  const int a0 = d.left_gap(0), a1 = d.left_gap(1);
  if (a1 > a0) return false;
  const int corner = a1 != a0 ? a1 : d.left_gap(dy / 8);
  if (corner > a0 && !footed) return false;
  return !(corner == a0 && d.left_gap(dy / 4) > a0);
}

// Where the left column's ink begins below the top: the bar of a 7 or a
// t rather than the flag of a 1 (true: reject). May lower the weight.
bool bar_at_left_column(const view& d, int& weight) {
  const int dx = d.dx, dy = d.dy;
  const int f = d.top_gap(0);
  if (!(dy > 11 && dy / 8 < f && f < dy / 2)) return false;
  const int flag_right = d.right_gap(dy * 3 / 16) - dx / 8;
  if (flag_right > d.right_gap(f)) return true;
  if (flag_right > d.right_gap(f + 1)) return true;
  const int yz = dy - dy / 32 - 1;
  if (d.left_gap(yz) - dx / 8 > d.left_gap(dy * 3 / 4) && d.right_gap(dy * 3 / 4) - dx / 8 > d.right_gap(yz))
    return true;
  if (d.left_gap(f - 1) > 1 && dx <= 5) {
    lower_weight(weight, 99);
    if (d.right_gap(f - 1) > 1) return true;
  }
  return false;
}

// The left paper run of the upper half shrinks and then grows again.
bool upper_left_regrows(const view& d) {
  int smallest = d.dx;
  for (int y = 0; y < d.dy / 2; y++) {
    const int run = d.left_gap(y);
    smallest = std::min(smallest, run);
    if (run > smallest) return true;
  }
  return false;
}

// Digit '1': one stem, with a flag at the top left and perhaps a foot.
verdict rule_one(const view& d) {
  const int dx = d.dx, dy = d.dy;
  int weight = 100;
  if (d.b->dots == 1) return reject;
  if (d.row_cross(0) != 1 && d.row_cross(1) != 1) return reject;
  if (d.row_cross(dy / 2) != 1) return reject;
  if (d.row_cross(dy - 1) != 1 && d.row_cross(dy - 2) != 1) return reject;

  const bool footed = d.row_cross(dy * 3 / 4) == 2;
  if (footed && !full_foot(d)) return reject;
  if (!footed) {
    if (!flag_apart(d)) weight = 98;
    if (!lower_stem_single(d)) return reject;
  }

  const stem_line s = find_stem_line(d);
  if (!straight_stem(d, s)) return reject;

  // The flag reaches out to the left of the stem's top.
  const int reach = s.top - flag_reach(d);
  if (reach < dx * 7 / 16) lower_weight(weight, 98);
  if (reach < dx * 6 / 16) return reject;

  const int left = d.left_gap(dy / 2);
  if (d.run(left, dy / 2, dx, ink, RIGHT) > (dy + 16) / 32 + left) return reject;
  if (!top_left_corner_fits(d, footed)) return reject;

  if (!d.high) {
    if (d.right_gap(1) - dy / 6 > d.right_gap(dy / 4)) return reject;
    if (d.page_ink_in(d.x1 + 1, d.x1 + 2, d.y0, d.y0 + dy / 8) == 1) return reject;
  }
  if (d.right_gap(dy * 3 / 4) > dx / 2 && d.page_ink_in(d.x1 - dx / 4, d.x1, d.y1 - 1, d.y1) == 1) return reject;

  const int t = d.top_gap(dx / 8);
  const int u = d.top_gap(dx * 3 / 4);
  if (u < dy / 2 && u + dy / 16 >= t) return reject;
  if (d.left_gap(dy / 8) - (dx - d.right_gap(dy * 7 / 8)) > dx / 4) return reject;
  if (bar_at_left_column(d, weight)) return reject;

  if (!upper_left_regrows(d)) lower_weight(weight, 98);
  if (d.m3 != 0 && !d.high) lower_weight(weight, 98);
  if (d.low) lower_weight(weight, 98);
  return {'1', weight};
}

// Turmite walk of the '2' from the base stroke up to the arc, which must
// leave the box through its right side.
bool two_opens_right(const view& d) {
  page_walker w{d, d.x1 - d.dx / 3, d.y1};
  w.walk(UP, STOP);
  if (w.y < d.y1 - d.dy / 5) return false;
  w.walk(STOP, UP);
  if (w.y < d.y1 - d.dy / 4) return false;
  w.walk(UP, STOP);
  if (w.y < d.y0 + d.dy / 3) return false;
  w.y = w.y + 1;
  w.walk(RIGHT, STOP);
  if (w.x >= d.x1) return true;
  w.x = w.x - 1;
  w.walk(UP, STOP);
  if (w.y < d.y0 + d.dy / 2) return false;
  w.y = w.y + 1;
  w.walk(RIGHT, STOP);
  return w.x >= d.x1;
}

// A hole is allowed only in the upper left quarter (a looped 2 or 3).
bool hole_only_upper_left(const view& d) {
  if (d.page_holes(d.x0, d.x1, d.y0, d.y1) <= 0) return true;
  return d.page_holes(d.x0, d.x0 + d.dx / 2, d.y0, d.y0 + d.dy / 2) != 0;
}

// Digit '2': top arc, a diagonal down to the left, a base stroke.
verdict rule_two(const view& d) {
  const int x0 = d.x0, x1 = d.x1, y0 = d.y0, y1 = d.y1, dx = d.dx, dy = d.dy;
  const int xm = x0 + dx / 2;
  int weight = 100;
  if (d.page_ink_in(xm, xm, y1 - dy / 5, y1) != 1) return reject;
  if (d.page_ink_in(xm, xm, y0, y0 + dy / 5) != 1) return reject;
  if (d.page_ink_in(x0 + dx / 8, x1 - dx / 3, y1 - dy / 3, y1 - dy / 3) != 1) return reject;
  if (d.page_ink_in(x1 - dx / 3, x1, y0 + dy / 3, y0 + dy / 3) != 1) return reject;
  if (d.page_ink_in(x0, x0 + dx / 8, y1 - dy / 16, y1) != 1) return reject;
  if (d.page_cross(x0, x1 - dx / 8, y0 + dy / 2, y0 + dy / 2) != 1) return reject;

  // The two ends of the top row agree.
  const int t = d.page_ink_in(x0, x0 + dx / 9, y0, y0);
  if (t == 1 && d.page_ink_in(x0, x0 + dx / 2, y0 + dy * 3 / 16, y0 + dy * 3 / 16) == 1) return reject;
  if (t != d.page_ink_in(x1 - dx / 9, x1, y0, y0)) return reject;

  bool three_strokes = false;
  for (int x = x0 + dx / 4; x < x1 - dx / 6 && !three_strokes; x++) three_strokes = d.page_cross(x, x, y0, y1) == 3;
  if (!three_strokes) return reject;

  bool two_strokes = false;
  for (int y = y0; y < y0 + dy / 2 && !two_strokes; y++) two_strokes = d.page_row_cross(y) == 2;
  if (!two_strokes) weight = 99;

  // The left third is open somewhere in the middle.
  bool open_left = false;
  for (int y = y0 + dy / 5; y < y0 + dy * 3 / 4 && !open_left; y++)
    open_left = d.page_ink_in(x0, x0 + dx / 3, y, y) != 1;
  if (!open_left) return reject;

  if (!two_opens_right(d)) return reject;

  // The right edge of the top arc first moves out, then back in.
  int widest = 0;
  bool turns_back = false;
  for (int y = dy / 18; y <= dy / 3 && !turns_back; y++) {
    const int run = d.page_right_gap(y0 + y);
    turns_back = run < widest;
    widest = std::max(widest, run);
  }
  if (!turns_back) return reject;

  if (!hole_only_upper_left(d)) return reject;
  if (dy / 32 + d.top_gap(dx / 2) >= d.top_gap(dx - dx / 16 - 1)) return reject;

  if (d.left_gap(dy - dy * 3 / 16) > d.right_gap(dy - dy * 3 / 16)) lower_weight(weight, 98);
  if (d.b->dots != 0) lower_weight(weight, 98);
  if (!d.high) lower_weight(weight, 80);
  return {'2', weight};
}

// The row of the largest left paper run over rows from..to (stepping by
// step, inclusive), the first one on ties; from and 0 when every run is 0.
struct widest_row {
  int y, run;
};
widest_row widest_left(const view& d, int from, int to, int step) {
  widest_row w{from, 0};
  for (int y = from; step > 0 ? y <= to : y >= to; y += step)
    if (d.left_gap(y) > w.run) w = {y, d.left_gap(y)};
  return w;
}

// Digit '3': two bowls open to the left, joined at a waist.
verdict rule_three(const view& d) {
  const int x0 = d.x0, y0 = d.y0, y1 = d.y1, dx = d.dx, dy = d.dy;
  const int xm = x0 + dx / 2;
  if (d.page_ink_in(xm, xm, y0, y0 + dy / 4) == 0) return reject;
  if (d.page_ink_in(xm, xm, y1 - dy / 8, y1) == 0) return reject;
  if (d.page_cross(xm, xm, y0, y1) <= 1) return reject;
  if (d.page_cross(x0 + dx / 4, x0 + dx / 4, y1 - dy / 2, y1) == 0) return reject;
  if (d.top_gap(dx / 2) > dy / 4) return reject;
  if (d.bottom_gap(dx / 2) > dy / 4) return reject;
  // These runs from the right are limited by and compared with dy.
  if (d.run(dx - 1, dy / 3, dy, paper, LEFT) > dy / 4 && d.run(dx - 1, dy / 8, dy, paper, LEFT) > dy / 4 &&
      d.run(dx / 4, dy / 8, dy, ink, RIGHT) < dy / 2)
    return reject;
  if (d.run(dx - 1, dy * 2 / 3, dy, paper, LEFT) > dy / 4) return reject;

  const widest_row upper = widest_left(d, dy / 5, dy / 2 - 1, 1);
  const int xu = upper.run - 1, yu = upper.y;
  if (xu < dx / 2) return reject;
  const widest_row lower = widest_left(d, dy - dy / 8 - 1, dy / 2 + 1, -1);
  const int xl = lower.run - 1, yl = lower.y;
  if (xl < dx / 2) return reject;

  // Right side: its deepest dent, the last row on ties.
  int g = 0, h = 0;
  for (int y = dy / 4; y < dy * 3 / 4; y++)
    if (d.right_gap(y) >= g) {
      g = d.right_gap(y);
      h = g + d.run(dx - g - 1, y, dx, ink, LEFT);
    }
  if (dy > 3 * dx && g <= 1 && h - g < dx / 2) return reject;

  if (d.ink_in(xu, xu, yu, yl) != 1) return reject;
  if (d.ink_in(xl, xl, yu, yl) != 1) return reject;
  if (d.ink_in(xu, xu, 0, yu) != 1) return reject;
  if (d.ink_in(xl, xl, yu, dy - 1) != 1) return reject;
  if (!hole_only_upper_left(d)) return reject;
  return {'3', 100};
}

// At least need of the indices from..to satisfy test (the count stops there).
template <typename Test>
bool at_least(int need, int from, int to, Test test) {
  int found = 0;
  for (int i = from; i <= to && found < need; i++)
    if (test(i)) found++;
  return found >= need;
}

// Digit '4': a diagonal from the top down to the left, a cross bar, a stem
// in the right half down to the bottom.
verdict rule_four(const view& d) {
  const int x0 = d.x0, x1 = d.x1, y0 = d.y0, y1 = d.y1, dx = d.dx, dy = d.dy;
  int weight = 100;
  if (d.left_gap(dy * 3 / 16) < d.left_gap(dy / 2) - dx / 8) return reject;

  bool narrow_foot = false;
  for (int y = dy - 1; y >= dy - dy / 4 && !narrow_foot; y--) narrow_foot = d.left_gap(y) + d.right_gap(y) >= dx / 2;
  if (!narrow_foot) return reject;
  if (d.left_gap(dy - dy / 8 - 1) < dx / 4) return reject;

  const int xs = d.left_gap(0);
  if (xs <= dx / 4) {
    const int a = d.left_gap(dy / 4);
    if (a > dx / 4) return reject;
    const int b = d.run(a, dy / 4, dx, ink, RIGHT);
    if (b > dx / 2) return reject;
    if (d.run(b, dy / 4, dy, paper, DOWN) + dy / 4 > dy * 7 / 8) return reject;
  }

  // The diagonal leads out of the box through its left side.
  int x = xs, y = 0;
  turmite(d.shape, &x, &y, 0, dx - 1, 0, dy - 1, d.cs, DOWN, LEFT);
  if (x >= 0) return reject;

  const int top = d.top_gap(0);
  if (top + d.run(0, top, dy, ink, DOWN) < dy / 2) return reject;
  if (d.page_ink_in(x0, x0 + dx * 3 / 8, y1 - dy / 6, y1 - dy / 6) == 1) return reject;
  if (d.page_ink_in(x0 + dx / 2, x1, y1 - dy / 3, y1 - dy / 3) != 1) return reject;
  if (d.page_ink_in(x0 + dx / 2, x0 + dx / 2, y0 + dy / 3, y1 - dy / 5) != 1) return reject;

  const int a = d.right_gap(dy / 4);
  if (a > d.right_gap(dy / 2) + 1 && a > d.right_gap(dy * 3 / 8) + 1) return reject;

  if (d.left_gap(0) > dx / 4 && !at_least(dx / 8 + 1, 0, dx - 1, [&](int col) { return d.column_cross(col) == 2; }))
    return reject;
  if (!at_least(dy / 6 + 1, dy / 4, dy - 1, [&](int row) { return d.row_cross(row) == 2; })) return reject;
  const auto stem_alone = [&](int row) { return d.row_cross(row) == 1 && d.cross(dx / 2, dx - 1, row, row) == 1; };
  if (!at_least(dy / 10 + 1, dy - dy / 4 - 1, dy - 1, stem_alone)) return reject;

  const int h = d.page_holes(x0, x1, y0, y1);
  if (d.low) {
    const int t = d.left_gap(dy / 16);
    if (t < dx / 2 && dx <= 9 && dy <= 9) weight = 99;
    if (!d.high) lower_weight(weight, 99);
    if (t < dx / 2 && h > 0) return reject;
    if (d.run(0, 0, dy, paper, UP) - d.run(dx / 8 + 1, 0, dy, paper, UP) > dy / 16) lower_weight(weight, 97);
  }

  // A closed shape with ink along the top and the bottom is no 4.
  if (h > 0 && dx > 15 && d.top_gap(dx / 2) < dy / 16 && d.top_gap(dx / 4) < dy / 8 && d.top_gap(dx * 3 / 4) < dy / 8 &&
      d.bottom_gap(dx / 4) < dy / 8 && d.bottom_gap(dx / 2) < dy / 8 && d.bottom_gap(dx * 3 / 4) < dy / 4)
    return reject;

  const int right = d.right_gap(dy - 1);
  const int s = right + d.run(dx - right - 1, dy - 1, dx, ink, LEFT);
  if (s > dx * 3 / 4 && s - d.right_gap(dy - dy / 8 - 1) > dx / 4) return reject;

  if (d.row_cross(dy / 16) == 2 && d.right_gap(dy / 16) > d.right_gap(dy / 16 + dy / 32 + 1)) return reject;
  if (d.low && !d.high) lower_weight(weight, 98);
  return {'4', weight};
}

// What the head does after a rule recorded its digit.
enum class then {
  next,                 // go on with the next rule
  return_when_certain,  // return the digit when the weight is 100
  return_digit,         // return the digit
  code_when_certain,    // the digit becomes the family's code when the weight is 100
  code,                 // the digit becomes the family's code
};

struct digit_rule {
  bool (*runs)(const view& d);  // the size guard
  verdict (*rule)(const view& d);
  then after;
};

const digit_rule digit_rules[] = {
    {[](const view& d) { return d.dx > 2 && d.dy > 4; }, rule_five, then::return_when_certain},
    {[](const view& d) { return d.dy > 4 && d.dy > d.dx && 2 * d.dy > d.m3 - d.m2; }, rule_one, then::next},
    {[](const view& d) { return d.dx > 2 && d.dy > 4; }, rule_two, then::return_when_certain},
    {[](const view& d) { return d.dx > 4 && d.dy > 3; }, rule_three, then::return_digit},
    {[](const view& d) { return d.dx > 3 && d.dy > 5; }, rule_four, then::code_when_certain},
    {[](const view& d) { return d.dx > 3 && d.dy > 4; }, rule_six, then::code},
    {[](const view& d) { return d.dy > d.m3 - d.m2 && d.dx > 2 && d.dy > 4; }, rule_seven, then::next},
    {[](const view& d) { return d.dx > 2 && d.dy > 4; }, rule_eight, then::next},
    {[](const view& d) { return d.dx > 2 && d.dy > 4; }, rule_nine, then::next},
    {[](const view& d) { return d.dx > 2 && d.dy > 3; }, rule_open_zero, then::next},
    {[](const view& d) { return d.dx > 4 && d.dy > 5; }, rule_zero_with_stroke, then::next},
};

}  // namespace

charcode ocr0n(box* b, pixmap* shape, int cs) {
  const view d = make_view(b, shape, cs);
  charcode code = NOT_RECOGNIZED;
  for (const digit_rule& r : digit_rules) {
    if (!r.runs(d)) continue;
    const verdict v = r.rule(d);
    if (!recorded(b, v)) continue;
    const bool certain = v.weight > 99;
    if (r.after == then::return_digit || (r.after == then::return_when_certain && certain)) return v.letter;
    if (r.after == then::code || (r.after == then::code_when_certain && certain)) code = v.letter;
  }
  return code;
}
