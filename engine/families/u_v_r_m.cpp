// Rule family ocr0p3: reads the letters u, U, the micro sign (0xB5), v, V,
// r, R and m. Every block whose guard holds runs, also after another letter
// was recorded with full weight, so one shape can leave several candidates
// (u and v, r and R). Only the m block returns a letter of its own; the
// others record theirs and leave their letter as the family's result.
#include <algorithm>
#include <cstdlib>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace {

constexpr charcode MICRO = 0xB5;

// The box as the blocks read it (rules.h) with the marks counted above it
// and this family's colour and hole tests across the box.
struct view : rule_view {
  int dots;

  bool page_paper_only(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, page, cs, 3) == 2; }
  int box_holes(int ya, int yb) const { return page_holes(x0, x1, ya, yb); }  // holes across the box
};

// Two legs: every page row from ya while below yb_limit crosses the box at
// least twice.
bool two_legs(const view& v, int ya, int yb_limit) {
  for (int y = ya; y < yb_limit; y++)
    if (v.page_row_cross(y) < 2) return false;
  return true;
}

// The valley between two legs: the deepest top margin met from column xa
// while below xb_limit, the search stopping where the margin rises again.
struct valley {
  int depth;   // d
  int column;  // where the search stopped
};

valley find_valley(const view& v, int xa, int xb_limit) {
  int d = 0, x = xa;
  for (; x < xb_limit; x++) {
    const int t = v.top_gap(x);
    if (t > d) d = t;
    if (t < d && d > 1) break;
  }
  return {d, x};
}

// Stroke on both sides of the valley's bottom row.
bool valley_walls(const view& v, const valley& dip) {
  const int row = dip.depth - 1;
  return v.ink_in(0, dip.column - 1, row, row) && v.ink_in(dip.column - 1, v.dx - 1, row, row);
}

// Open top: false when every middle column has ink from y0 to y_end.
bool open_top(const view& v, int y_end) {
  for (int x = v.x0 + v.dx / 3; x <= v.x1 - v.dx / 3; x++)
    if (!v.page_ink_in(x, x, v.y0, y_end)) return true;
  return false;
}

// Middle columns that are not paper only between ya and yb.
int filled_columns(const view& v, int ya, int yb) {
  int strikes = 0;
  for (int x = v.x0 + v.dx / 3; x <= v.x1 - v.dx / 3; x++)
    if (!v.page_paper_only(x, x, ya, yb)) strikes++;
  return strikes;
}

verdict read_u(const view& v) {
  const int dx = v.dx, dy = v.dy;
  int weight = 100;
  if (!two_legs(v, v.y0 + dy / 8, v.y1 - dy / 4)) return reject;
  if (!v.ink_in(dx / 2, dx / 2, dy / 2, dy - 1)) return reject;
  if (!v.ink_in(dx / 2, dx - 1, dy / 2, dy / 2)) return reject;

  const valley dip = find_valley(v, 3 * dx / 8, dx - dx / 4);
  if (dip.depth < dy / 4) return reject;
  if (!valley_walls(v, dip)) return reject;

  int strikes = 0;
  for (int y = dy / 8; y < dy - (dy + 2) / 4; y++) {
    if (y < dy / 2 && v.cross(dx / 2, dx - 1, y, y) > 1) strikes++;
    if (y > dy / 2 && v.cross(0, dx / 2 - dx / 8, y, y) != 1) {
      strikes++;
      lower_weight(weight, 95);
    }
  }
  if (strikes >= dy / 8 + 2) return reject;

  strikes = 0;
  for (int y = dy / 8; y < dy - dy / 4 && y < dy / 2; y++)
    if (v.cross(dx - dx / 2, dx - 1, y, y) != 1) strikes++;
  if (strikes >= dy / 16 + 1) return reject;

  if (!open_top(v, v.y0 + dy / 3)) return reject;
  if (filled_columns(v, v.y0 + dy / 3, v.y1 - dy / 3) >= dx / 4 + 1) return reject;

  // Closed bottom.
  for (int x = v.x0 + dx / 3; x <= v.x1 - dx / 3; x++) {
    if (v.page_paper_only(x, x, v.y1 - dy / 2, v.y1)) return reject;
    if (v.page_paper_only(x, x, v.y1 - dy / 3, v.y1)) lower_weight(weight, 98);
  }

  if (v.cross(0, dx / 2, dy / 4, dy / 4) == 2 && v.cross(dx - dx / 2, dx - 1, dy - dy / 4, dy - dy / 4) == 1)
    return reject;
  if (v.left_gap(dy - dy / 16 - 1) < v.left_gap(dy - dy / 8 - 1)) return reject;
  if (dy > 15 && v.right_gap(dy / 16) > v.right_gap(dy / 8) + dx / 32 + 1) return reject;

  // A capital with a solid bottom row and both sides indented is no U.
  if (v.high && dy > 7) {
    const int e = dx / 16;
    if (v.run(0, dy - 1, dx, ink, RIGHT) == dx && v.right_gap(3 * dy / 4) > e && v.left_gap(3 * dy / 4) > e &&
        v.right_gap(dy / 2) > e && v.left_gap(dy / 2) > e)
      return reject;
  }

  const int j = v.left_gap(dy - dy / 8 - 2), k = v.right_gap(dy - dy / 8 - 2);
  if (j > dx / 4 && k > dx / 4 && j + k >= dx / 2) return reject;
  if (j + k >= dx / 2) lower_weight(weight, 97);
  if (v.row_cross(dy / 2) != 2) lower_weight(weight, 96);
  if (v.run(dx / 2, dy - 1, dy, paper, UP) > 0) lower_weight(weight, 98);

  if (v.low) lower_weight(weight, 98);
  if (v.dots > 0) lower_weight(weight, 99);
  return {v.high ? charcode('U') : charcode('u'), weight};
}

verdict read_micro(const view& v) {
  const int dx = v.dx, dy = v.dy;
  if (!two_legs(v, v.y0 + dy / 8, v.m3 - dy / 4)) return reject;
  if (!v.ink_in(dx / 2, dx / 2, 3 * dy / 8, 7 * dy / 8)) return reject;
  if (!v.ink_in(dx / 2, dx - 1, 3 * dy / 8, 7 * dy / 8)) return reject;

  // End of the bowl: the first row from the middle down whose right margin
  // exceeds five eighths of the width.
  int y = dy / 2;
  while (y < dy && !(8 * v.right_gap(y) > 5 * dx)) y++;
  if (y >= dy) return reject;
  if (2 * (v.y0 + y) > v.m3 + v.m4) return reject;

  const valley dip = find_valley(v, dx / 4, dx - dx / 4 - 1);
  if (dip.depth < dy / 4) return reject;
  if (!valley_walls(v, dip)) return reject;

  const int rows_end = dy - (v.m4 - v.m3) - dy / 4;
  int strikes = 0;
  for (int r = dy / 8; r < rows_end; r++) {
    if (r < dy / 2 && v.cross(dx / 2, dx - 1, r, r) > 1) strikes++;
    if (r > dy / 2 && v.cross(0, dx / 2, r, r) != 1) strikes++;
  }
  if (strikes >= dy / 16 + 1) return reject;

  strikes = 0;
  for (int r = dy / 8; r < rows_end && r < dy / 2; r++)
    if (v.cross(dx - dx / 2, dx - 1, r, r) != 1) strikes++;
  if (strikes >= dy / 16 + 1) return reject;

  if (!open_top(v, v.y0 + dy / 4)) return reject;
  if (filled_columns(v, v.y0 + dy / 4, v.y1 - dy / 2) >= dx / 4 + 1) return reject;
  if (v.cross(0, dx / 2, dy / 4, dy / 4) != 1) return reject;
  if (v.cross(dx - dx / 2, dx - 1, dy - dy / 2, dy - dy / 2) != 1) return reject;
  if (v.ink_in((dx + 2) / 4, dx - 1, dy - 3 * dy / 16 - 2, dy - 1)) return reject;
  if (v.cross(0, dx / 4, dy - 1, dy - 1) != 1) return reject;
  return {MICRO, 100};
}

verdict read_v(const view& v) {
  const int dx = v.dx, dy = v.dy;
  int weight = 100;

  // Top of the valley: right of the stroke that crosses the top row's middle.
  const int x = dx / 2 + v.run(dx / 2, 0, dx, ink, RIGHT);
  const int b = v.run(x, 0, (dy + 1) / 2, paper, DOWN);
  if (x > 3 * dx / 4) return reject;
  if (b - 1 < dy / 4) return reject;

  const int xv = v.x0 + x, yv = v.y0 + b - 1;
  if (!(v.page_ink_in(v.x0, xv, yv, yv) && v.page_ink_in(xv, v.x1, yv, yv))) return reject;
  if (!v.page_ink_in(xv, xv, v.y1 - dy / 2, v.y1)) return reject;
  if (v.page_ink_in(xv, xv, v.y0, v.y0 + dy / 3) && v.page_ink_in(xv + 1, xv + 1, v.y0, v.y0 + dy / 3)) return reject;

  // One stroke at the top, on the left or else on the right.
  const bool left_one = v.cross(0, dx / 2 + 1, dy / 8, dy / 8) == 1 || v.cross(0, dx / 2 + 1, dy / 16, dy / 16) == 1;
  if (!left_one && v.cross(dx / 2 + 1, dx - 1, dy / 8, dy / 8) != 1) return reject;

  if (v.row_cross(dy - dy / 8 - 1) > 1 && v.row_cross(dy - 1) > 1) return reject;
  if (v.ink_in(0, dx / 8, dy - dy / 6 - 1, dy - 1)) return reject;
  if (v.ink_in(dx - dx / 8 - 1, dx - 1, dy - dy / 6 - 1, dy - 1)) return reject;

  const int low_row = dy - dy / 3 - 1, foot_row = dy - dy / 8 - 1;
  if (v.left_gap(dy / 6) >= v.left_gap(low_row)) return reject;
  if (v.left_gap(low_row) > v.left_gap(foot_row) && v.right_gap(low_row) > v.right_gap(foot_row)) return reject;
  if (v.left_gap(low_row) >= v.left_gap(foot_row) && v.right_gap(low_row) >= v.right_gap(foot_row)) weight = 99;
  if (v.right_gap(dy / 6) >= v.right_gap(low_row)) return reject;
  if (dx > 14 && 2 * v.first_stroke(dy - 1) > dx) return reject;
  if (v.cross(0, dx / 2, dy / 4, dy / 4) == 2 && v.cross(dx - dx / 2, dx - 1, dy - dy / 4, dy - dy / 4) == 2)
    return reject;

  // Stroke widths at the top, a quarter down and at the bottom.
  const int wt = std::max(v.first_stroke(0), v.first_stroke(1));
  const int wq = v.first_stroke(dy / 4);
  const int wb = std::max(v.first_stroke(dy - 2), v.first_stroke(dy - 1));
  const int s = dx / 32 + 2;
  if (v.y0 < v.m2) {
    if (wt - wq > s && wb - wq > s) return reject;
    if (wt - wq < s && v.row_cross(dy - dy / 4 - 1) == 1) {
      const int h = v.first_stroke(dy - dy / 4 - 1);
      if (h < wq + 1) return reject;
      if (h == wq + 1) lower_weight(weight, 99);
    }
  }

  lower_weight(weight, 99);
  if (v.left_gap(dy - dy / 4 - 1) > v.left_gap(dy - 1)) lower_weight(weight, 96);
  return {v.high ? charcode('V') : charcode('v'), weight};
}

verdict read_r(const view& v) {
  const int dx = v.dx, dy = v.dy;
  int weight = 100;
  if (2 * dy < v.m3 - v.m1) return reject;
  if (v.right_gap(dy / 2) <= dx / 8 + 1) return reject;
  if (dx > 4 && v.right_gap(dy / 2) <= dx / 8 + 2) return reject;

  // One stem in the left half from the middle down.
  for (int y = dy / 2; y < dy - (dy + 20) / 32; y++) {
    if (y < dy - dy / 4 && v.row_cross(y) != 1) return reject;
    const int left_paper = v.left_gap(y), r = v.right_gap(y);
    if (left_paper > 3 * dx / 8) return reject;
    if (left_paper > r) return reject;
    if ((dx - r + left_paper - 1) / 2 >= dx / 2) return reject;
  }

  // The arm covers the right half in the top quarter.
  for (int x = dx / 2; x <= dx - 1; x++)
    if (!v.ink_in(x, x, 0, dy / 4)) return reject;

  if (v.right_gap(dy - dy / 4 - 1) > 5 * dx / 8 && v.ink_in(dx - dx / 8 - 1, dx - 1, dy - dy / 4 - 1, dy - 1))
    return reject;
  if (v.left_gap(5 * dy / 8) <= dx / 8 && v.right_gap(5 * dy / 8) >= 5 * dy / 8 &&
      v.run(dx / 2, dy - 1, dy, paper, UP) <= dy / 8)
    return reject;
  if (v.left_gap(3 * dy / 8) > v.right_gap(3 * dy / 8) + dx / 8) {
    if (v.left_gap(dy / 8) < dx / 8) return reject;
    weight = 98;
  }
  if (v.left_gap(dy / 4) > 3 * dx / 8 && v.ink_in(0, dx / 8, 0, dy / 4)) return reject;
  if (v.box_holes(v.y0, v.y1) != 0) return reject;
  if (v.row_cross(dy / 2) != 1 && v.row_cross(dy / 2 + 1) != 1) return reject;

  // Two legs at the bottom.
  for (int y = 3 * dy / 4; y <= dy - 2; y++)
    if (v.row_cross(y) == 2 && v.row_cross(y + dy / 32 + 1) == 2) return reject;

  if (v.dots != 0) lower_weight(weight, 98);
  if (v.high) lower_weight(weight, 96);
  if (v.low) lower_weight(weight, 97);
  return {'r', weight};
}

verdict read_R(const view& v) {
  const int dx = v.dx, dy = v.dy;
  int weight = 100;
  if (v.page_row_cross(v.y1 - dy / 8) <= 1) return reject;

  for (int y = v.y0 + dy / 8; y <= v.y1 - dy / 8; y++)
    if (!v.page_ink_in(v.x0, v.x0 + dx / 2, y, y)) return reject;
  for (int x = v.x0 + 3 * dx / 8; x <= v.x1 - dx / 4; x++)
    if (!v.page_ink_in(x, x, v.y0, v.y0 + dy / 4)) return reject;

  // Open bottom.
  bool open = false;
  for (int x = v.x0 + dx / 4; x <= v.x1 - dx / 4 && !open; x++) open = !v.page_ink_in(x, x, v.y1 - dy / 4, v.y1);
  if (!open) return reject;

  bool found = false;
  for (int x = v.x0 + dx / 3; x <= v.x1 - dx / 8 && !found; x++) found = v.page_cross(x, x, v.y0, v.y1) == 2;
  if (!found) return reject;
  found = false;
  for (int y = v.y0; y <= v.y0 + 3 * dy / 8 && !found; y++) found = v.page_row_cross(y) == 2;
  if (!found) return reject;
  found = false;
  for (int y = v.y0 + dy / 3; y <= v.y1 - dy / 3 && !found; y++) found = v.page_row_cross(y) == 1;
  if (!found) weight = 95;
  found = false;
  for (int y = v.y1 - dy / 4; y <= v.y1 && !found; y++) found = v.page_row_cross(y) == 2;
  if (!found) return reject;

  if (!v.page_ink_in(v.x1 - dx / 3, v.x1, v.y0, v.y0 + dy / 4)) return reject;

  // Right side: the bowl, the waist and the leg reaching out again.
  if (v.right_gap(dy / 4) > dx / 2) return reject;
  if (v.right_gap(dy / 2) <= v.right_gap(dy / 4)) return reject;
  const int waist = std::max({v.right_gap(dy / 2), v.right_gap(5 * dy / 8), v.right_gap(3 * dy / 4)});
  if (v.right_gap(dy - dy / 8 - 1) >= waist) return reject;

  if (std::abs(v.left_gap(dy / 4) + v.left_gap(dy - dy / 4 - 1) - 2 * v.left_gap(dy / 2)) > dx / 16 + 1) return reject;
  if (dy > 15 && v.right_gap(dy / 2) >= v.right_gap(dy - 1) &&
      v.right_gap(3 * dy / 16) >= v.right_gap(dy / 16) + dx / 8)
    return reject;
  if (dy > 7 && v.right_gap(dy - 2) > v.right_gap(dy - dy / 8 - 2)) {
    lower_weight(weight, 98);
    if (v.right_gap(dy - dy / 4 - 1) == 0 && v.right_gap(dy - dy / 8 - 2) > 0) return reject;
  }

  const int ht = v.box_holes(v.y0, v.y1 - dy / 3), ha = v.box_holes(v.y0, v.y1);
  if (ht == 0 && ha == 0) lower_weight(weight, 90);
  if (ht > 1 || ha > 1 || ha > ht) return reject;

  if (v.low) lower_weight(weight, 98);
  return {'R', weight};
}

// The m block; records the early candidate of its step on the left edge
// itself. A rejection ends the family.
verdict read_m(box* b, const view& v) {
  const int dx = v.dx, dy = v.dy;
  int weight = 100;
  if (v.row_cross(dy / 2) != 3 && v.row_cross(dy / 2 + 1) != 3) return reject;

  // Legs and gaps along the middle row.
  const int r = dy / 2;
  const int left_paper = v.left_gap(r);
  if (left_paper > dx / 4) return reject;
  const int a1 = left_paper + v.run(left_paper, r, dx - left_paper, ink, RIGHT);
  if (a1 > dx / 2) return reject;
  const int b1 = a1 + v.run(a1, r, dx - a1, paper, RIGHT);
  if (b1 > 3 * dx / 4) return reject;
  const int a2 = b1 + v.run(b1, r, dx - b1, ink, RIGHT);
  if (a2 > 3 * dx / 4) return reject;
  const int b2 = a2 + v.run(a2, r, dx - a2, paper, RIGHT);
  if (b2 < 5 * dx / 8) return reject;
  const int g1 = b1 - a1, g2 = b2 - a2;
  if (std::abs(g1 - g2) > (g1 + g2) / 16 + 2) return reject;

  const int f = v.first_stroke(dy - dy / 32 - 1) > v.first_stroke(5 * dy / 8) + 1 ? 1 : 0;
  auto open_below = [&](int xa, int xb_end) {
    for (int x = xa; x < xb_end; x++)
      if (v.run(x, dy - f - 1, dy, paper, UP) > dy / 4) return true;
    return false;
  };
  if (!open_below(a1, b1)) return reject;
  if (!open_below(a2, b2)) return reject;

  bool middle_leg = false;
  for (int x = a1; x < a2 && !middle_leg; x++) middle_leg = v.run(x, dy - 2, dy, ink, UP) > dy / 4;
  if (!middle_leg) return reject;

  for (int x = a1; x < b2; x++)
    if (!(v.top_gap(x) < dy / 2)) return reject;

  // A much wider first gap: the first arch must not thin out to the right.
  if (g1 > g2 + dx / 16) {
    int thickest = 0;
    for (int x = (a1 + b1) / 2; x < b1; x++) {
      const int t = v.run(x, v.top_gap(x), dy, ink, DOWN);
      thickest = std::max(thickest, t);
      if (2 * t < thickest) return reject;
    }
  }

  if (v.low) weight = 90;
  if (v.high) lower_weight(weight, 95);
  if (v.run(1, dy / 4, dx, paper, RIGHT) > v.left_gap(7 * dy / 8)) setac(b, 'm', weight * 90 / 100);

  // Left edge of the arches.
  for (int x = v.left_gap(dy / 4) + v.first_stroke(dy / 4); x < b2; x++) {
    const int t = v.top_gap(x);
    if (t >= dy / 4) lower_weight(weight, 99);
    if (t > (dy + 2) / 4) lower_weight(weight, 95);
    if (3 * t > dy) return reject;
  }

  if (v.dots != 0) lower_weight(weight, 99);
  return {'m', weight};
}

// Records a block's letter; the family's result becomes that letter.
void record(box* b, const verdict& read, charcode& code) {
  if (recorded(b, read)) code = read.letter;
}

}  // namespace

charcode ocr0p3(box* b, pixmap* shape, int cs) {
  const view v{read_view(b, shape, cs), b->dots};
  const int dx = v.dx, dy = v.dy;
  charcode code = NOT_RECOGNIZED;

  if (dx > 2 && dy > 3) record(b, read_u(v), code);
  if (v.low && !v.high && dx > 2 && dy > 4) record(b, read_micro(v), code);
  if (dx > 2 && dy > 3) record(b, read_v(v), code);
  if (dy > 4 && dx > 2) recorded(b, read_r(v));  // leaves the result as it is
  if (dx > 2 && dy > 3) record(b, read_R(v), code);
  if (!(dx > 4 && dy > 3)) return code;

  const verdict m = read_m(b, v);
  return recorded_sure(b, m) ? charcode('m') : code;
}
