// Rule family ocr0p9, the signs after the dollar: the two forms of the
// ampersand, the question and the exclamation mark, the two forms of the
// asterisk, the commercial at and the section sign. The family's head and
// order are in engine/families/g_sharp_s_brackets.cpp.
#include <algorithm>

#include "engine/candidates.h"
#include "engine/families/g_brackets_signs.h"

namespace ocr0p9_rules {

int first_blank_row(const view& v) {
  for (int y = v.y0; y < v.y1; y++)
    if (!v.page_row_has_ink(y)) return y;
  return v.y1;
}

namespace {

// The lowest ink row between y1 and m4, or y1: the end of a dot that lies
// in its own box below a hook or a bar.
int lowest_row_above_descender(const view& v) {
  int yb = v.m4;
  while (yb > v.y1 && !v.page_row_has_ink(yb)) yb--;
  return yb;
}

}  // namespace

// Ampersand with an open top right: a loop over a wider lower loop, the
// right side crossed twice below the top quarter.
verdict read_ampersand(const view& v) {
  const int dx = v.dx, dy = v.dy, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  int weight = 99;

  if (v.page_has_ink(x1 - dx / 9, x1, y0, y0 + dy / 4)) return reject;
  if (v.top_gap(dx / 2) > dy / 2) return reject;

  const int a1 = v.left_gap(dy / 8);
  if (a1 > dx / 2) return reject;
  const int a = std::min(a1, v.left_gap(dy / 4));
  const int b1 = v.left_gap(dy - dy / 4);
  if (b1 > dx / 2) return reject;
  const int b = std::min(b1, v.left_gap(dy - dy / 4 - 1));
  if (b > a) return reject;

  // The waist between the loops lies further in than both.
  int m = 0;
  for (int y = dy / 4; y <= dy / 2 + 1; y++) m = std::max(m, v.left_gap(y));
  if (2 * m - a - b <= 0) return reject;

  if (v.page_holes(x0, x1, y0, y1) != 2 || v.page_holes(x0, x1 - dx / 4, y0, y1) != 2) return reject;
  if (v.cross(dx - 1, dx - 1, dy / 4, dy - 1) <= 0) return reject;

  // The columns crossed twice below the top quarter reach the right quarter.
  int x = dx - 1;
  while (x >= dx / 2 && v.cross(x, x, dy / 4, dy - 1) <= 1) x--;
  if (x <= dx * 3 / 4) return reject;

  if (v.row_cross(dy - dy / 4 - 1) > 3) {
    if (dy > 15) return reject;
    weight = 95;
  }
  if (!v.high) lower_weight(weight, 98);
  return {'&', weight};
}

// Ampersand told by its crossings: three strokes across the upper loop,
// four across the middle, one at the bottom.
verdict read_ampersand_loops(const view& v) {
  const int dx = v.dx, dy = v.dy, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;

  if (v.row_cross(dy / 4) != 3) return reject;
  if (v.row_cross(dy / 2) != 4) return reject;
  if (v.cross(dx / 2, dx - 1, dy / 2, dy / 2) != 2) return reject;
  if (v.row_cross(dy * 3 / 4) != 2) return reject;
  if (v.row_cross(dy - 1) != 1) return reject;
  if (v.column_cross(0) != 1) return reject;
  if (v.column_cross(dx / 3) != 4) return reject;
  if (v.cross(dx * 13 / 16, dx * 13 / 16, 0, dy / 8) != 0) return reject;
  for (int x : {dx / 2, dx * 3 / 8, dx * 5 / 8})
    if (v.cross(x, x, dy - dy / 4, dy - 1) != 1) return reject;
  if (v.page_holes(x0, (x0 + x1) / 2, y0, y1) != 1) return reject;
  if (v.page_holes(x0 + dx / 8, x1 - dx / 4, y0, y1 - dy / 4) != 1) return reject;
  return {'&', 100};
}

// Question mark: a hook without a hole in the upper half, a gap, and a dot
// that leaves the right eighth empty; the dot may be a box of its own below.
verdict read_question(const view& v) {
  const int dx = v.dx, dy = v.dy, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;

  const int g = first_blank_row(v);
  if (2 * g < y0 + y1) return reject;
  int yb = y1;
  if (g == y1 && v.m4 != 0) {
    if (!v.page_has_ink(x0 + 1, x1 - 1, y1 + 1, v.m4)) return reject;
    yb = lowest_row_above_descender(v);
  }

  if (v.page_cross(x0, x1, y0, y0 + dy / 2) <= 1) return reject;
  if (v.page_holes(x0, x1, y0, y1) > 0) return reject;

  // Down the hook's stem, over the gap, onto the dot.
  int y = y0 + dy / 2;
  while (y <= yb && v.page_row_has_ink(y)) y++;
  if (y == yb) return reject;
  while (y <= yb && !v.page_row_has_ink(y)) y++;
  if (!v.page_row_has_ink(y)) return reject;
  if (v.page_has_ink(x0 + dx * 7 / 8, x1, y, yb)) return reject;
  return {'?', 98};
}

// Exclamation mark: a single stroke in every row down to a gap in the lower
// half, then the dot; the dot may be a box of its own below.
verdict read_exclamation(const view& v) {
  const int dx = v.dx, dy = v.dy, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;

  if (v.page_row_cross(y0) != 1 || v.page_row_cross(y0 + dy / 2) != 1) return reject;
  const int g = first_blank_row(v);
  if (2 * g < y0 + y1) return reject;
  int yb = y1;
  if (g == y1 && v.m4 != 0) {
    const bool dot_below = dx > 2 ? v.page_has_ink(x0 + 1, x1 - 1, y1 + 1, v.m4) : v.page_has_ink(x0, x1, y1 + 1, v.m4);
    if (dot_below) yb = lowest_row_above_descender(v);
  }

  int s = 0;  // the first blank row
  for (int y = y0; y <= yb; y++) {
    const int n = v.page_row_cross(y);
    if (n > 1) return reject;
    if (n == 0 && s == 0) s = y;
  }
  if (s == 0 || s < y0 + dy / 2) return reject;

  if (v.right_gap(dy / 8) - v.right_gap(0) > dx / 4 + 1) return reject;
  return {'!', v.high ? 99 : 95};
}

// Asterisk of five arms: an upper arm, two side arms and two legs from the
// centre row, paper between the legs and in the upper corners.
verdict read_asterisk_five(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int ys = (dy * 6 + 8) / 16;
  const int solid = 94;

  if (v.cross(0, dx - 1, 0, dy - 1) != 1 && v.cross(0, dx - 1, 1, dy - 2) != 1) return reject;
  if (v.row_cross(dy - 1) != 2 && v.row_cross(dy - 2) != 2) return reject;
  if (v.line2(dx / 2, ys, dx / 2, 0) <= solid) return reject;
  if (v.line2(0, ys, dx - 1, ys) <= solid) return reject;
  const int right_leg =
      std::max(v.line2(dx / 2, ys, (dx * 5 + 4) / 8, dy - 1), v.line2(dx / 2, ys, (dx * 6 + 4) / 8, dy - 1));
  if (right_leg <= solid) return reject;
  if (v.line2(dx / 2, ys, (dx * 2 + 4) / 8, dy - 1) <= solid) return reject;
  if (v.line_paper(dx / 2, dy - dy / 8, dx / 2, dy - 1) <= solid) return reject;
  if (v.line_paper(dx / 4, dy / 4, 0, 0) <= solid) return reject;
  if (v.line_paper(dx - dx / 4 - 1, dy / 4, dx - 1, 0) <= solid) return reject;
  return {'*', 96};
}

// Asterisk of six arms: three strokes high and low, two on each side
// column, one in the middle row that keeps clear of both sides.
verdict read_asterisk_six(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int high_row = dy / 8, low_row = dy - dy / 8 - 2;

  if (v.row_cross(high_row) != 3 && v.row_cross(high_row + 1) != 3) return reject;
  if (v.row_cross(low_row) != 3) return reject;
  if (v.column_cross(0) != 2 || v.column_cross(dx - 1) != 2) return reject;
  if (v.row_cross(dy / 2) != 1 || v.cross(0, dx / 8, dy / 2, dy / 2) != 0 ||
      v.cross(dx - dx / 8 - 1, dx - 1, dy / 2, dy / 2) != 0)
    return reject;
  if (dx > 5 && (v.line2(0, low_row, dx - 1, high_row) <= 94 || v.line2(0, high_row, dx - 1, low_row) <= 94 ||
                 v.line2(dx / 2, 0, dx / 2, dy - 1) <= 94))
    return reject;
  return {'*', 98};
}

// Commercial at: a closed ring round an inner a, crossed four times at half
// height and along the column through the a's stem.
verdict read_at(const view& v) {
  const int dx = v.dx, dy = v.dy, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  int weight = 99;

  if (v.left_gap(dy / 2) > dx / 4 || v.right_gap(dy / 2) > dx / 4) return reject;
  if (v.bottom_gap(dx / 2) > dx / 8 || v.top_gap(dx / 2) > dx / 8) return reject;

  const int xc = dx * 6 / 16;
  int n = v.row_cross(dy / 2);
  if (n != 4) weight = 97;
  if (n != 3 && n != 4) return reject;

  n = v.column_cross(xc);
  if (n <= 1) return reject;
  if (n != 4) n = v.column_cross(xc + 1);
  if (n != 3 && n != 4) return reject;
  if (n == 3) lower_weight(weight, 97);

  if (v.cross(0, xc, dy / 2, dy / 2) != 2 || v.cross(xc, dx - 1, dy / 2, dy / 2) != 2 ||
      v.cross(xc, xc, 0, dy / 2) != 2 || v.cross(xc, xc, dy / 2, dy - 1) != 2)
    return reject;
  if (dx > 7 &&
      (v.page_holes(x0, x1, y0, y1) != 1 || v.page_holes(x0 + dx / 8, x1 - dx * 3 / 16, y0 + dy / 8, y1 - dy / 8) != 1))
    return reject;
  return {0x40, weight};
}

// Section sign: two S curves one over the other, linked into one hole in
// the middle half.
verdict read_section(const view& v) {
  const int dx = v.dx, dy = v.dy, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  const int upper = dy / 4, lower = dy * 3 / 4;

  if (v.has_ink(0, dx / 2, lower, lower)) return reject;
  if (!v.has_ink(dx * 3 / 4, dx - 1, lower, lower)) return reject;
  if (!v.has_ink(0, dx / 4, upper, upper)) return reject;
  if (v.has_ink(dx / 2, dx - 1, upper, upper)) return reject;
  if (!v.has_ink(dx / 2, dx / 2, 0, dy / 4) || !v.has_ink(dx / 2, dx / 2, dy - dy / 4 - 1, dy - 1)) return reject;
  if (v.column_cross(dx / 2) != 4) return reject;
  if (v.page_row_cross(y0 + dy / 2) != 2) return reject;
  if (v.page_holes(x0, x1, y0 + dy / 4, y1 - dy / 4) != 1) return reject;
  return {0xA7, 96};
}

}  // namespace ocr0p9_rules
