// Rule family ocr0p7: reads the letters L, o, O, p, P, Q and q here, and
// then i, j, I and J (i_j.cpp). Each letter block starts from
// weight 100 and returns its verdict; the family records it and keeps its
// provisional result; a sure Q ends the family at once.
#include <algorithm>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine/families/l_o_p_q_i_j.h"
#include "engine/rules.h"

namespace {

// The letter L: a stem on the left, a foot wider than three quarters of the
// box, nothing on the right above the foot.
verdict read_L(const rule_view& v) {
  const int x0 = v.x0, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;
  const int ym = y0 + dy / 2;
  int weight = 100;

  if (v.right_gap(dy / 2) <= 2 && dy > 8) return reject;

  int foot = 0;
  for (int y = y1 - dy / 4; y <= y1; y++) {
    const int g = v.page_left_gap(y);
    foot = std::max(foot, v.page_ink_run(x0 + g, y, dx, RIGHT));
  }
  if (foot < (3 * dx) / 4) return reject;

  const int gap = v.page_left_gap(ym);
  if (gap > dx / 2) return reject;
  const int stem = v.page_ink_run(x0 + gap, ym, dx, RIGHT);
  if (gap + stem > dx / 2) return reject;

  // A top bar reaching right (as in a Z or a 2) rejects.
  if (v.right_gap(0) < dx / 8 && v.right_gap(dy / 4) > dx / 2 && v.left_gap((5 * dy) / 8) < dx / 4 &&
      v.right_gap((3 * dy) / 4) < dx / 4)
    return reject;

  for (int y = y0; y <= y1 - dy / 4; y++) {
    const int g = v.page_left_gap(y);
    if (g > ((y1 - dy / 4 - y) * dx / 2) / dy + (dx + 2) / 4) return reject;
    const int w = v.page_ink_run(x0 + g, y, dx, RIGHT);
    if (y > y0 + dy / 8 && (w > stem + 1 || 4 * w < 3 * stem)) return reject;
    if (4 * w > 3 * foot) return reject;
  }

  if (v.cross(0, dx - dx / 8 - 1, dy - dy / 2 - 1, dy - dy / 2 - 1) != 1) return reject;
  if (v.row_cross(dy / 3) != 1) return reject;
  if (v.row_cross(dy / 8) != 1) return reject;

  const int rounded_corner = v.left_gap(dy - 1) - v.left_gap(dy - 3);
  if (rounded_corner > dx / 16 + 1) weight = 96;
  if (v.low) lower_weight(weight, 80);
  if (!v.high) lower_weight(weight, 99);
  if (5 * dx < 2 * dy && v.page_left_gap(y1) > dx / 4) lower_weight(weight, 99);

  return {'L', weight};
}

// One crossing on row y, or else on row y2.
bool one_cross_row(const rule_view& v, int xa, int xb, int y, int y2) {
  return v.page_cross(xa, xb, y, y) == 1 || v.page_cross(xa, xb, y2, y2) == 1;
}
// One crossing on column x, or else on column x2.
bool one_cross_column(const rule_view& v, int x, int x2, int ya, int yb) {
  return v.page_cross(x, x, ya, yb) == 1 || v.page_cross(x2, x2, ya, yb) == 1;
}

// The letters o and O: a ring with one hole, round at the left corners.
verdict read_o(const rule_view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;
  const int xm = x0 + dx / 2, ym = y0 + dy / 2;
  const int side = x1 - x0;  // run limit of the corner tests, one below dx
  int weight = 100;

  if (v.page_ink_in(x0, xm, ym, ym) != 1) return reject;
  if (v.page_ink_in(x1 - dx / 2, x1, ym, ym) != 1) return reject;
  if (v.page_ink_in(xm, xm, y1 - dy / 2, y1) != 1) return reject;
  if (v.page_ink_in(xm, xm, y0, y0 + dy / 2) != 1) return reject;
  if (v.page_ink_in(xm, xm, y0 + dy / 3, y1 - dy / 3) != 0) return reject;
  if (v.page_cross(xm, xm, y0, y1) != 2) return reject;
  if (!one_cross_row(v, x0 + dx / 3, x1 - dx / 3, y0, y0 + 1)) return reject;
  if (!one_cross_row(v, x0 + dx / 3, x1 - dx / 3, y1, y1 - 1)) return reject;
  if (!one_cross_column(v, x0, x0 + 1, y0 + dy / 3, y1 - dy / 3)) return reject;
  if (!one_cross_column(v, x1, x1 - 1, y0 + dy / 3, y1 - dy / 3)) return reject;
  if (v.page_holes(x0, x1, y0, y1) != 1) return reject;
  if (v.paper_run(0, 0, side, RIGHT) <= v.paper_run(0, 2, side, RIGHT)) return reject;

  int r = v.paper_run(dx - 1, dy - dy / 3 - 1, side, LEFT);
  for (int y = dy - dy / 3 - 1; y <= dy - 1; y++) {
    const int t = v.paper_run(dx - 1, y, side, LEFT);
    if (t < r) return reject;
    r = t;
  }

  const int top_left = v.left_gap(dy / 16);
  const int bottom_left = v.left_gap(dy - dy / 16 - 1);
  const int middle_left = v.left_gap(dy / 2);
  if (top_left + bottom_left <= 2 * middle_left + dx / 8) return reject;
  if (dx / 4 + v.left_gap(dy / 16 + 1) <= v.right_gap(dy / 16 + 1)) return reject;
  if (v.right_gap(dy / 16) > dx / 8 && v.left_gap(dy / 16) < dx / 16) return reject;
  if (v.right_gap(dy - dy / 16 - 1) > dx / 8 && v.left_gap(dy - dy / 16 - 1) < dx / 16) return reject;

  const bool right_corners_empty =
      v.page_ink_in(x1 - dx / 32, x1, y0, y0 + dy / 32) == 0 && v.page_ink_in(x1 - dx / 32, x1, y1 - dy / 32, y1) == 0;
  if (right_corners_empty) {
    if (v.ink_in(0, dx / 32, 0, dy / 32) == 1) return reject;
    if (v.page_ink_in(x0, x0 + dx / 32, y1 - dy / 32, y1) == 1) return reject;
  }

  int legs = 0;
  for (int y = (6 * dy) / 8; y <= dy - 1; y++) legs += v.row_cross(y) > 2 ? 1 : -1;
  if (legs > 0) return reject;

  const charcode letter = v.high && 2 * y0 < v.m1 + v.m2 ? 'O' : 'o';
  if (letter == 'O' && weight > 99) weight = 99;
  return {letter, weight};
}

// The letters p and P: a stem on the left with a bowl at its upper right.
verdict read_p(const rule_view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;
  int weight = 100;

  if (v.ink_in(0, dx / 2, (3 * dy) / 4, (3 * dy) / 4) != 1) return reject;
  if (v.ink_in(0, dx / 2, dy / 2, dy / 2) == 0) return reject;
  if (v.ink_in(dx / 4, dx - 1, dy / 4, dy / 4) != 1) return reject;
  const int r = v.right_gap((3 * dy) / 4);
  if (r < dx / 4) return reject;

  const int bowl_bottom = y1 - (3 * dy) / 16;
  const bool bowl_column = v.page_cross(x1 - (3 * r) / 4, x1 - (3 * r) / 4, y0, bowl_bottom) == 2 ||
                           v.page_cross(x0 + dx / 2, x0 + dx / 2, y0, bowl_bottom) == 2 ||
                           v.page_cross(x0 + dx / 2 + 1, x0 + dx / 2 + 1, y0, bowl_bottom) == 2;
  if (!bowl_column) return reject;
  if (v.row_cross((7 * dy) / 8) != 1 && v.row_cross((7 * dy) / 8 - 1) != 1) return reject;
  if (v.row_cross(dy / 4) != 2 && v.row_cross(dy / 4 - 1) != 3 && v.row_cross(dy / 4 + 1) != 2) return reject;

  const int g = v.left_gap(dy / 2);
  const int xs = g > 0 ? g - 1 : 0;
  if (v.cross(xs, dx - 1, dy / 4, dy / 4) != 2 && v.cross(xs, dx - 1, dy / 4 + 1, dy / 4 + 1) != 2) return reject;

  // The stem's right edge at rows 3/8 and 7/8; between them no row may
  // start further right than the line joining the two.
  const int a = v.left_gap((3 * dy) / 8);
  if (a >= dx / 2) weight = 90;
  const int ra = a + v.ink_run(a, (3 * dy) / 8, dx, RIGHT);
  const int b = v.left_gap((7 * dy) / 8);
  const int rb = b + v.ink_run(b, (7 * dy) / 8, dx, RIGHT);
  for (int y = dy / 8; y < (7 * dy) / 8; y++) {
    const int e = ((8 * y - 3 * dy) * (rb - ra)) / (4 * dy) + ra;
    if (v.left_gap(y) > dx / 16 + e) return reject;
  }

  int widest = 0;
  int y = dy / 3;
  for (; y < (7 * dy) / 8; y++) {
    widest = std::max(widest, v.right_gap(y));
    if (widest > dx / 2) break;
  }
  if (widest < dx / 2) return reject;
  if (widest >= dx) return reject;
  if (v.ink_in((3 * dx) / 4, dx - 1, y, dy - 1) == 1) return reject;

  const int h1 = v.page_holes(x0, x1, y0, y1 - dy / 5);
  const int h2 = v.page_holes(x0, x1, y0, y1);
  if (h1 == 0 && h2 == 0) lower_weight(weight, 90);
  if (h1 > 1 || h2 > 1 || h2 > h1) return reject;

  // Depth of the paper under the bowl's right side, on the shape's own size.
  const int sw = v.shape->x, sh = v.shape->y;
  const int r1 = v.paper_run(sw - 1, sh / 4, dx, LEFT);
  const int r2 = v.ink_run(sw - 1 - r1, sh / 4, dx, LEFT);
  const int depth = v.paper_run(sw - 1 - r1 - r2, sh / 4, (3 * dy) / 4, DOWN);
  if (depth > dy / 2) lower_weight(weight, 80);

  const bool ambiguous = v.high == v.low;
  if (ambiguous) lower_weight(weight, 95);
  const charcode letter = v.high ? (v.low && dy > 13 ? 'p' : 'P') : 'p';
  if (ambiguous) lower_weight(weight, 98);
  return {letter, weight};
}

// The letter Q: a ring with a tail at the lower right. True when the family
// ends with Q.
verdict read_Q(const rule_view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;
  const int xm = x0 + dx / 2, yq = y0 + dy / 3;
  int weight = 100;

  if (v.page_ink_in(x0, x0 + dx / 3, yq, yq) != 1) return reject;
  if (v.page_ink_in(x1 - dx / 3, x1, yq, yq) != 1) return reject;
  if (v.page_ink_in(xm, xm, y1 - dy / 3, y1) != 1) return reject;
  if (v.page_ink_in(xm, xm, y0, y0 + dy / 4) != 1) return reject;
  if (v.page_ink_in(xm, xm, yq, y1 - dy / 2) == 1) return reject;
  if (v.page_ink_in(x1, x1, y0, y0) == 1) return reject;
  if (v.page_cross(xm, xm, y0, y1) <= 1) return reject;
  if (!one_cross_row(v, x0 + dx / 5, x1 - dx / 5, y0, y0 + 1)) return reject;
  if (!one_cross_column(v, x0, x0 + 1, yq, y1 - dy / 3)) return reject;
  const bool tail_at_right = v.page_ink_in(x1, x1, y1 - dy / 8, y1) != 0;
  if (!tail_at_right && !one_cross_column(v, x1, x1 - 1, yq, y1 - dy / 3)) return reject;

  const int holes = v.page_holes(x0, x1, y0, y1);
  if (holes == 2 && v.page_holes(x0, x1, y0 + dy / 2, y1) != 1) return reject;
  if (holes != 1 && holes != 2) return reject;

  // Walk left along the bottom row over paper, then over the first ink.
  page_walker w{v, x1, y1};
  w.walk(LEFT, STOP);
  if (w.x < x1 - dx / 2) return reject;
  w.walk(STOP, LEFT);
  if (w.x < x1 - dx / 2) weight = v.low ? 98 : 90;

  if (v.left_gap(0) < v.left_gap(2)) return reject;
  if (v.left_gap(dy / 8 + 2) + v.right_gap(dy / 8 + 2) > (5 * dx) / 8) return reject;
  const int r = v.paper_run(dx - 1, (3 * dy) / 8, dy, LEFT);
  if (r > dx / 4) return reject;
  if (v.top_gap(dx - r - 1) <= v.top_gap(dx - r - 2)) return reject;

  if (v.right_gap(dy - 2) <= v.right_gap(dy / 2) && v.bottom_gap(1) <= v.bottom_gap(dx / 2) &&
      v.left_gap(dy - 2) > dx / 2 && v.left_gap(0) > dx / 2)
    return reject;
  if (v.right_gap(dy / 3) > dx / 4) return reject;
  if (v.page_ink_in(x0 + dx / 4, x0 + dx / 4, y1 - dy / 16, y1) == 0 &&
      v.page_ink_in(x0, x0 + dx / 4, y1 - dy / 16, y1) == 1)
    return reject;

  // Going down the lower half, the right-hand paper run shrinks again after
  // it has grown: the tail.
  int widest = 0, shrink = 0;
  for (int row = dy / 2; row < dy; row++) {
    const int t = v.right_gap(row);
    widest = std::max(widest, t);
    shrink = std::max(shrink, widest - t);
    if (shrink > dx / 16) break;
  }
  if (shrink == 0) return reject;
  if (shrink <= dx / 16) lower_weight(weight, 98);

  if (y1 <= v.m3) lower_weight(weight, 98);
  if (!v.high) lower_weight(weight, 96);
  return {'Q', weight};
}

// The letter q: a bowl at the upper left of a stem that descends on the
// right.
verdict read_q(const rule_view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;
  int weight = 100;

  int widest = 0, yb = y0 + dy / 3;
  for (int y = y0 + dy / 3; y <= y1 - dy / 8; y++) {
    const int t = v.page_left_gap(y);
    if (t > widest) {
      widest = t;
      yb = y;
    }
  }
  if (widest < dx / 2) return reject;
  if (widest >= dx) return reject;
  if (v.page_paper_run(x0, yb, dy, UP) <= 1) {
    weight = 97;
    if (!(v.low && !v.high)) return reject;
  }

  if (v.page_ink_in(x1 - dx / 3, x1, y0 + dy / 3, y0 + dy / 3) != 1) return reject;
  if (v.page_ink_in(x0, x0 + dx / 3, y0 + dy / 3, y0 + dy / 3) != 1) return reject;
  if (v.page_ink_in(x0, x0 + dx / 4, y1 - dy / 5, y1 - dy / 9) == 1) return reject;
  if (v.page_cross(x0 + dx / 2, x0 + dx / 2, y0, yb) != 2) return reject;

  const bool wide = dx > 15;
  if (v.page_holes(x0, x1, y0, y1) != 1) {
    if (wide) return reject;
    lower_weight(weight, 98);
  }
  if (v.page_holes(x0, x1, y0, yb) != 1) {
    if (wide) return reject;
    lower_weight(weight, 98);
  }
  if (v.left_gap(dy - dy / 4 - 1) > (5 * dx) / 8 && v.ink_in(dx / 4, dx / 4, dy - dy / 4 - 1, dy - 1) == 1)
    return reject;

  if (!v.low) lower_weight(weight, 90);
  if (v.high) lower_weight(weight, 90);
  return {'q', weight};
}

}  // namespace

charcode ocr0p7(box* b, pixmap* shape, int cs) {
  const rule_view v = read_view(b, shape, cs);
  charcode code = NOT_RECOGNIZED;

  if (v.dx > 2 && v.dy > 4) {
    const verdict L = read_L(v);
    if (recorded(b, L) && L.weight > 98) code = 'L';
  }
  if (v.dx > 2 && v.dy > 3) {
    const verdict o = read_o(v);
    if (recorded(b, o)) code = o.letter;
  }
  if (v.dx > 2 && v.dy > 3) {
    const verdict p = read_p(v);
    if (recorded(b, p)) code = p.letter;
  }
  if (v.dx > 2 && v.dy > 4 && recorded_sure(b, read_Q(v))) return 'Q';
  if (v.dx > 2 && v.dy > 3) {
    const verdict q = read_q(v);
    if (recorded(b, q) && q.weight > 95) code = 'q';
  }
  return ocr0p7_stems(v, code);
}
