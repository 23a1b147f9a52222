// Digit rules for 6 7 8 9 and the two zeros (an open one, and one with an
// inner stroke or dot), run by the digit family head in digits_12345.cpp.
#include <algorithm>
#include <cstdlib>

#include "engine/families/digits.h"

namespace ocr0n_detail {

namespace {

// The largest paper run from column x in direction over the page rows
// from..to (inclusive), with the first and the last row that has it; from
// for both rows and run 0 when every run is 0.
struct page_runs {
  int run, first, last;
};
page_runs largest_page_run(const view& d, int x, int direction, int from, int to) {
  page_runs r{0, from, from};
  for (int y = from; y <= to; y++) {
    const int t = d.page_run(x, y, d.dx, paper, direction);
    if (t > r.run)
      r = {t, y, y};
    else if (t == r.run)
      r.last = y;
  }
  return r;
}

// Reject (false) as soon as more than limit rows of rows from..dy-1 pass test.
template <typename Test>
bool at_most_rows(const view& d, int from, int limit, Test test) {
  int k = 0;
  for (int y = from; y < d.dy; y++)
    if (test(y) && ++k > limit) return false;
  return true;
}

// The zeros: one crossing near the top, the bottom, the left and the right
// edge.
bool zero_edges_crossed_once(const view& d) {
  const int x0 = d.x0, x1 = d.x1, y0 = d.y0, y1 = d.y1, dx = d.dx, dy = d.dy;
  const int xa = x0 + dx / 3, xb = x1 - dx / 3, ya = y0 + dy / 3, yb = y1 - dy / 3;
  if (d.page_cross(xa, xb, y0, y0) != 1 && d.page_cross(xa, xb, y0 + 1, y0 + 1) != 1) return false;
  if (d.page_cross(xa, xb, y1, y1) != 1 && d.page_cross(xa, xb, y1 - 1, y1 - 1) != 1) return false;
  if (d.page_cross(x0, x0, ya, yb) != 1 && d.page_cross(x0 + 1, x0 + 1, ya, yb) != 1) return false;
  if (d.page_cross(x1, x1, ya, yb) != 1 && d.page_cross(x1 - 1, x1 - 1, ya, yb) != 1) return false;
  return true;
}

// The zeros: going down the lowest third, the right paper run never shrinks.
bool zero_lower_right_widens(const view& d) {
  const int dx = d.dx, dy = d.dy;
  int before = d.run(dx - 1, dy - dy / 3 - 1, dx - 1, paper, LEFT);
  for (int y = dy - dy / 3; y < dy; y++) {
    const int t = d.run(dx - 1, y, dx - 1, paper, LEFT);
    if (t < before) return false;
    before = t;
  }
  return true;
}

// The zeros: corners and bottom rows shared by both rules.
bool zero_corners_and_bottom(const view& d) {
  const int x0 = d.x0, x1 = d.x1, y0 = d.y0, y1 = d.y1, dx = d.dx, dy = d.dy;
  // A rounded right corner needs a rounded left corner on the same row.
  if (d.right_gap(dy / 16) > dx / 8 && d.left_gap(dy / 16) < dx / 16) return false;
  if (d.right_gap(dy - dy / 16 - 1) > dx / 8 && d.left_gap(dy - dy / 16 - 1) < dx / 16) return false;
  // Both right corners paper: the left corners must be paper too.
  const bool right_corners_paper =
      d.page_ink_in(x1 - dx / 32, x1, y0, y0 + dy / 32) == 0 && d.page_ink_in(x1 - dx / 32, x1, y1 - dy / 32, y1) == 0;
  if (right_corners_paper) {
    if (d.page_ink_in(x0, x0 + dx / 32, y0, y0 + dy / 32) == 1) return false;
    if (d.page_ink_in(x0, x0 + dx / 32, y1 - dy / 32, y1) == 1) return false;
  }
  int k = 0;
  for (int y = dy * 6 / 8; y < dy; y++) k += d.row_cross(y) > 2 ? 1 : -1;
  return k <= 0;
}

}  // namespace

// Digit '6': a bowl at the bottom, open to the right above it, a stroke
// rising from its left side.
verdict rule_six(const view& d) {
  const int x0 = d.x0, x1 = d.x1, y0 = d.y0, y1 = d.y1, dx = d.dx, dy = d.dy;
  int weight = 100;
  if (d.left_gap(dy / 4) > dx / 2 && d.top_gap(dx - 1) > dy / 4) return reject;
  if (d.left_gap(dy / 2) > dx / 4) return reject;
  if (d.left_gap(dy * 3 / 4) > dx / 4) return reject;
  if (d.right_gap(dy * 3 / 4) > dx / 2) return reject;

  // Top of the 6. These downward runs are limited to dx pixels.
  const int xm = x0 + dx / 2, xn = x0 + dx * 5 / 8;
  if (d.page_cross(xm, xm, y0, y1) == 3 || d.page_cross(xn, xn, y0, y1) == 3) {
    if (d.page_run(xm, y0, dx, paper, DOWN) > dy / 8 && d.page_run(x1 - dx / 4, y0, dx, paper, DOWN) > dy / 8)
      return reject;
  } else {
    if (d.page_cross(xm, xm, y0 + dy / 4, y1) != 2 && d.page_cross(xn, xn, y0 + dy / 4, y1) != 2) return reject;
    weight = 99;
    if (d.page_top_gap((x0 + x1) / 2) < dy / 2) return reject;
  }

  if (d.page_row_cross(y1 - dy / 4) != 2) return reject;

  // Open to the right above the bowl (the run may go on in the row above).
  bool open_right = false;
  for (int y = y0 + dy / 6; y < y0 + dy / 2 && !open_right; y++) {
    const int a = d.page_right_gap(y);
    open_right = a > dx / 2 || a + d.page_run(x1 - a + 1, y - 1, dx, paper, LEFT) > dx / 2;
  }
  if (!open_right) return reject;

  if (d.page_left_gap(y1 - dy / 3) > dx / 4) return reject;
  if (d.page_right_gap(y1 - dy / 3) > dx / 4) return reject;
  if (d.page_holes(x0, x1, y0, y0 + dy / 2) > 0) lower_weight(weight, 95);
  if (d.page_holes(x0, x1, y0 + dy / 4, y1) != 1) return reject;
  if (d.page_holes(x0, x1, y0, y1) != 1) return reject;

  // Convex left side.
  const int a = d.left_gap(dy / 8), b = d.left_gap(dy - dy / 8 - 1), c = d.left_gap(dy / 2);
  if (a + b - 2 * c <= 0 && !(a == 0 && b == 0 && c == 0)) return reject;

  // Every row of the top quarter holds ink, and its left paper run never grows.
  int m = dx;
  for (int y = 0; y < dy / 4; y++) {
    const int t = d.left_gap(y);
    if (t >= dx - 1) return reject;
    if (t < m)
      m = t;
    else if (t > m)
      return reject;
  }

  if (!at_most_rows(d, dy / 2, dy / 8, [&](int y) { return d.cross(dx / 2, dx - 1, y, y) > 1; })) return reject;

  if (d.low) lower_weight(weight, 99);
  if (!d.high) lower_weight(weight, 98);
  if (d.b->dots != 0) lower_weight(weight, 98);
  return {'6', weight};
}

// Digit '7': a bar at the top, one stem down from its right end.
verdict rule_seven(const view& d) {
  const int dx = d.dx, dy = d.dy;
  int weight = 100;
  if (d.top_gap(dx / 2) > dy / 8) return reject;
  if (d.row_cross(dy * 3 / 4) != 1) return reject;

  // The bar: its widest ink run until the left paper run opens wide.
  int w = 0, ys = -1;
  for (int y = 0; y < dy / 2; y++) {
    const int a = d.left_gap(y);
    if (w > 0 && a > dx / 4) {
      ys = y;
      break;
    }
    w = std::max(w, d.run(a, y, dx, ink, RIGHT));
  }
  if (w < dx / 4) return reject;
  if (ys < 0) return reject;

  const int left = d.left_gap(dy / 2);
  if (w < 2 * d.run(left, dy / 2, dx, ink, RIGHT)) return reject;

  // The stem: one crossing per row; the right paper run may shrink by at
  // most one pixel below its largest value so far.
  int r = 0;
  for (int y = ys; y < dy; y++) {
    if (d.row_cross(y) != 1) return reject;
    const int t = d.right_gap(y);
    if (t < r) return reject;
    r = std::max(r, t - 1);
  }
  if (r < dx / 3) return reject;

  const int a = d.top_gap(dx - 1);
  const int b = d.run(dx - 1, a, dy, ink, DOWN);
  const int c = d.right_gap(a + b);
  if (a + b < dy / 2 && c > a + b) return reject;

  if (d.left_gap(dy / 2) <= d.right_gap(dy / 2) + 2) weight = 98;
  if (d.row_cross(dy / 4) == 1 && d.left_gap(dy / 4) < dx / 2) lower_weight(weight, 96);
  if (dy > 3 * dx) lower_weight(weight, 99);
  if (d.low) lower_weight(weight, 98);
  if (!d.high) lower_weight(weight, 95);
  return {'7', weight};
}

// Digit '8': two rings joined at a waist, rounded at the top and bottom.
verdict rule_eight(const view& d) {
  const int x0 = d.x0, x1 = d.x1, y0 = d.y0, y1 = d.y1, dx = d.dx, dy = d.dy;
  const int ya = y0 + dy / 4, yb = y1 - dy / 4;
  int weight = 100;
  if (d.page_row_cross(ya) != 2) return reject;
  if (d.page_row_cross(yb) != 2) return reject;
  if (d.page_ink_in(x0, x0 + dx / 4, yb, yb) == 0) return reject;
  if (d.page_ink_in(x0, x0 + dx / 2, ya, ya) == 0) return reject;
  if (d.page_ink_in(x0 + dx / 2, x0 + dx / 2, ya, yb) == 0) return reject;

  // Left waist.
  const page_runs left = largest_page_run(d, x0, RIGHT, y0 + dy / 3, y1 - dy / 3);
  const int yl = left.first;
  if (yl > y0 + dy / 2 + dy / 20) return reject;
  if (left.run < dx / 8) return reject;
  if (left.run > dx / 2) return reject;

  const int a = d.page_right_gap(y1 - dy / 4);
  if (a > d.page_right_gap(y1 - dy / 5) && a > d.page_right_gap(y1 - dy * 2 / 5)) return reject;

  // One hole above the waist, one below.
  if (d.page_holes(x0, x1, y0, yl + 1) != 1 && d.page_holes(x0, x1, y0, yl + dy / 8) != 1) return reject;
  if (d.page_holes(x0, x1, yl - 1, y1) != 1) return reject;

  // Right waist.
  const page_runs right = largest_page_run(d, x1, LEFT, y0 + dy / 3, y1 - dy / 3);
  const int yr = right.first, ye = right.last;
  if (yr > y0 + dy / 2 + dy / 10) return reject;
  if (right.run > dx / 2) return reject;
  if (d.page_row_cross(yr) != 1 && d.page_row_cross(yr + 1) != 1 &&
      d.page_cross(x0, x1, (yr + ye) / 2, (yr + ye) / 2) != 1)
    return reject;

  const int skew = std::abs(yl - yr);
  if (skew > (dy + 5) / 10) weight = 99;
  if (skew > (dy + 4) / 8) return reject;

  // Rounded top and bottom: the left paper run never grows far beyond its
  // smallest value so far.
  const int rounded_rows = dy / 8 + 2;
  int m = dx;
  for (int y = 0; y < rounded_rows; y++) {
    const int t = d.left_gap(y);
    m = std::min(m, t);
    if (t > dx / 16 + m) return reject;
  }
  m = dx;
  for (int y = dy - 1; y > dy - 1 - rounded_rows; y--) {
    const int t = d.left_gap(y);
    m = std::min(m, t);
    if (t > dx / 16 + m) return reject;
  }

  if (dy > 16 && d.row_cross(dy - 1) > 1 && d.left_gap(dy - 1) < dx / 8 + 1) return reject;
  if (!at_most_rows(d, dy / 2, dy / 8, [&](int y) { return d.row_cross(y) > 2; })) return reject;

  if (d.right_gap(0) == 0) lower_weight(weight, 99);
  if (d.row_cross(dy - 1) > 1) lower_weight(weight, 98);
  if (d.cross(dx - 1, dx - 1, dy / 2, dy - 1) > 1) lower_weight(weight, 98);
  if (d.row_cross(0) > 1) lower_weight(weight, 98);
  if (d.row_cross(1) > 1) lower_weight(weight, 98);
  if (!d.high) lower_weight(weight, (d.m2 - y0) * 8 < dy ? 99 : 98);
  if (d.low && (y1 - d.m3) * 8 >= dy) lower_weight(weight, 99);
  return {'8', weight};
}

// Digit '9': a ring at the top, open to the left under it, a tail down.
verdict rule_nine(const view& d) {
  const int x0 = d.x0, x1 = d.x1, y0 = d.y0, y1 = d.y1, dx = d.dx, dy = d.dy;
  const int xm = x0 + dx / 2, xn = x0 + dx * 3 / 8;
  int weight = 100;
  if (d.page_cross(xm, xm, y0, y1 - dy / 4) != 2 && d.page_cross(xm, xm, y0, y1) != 3 &&
      d.page_cross(xn, xn, y0, y1) != 3 && d.page_cross(x0 + dx / 4, x1 - dx / 4, y0, y1) != 3)
    return reject;
  if (d.page_cross(xm, xm, y0, y0 + dy / 4) <= 0) return reject;
  if (d.page_cross(xm, x1, y0 + dy / 2, y0 + dy / 2) <= 0) return reject;
  if (d.page_row_cross(y0 + dy / 4) != 2 && d.page_row_cross(y0 + dy * 3 / 8) != 2) return reject;

  // Open to the left under the ring.
  const page_runs open = largest_page_run(d, x0, RIGHT, y0 + dy / 2, y1 - dy / 4);
  const int yw = open.first;
  if (open.run < dx / 2) return reject;
  if (d.page_cross(xm, x1, yw, y1) != 1) return reject;
  if (d.page_holes(x0, x1, y0, yw + 1) != 1) return reject;
  if (d.page_holes(x0, x1, yw - 1, y1) != 0) return reject;

  // These rightward runs are limited to dy pixels.
  if (d.page_run(x0, y1, dy, paper, RIGHT) > dx / 3 && d.page_run(x0, y1 - 1, dy, paper, RIGHT) > dx / 3) weight = 98;

  if (largest_page_run(d, x1, LEFT, y0 + dy / 3, y1 - dy / 3).run > dx / 2) return reject;

  // The right side is convex.
  int a = d.right_gap(dy / 8);
  if (a > dx / 2) return reject;
  int b = d.right_gap(dy - dy / 8 - 1);
  if (a + b - 2 * d.right_gap(dy / 2) < 0) return reject;
  a = d.right_gap(dy / 4);
  if (a > dx / 2) return reject;
  b = d.right_gap(dy - dy / 8 - 1);
  for (int y = dy / 4; y < dy - dy / 4 - 1; y++)
    if (a + b - 2 * d.right_gap(y) + 1 < 0) return reject;

  const int t = d.right_gap(dy * 6 / 8);
  if (t > 0 && d.bottom_gap(dx - t) < dy / 8) return reject;

  if (d.low) lower_weight(weight, 97);
  if (!d.high) lower_weight(weight, 90);
  return {'9', weight};
}

// Ink on each side of a ring: within reach_x of the left and the right edge
// on the middle row, within reach_y of the top and the bottom on the middle
// column.
bool ink_on_four_sides(const view& d, int reach_x, int reach_y) {
  const int x0 = d.x0, x1 = d.x1, y0 = d.y0, y1 = d.y1;
  const int xm = x0 + d.dx / 2, ym = y0 + d.dy / 2;
  if (d.page_ink_in(x0, x0 + reach_x, ym, ym) != 1) return false;
  if (d.page_ink_in(x1 - reach_x, x1, ym, ym) != 1) return false;
  if (d.page_ink_in(xm, xm, y1 - reach_y, y1) != 1) return false;
  return d.page_ink_in(xm, xm, y0, y0 + reach_y) == 1;
}

// Digit '0' without anything inside: one hole, paper in the middle.
verdict rule_open_zero(const view& d) {
  const int x0 = d.x0, x1 = d.x1, y0 = d.y0, y1 = d.y1, dx = d.dx, dy = d.dy;
  const int xm = x0 + dx / 2, ym = y0 + dy / 2;
  int weight = 100;
  if (!ink_on_four_sides(d, dx / 3, dy / 3)) return reject;
  const bool both_colours = d.page_ink_in(x0, x1, ym, ym) == 1 && d.page_has_paper(x0, x1, ym, ym);
  if (!both_colours) weight = 99;
  if (d.page_ink_in(xm, xm, y0 + dy / 3, y1 - dy / 3) == 1) return reject;
  if (d.page_cross(xm, xm, y0, y1) != 2) return reject;
  if (!zero_edges_crossed_once(d)) return reject;
  if (d.page_holes(x0, x1, y0, y1) != 1) return reject;

  // Top corners: a square top left corner costs weight.
  const int a = d.run(0, 0, dx - 1, paper, RIGHT), b = d.run(0, 2, dx - 1, paper, RIGHT);
  if (a < b) return reject;
  if (a == b) {
    if (d.run(dx - 1, 0, dx - 1, paper, LEFT) > d.run(dx - 1, 2, dx - 1, paper, LEFT)) lower_weight(weight, 98);
    lower_weight(weight, 98);
  }

  if (!zero_lower_right_widens(d)) return reject;

  // Convex sides: when the right side is not convex the left side must be
  // more than dx/8 short of concave.
  const int l1 = d.left_gap(dy / 16), l2 = d.left_gap(dy - dy / 16 - 1), l3 = d.left_gap(dy / 2);
  const int r1 = d.right_gap(dy / 16), r2 = d.right_gap(dy - dy / 16 - 1), r3 = d.right_gap(dy / 2);
  const int left_bulge = l1 + l2 - 2 * l3;
  const int s = r1 + r2 <= 2 * r3 ? 1 : 0;
  if (left_bulge < -(dx / 8)) return reject;
  if (left_bulge + dx / 8 < s) return reject;

  if (!zero_corners_and_bottom(d)) return reject;
  if (!d.high) lower_weight(weight, 95);
  return {'0', std::min(weight, 99)};
}

// Digit '0' with an inner stroke or dot: two holes, three crossings of the
// middle column.
verdict rule_zero_with_stroke(const view& d) {
  const int x0 = d.x0, x1 = d.x1, y0 = d.y0, y1 = d.y1, dx = d.dx, dy = d.dy;
  const int xm = x0 + dx / 2;
  int weight = 100;
  if (!ink_on_four_sides(d, dx / 2, dy / 2)) return reject;
  if (d.page_ink_in(xm, xm, y0 + dy / 3, y1 - dy / 3) != 1) return reject;
  if (d.page_cross(xm, xm, y0, y1) != 3) return reject;
  if (!zero_edges_crossed_once(d)) return reject;
  if (d.page_holes(x0, x1, y0, y1) != 2) return reject;
  if (d.run(0, 0, dx - 1, paper, RIGHT) <= d.run(0, 2, dx - 1, paper, RIGHT)) return reject;
  if (!zero_lower_right_widens(d)) return reject;

  // Up the middle column: the bottom stroke, then paper up to the inner
  // stroke, which must not rest on the bottom stroke.
  const int a = d.run(dx / 2, dy - 1, dy - 1, paper, UP);
  if (a > dy / 4) return reject;
  const int b = a + d.run(dx / 2, dy - a - 1, dy - 1, ink, UP);
  if (b > dy / 4) return reject;
  const int c = b + d.run(dx / 2, dy - b - 1, dy - 1, paper, UP);
  if (3 * c > 2 * dy) return reject;
  if (d.run(dx / 2, dy - c, dx / 2, paper, RIGHT) == 0) return reject;

  for (int y = dy / 4; y < dy - dy / 4 - 1; y++)
    if (d.run(0, y, dx - 1, paper, RIGHT) > dx / 4 || d.run(dx - 1, y, dx - 1, paper, LEFT) > dx / 4) return reject;

  // The left side is clearly convex.
  if (d.left_gap(dy / 16) + d.left_gap(dy - dy / 16 - 1) <= 2 * d.left_gap(dy / 2) + dx / 8) return reject;
  if (!zero_corners_and_bottom(d)) return reject;
  if (!d.high) weight = 90;
  return {'0', weight};
}

}  // namespace ocr0n_detail
