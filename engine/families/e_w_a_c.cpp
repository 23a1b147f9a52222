// Rule family ocr0p6: reads the letters E, w, W, A, a, c, C and, from the
// last block, G. E and the four-stroke w end the family when sure; the
// curved-bottom w and A always end it. Two blocks read an a (two storeys,
// one storey: the second only when nothing was read before); the c block is
// the last and its letter, or an earlier a, becomes the result.
#include <algorithm>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace {

// The blocks read the box through the shared view (rules.h).
using view = rule_view;

charcode cased(const view& v, char small, char capital) { return static_cast<charcode>(v.high ? capital : small); }

verdict read_E(const view& v) {
  const int dx = v.dx, dy = v.dy;
  int weight = 100;

  bool top_bar = false, bottom_bar = false, middle_bar = false;
  for (int y = v.y0; y < v.y0 + dy / 4 && !top_bar; y++)
    top_bar = !v.page_has_paper(v.x0 + dx / 3, v.x1 - dx / 6, y, y);
  if (!top_bar) return reject;
  for (int y = v.y1; y > v.y1 - dy / 4 && !bottom_bar; y--)
    bottom_bar = !v.page_has_paper(v.x0 + dx / 6, v.x1 - dx / 4, y, y);
  if (!bottom_bar) return reject;
  for (int y = v.y0 + dy / 3; y < v.y1 - dy / 3 && !middle_bar; y++) {
    const int left_paper = v.page_left_gap(y);
    middle_bar = v.page_run(v.x0 + left_paper, y, dx, ink, RIGHT) > dx / 3;
  }
  if (!middle_bar) return reject;

  // Down through the top bar and out on the right above the middle; up
  // through the bottom bar and out on the right below the middle.
  const int xr = v.x1 - dx / 3;
  page_walker w{v, xr, v.y0};
  auto through_top_bar = [&]() {
    w.start(xr, v.y0);
    w.walk(DOWN, STOP);
    if (w.y > v.y0 + dy / 4) return false;
    w.walk(STOP, DOWN);
    return w.y <= v.y0 + dy / 3;
  };
  if (!through_top_bar()) return reject;
  w.walk(RIGHT, DOWN);
  if (w.x <= v.x1 || w.y > v.y0 + dy / 2) return reject;
  w.start(xr, v.y1);
  w.walk(UP, STOP);
  if (w.y < v.y1 - dy / 4) return reject;
  w.walk(STOP, UP);
  if (w.y < v.y1 - dy / 3) return reject;
  w.walk(RIGHT, UP);
  if (w.x <= v.x1 || w.y < v.y0 + dy / 2) return reject;

  // Below the top bar: left to the stem, then from beside the stem down to
  // the middle bar.
  if (!through_top_bar()) return reject;
  w.y += dy / 15;
  w.walk(LEFT, STOP);
  if (w.x < v.x0) return reject;  // no stem
  if (dx > 15 && w.x == v.x0) weight = 99;
  w.x += dx / 15 + 1;
  w.walk(DOWN, STOP);
  if (w.y > v.y1 - dy / 3) return reject;

  if (v.page_holes(v.x0, v.x1, v.y0, v.y1) > 0) return reject;

  // The stem's left edge: near the left, and straight.
  const int a = v.page_left_gap(v.y0 + dy / 4);
  const int b = v.page_left_gap(v.y0 + dy / 2);
  const int c = v.page_left_gap(v.y1 - dy / 4);
  if (a > dx / 2) return reject;
  if (b < a - dx / 4 || b > a + dx / 8) return reject;
  if (c < b - dx / 4 || c > b + dx / 8) return reject;
  int m = dx;
  for (int y = v.y0 + dy / 6; y < v.y1 - dy / 9; y++) {
    const int left_paper = v.page_left_gap(y);
    if (left_paper > m + dx / 9) return reject;
    m = std::min(m, left_paper);
  }
  if (dy > 3 * dx && !v.page_ink_in(v.x0 + dx / 2, v.x0 + dx / 2, v.y0 + dy / 4, v.y1 - dy / 4)) return reject;

  if (!v.high) lower_weight(weight, 98);
  if (v.low) lower_weight(weight, 98);
  return {'E', weight};
}

verdict read_four_stroke_w(const view& v) {
  const int dx = v.dx, dy = v.dy;
  int weight = 100;

  for (int y = dy / 8; y < dy / 2; y++)
    if (!(v.row_cross(y) > 1)) return reject;

  // Bottom points: the lowest row with two strokes.
  int yb = -1;
  for (int y = dy - dy / 16 - 1; y > 3 * dy / 4 && yb < 0; y--)
    if (v.row_cross(y) == 2) yb = y;
  if (yb < 0) return reject;

  const int w4 = v.first_stroke(dy / 4);
  int c4 = 0, c3 = 0;
  for (int y = yb; y > dy / 4; y--) {
    const int n = v.row_cross(y);
    if (n == 4)
      c4++;
    else if (n > 2)
      c3++;
  }
  if (c4 + 5 < dy / 4 && 7 * w4 < dy) return reject;
  if (c4 + c3 == 0) return reject;
  if (!(v.row_cross(1) > 1) && !(v.row_cross(dy / 16) > 1)) return reject;

  const int xL = v.left_gap(yb) + v.first_stroke(yb) / 2;
  if (xL > dx / 2) return reject;
  const int k = v.right_gap(yb);
  const int xR = dx - k - v.run(dx - k - 1, yb, dx, ink, LEFT) / 2 - 1;
  if (xR < 3 * dx / 8) return reject;

  // The middle peak: the deepest paper from the bottom between the points.
  int B = 0, xm = xL + 1;
  for (int x = xL + 1; x < xR; x++) {
    const int up = v.run(x, dy - 1, dy, paper, UP);
    if (up > B) {
      B = up;
      xm = x;
    }
  }
  if (B == 0) return reject;
  const int yt = dy - B - 1;
  int h = v.run(xm, yt, dy, ink, UP);
  if (h != 0) h--;
  if (v.cross(0, xm, yt - h, yt - h) != 2 && v.cross(0, xm, yt - h / 2, yt - h / 2) != 2) return reject;
  if (v.cross(xm, dx - 1, yt - h, yt - h) != 2 && v.cross(xm, dx - 1, yt - h / 2, yt - h / 2) != 2) return reject;
  const int yp = yt - h / 2;

  // Tops of the outer strokes on row 1.
  const int a = v.left_gap(1), u = v.run(a, 1, dx, ink, RIGHT);
  const int xs = a + u > xL ? a + u / 4 : a + u / 2;
  const int k1 = v.right_gap(1);
  const int xe = dx - k1 - v.run(dx - k1 - 1, 1, dx, ink, LEFT) / 2 - 1;

  auto straight = [](int share) { return share > 94; };
  if (!straight(v.line2(xs, 1, xL, yb)) && !straight(v.line2(xs + dx / 32, 1, xL, yb))) return reject;
  if (!straight(v.line2(xL, yb - 1, xm, yp)) && !straight(v.line2(xL, yb - 1, xm, yp + dy / 32)) &&
      !straight(v.line2(xL, yb - 1, xm, yp + dy / 16)))
    return reject;
  if (!straight(v.line2(xm, yp, xR, yb)) && !straight(v.line2(xm + 1, yp, xR, yb))) return reject;
  if (!straight(v.line2(xR, yb, xe, dy / 16 + 1)) && !straight(v.line2(xR, yb, dx - 1, dy / 8 + 1)) &&
      !straight(v.line2(xR, yb, xe + dx / 20, dy / 16 + 1)))
    return reject;

  // The lower right edge widens steadily.
  int M = 0;
  for (int y = 5 * dy / 8; y <= dy - 1; y++) {
    const int r = v.right_gap(y);
    M = std::max(M, r);
    if (r < M - 2) return reject;
    if (r < M) lower_weight(weight, 98);
  }
  return {cased(v, 'w', 'W'), weight};
}

verdict read_curved_w(const view& v) {
  const int dx = v.dx, dy = v.dy;

  for (int y = dy / 8; y < dy / 2; y++)
    if (!(v.row_cross(y) > 1)) return reject;
  if (v.row_cross(dy / 2) != 3) return reject;
  int three = 0;
  for (int y = 0; y <= dy - 1; y++)
    if (v.row_cross(y) == 3) three++;
  if (three <= dy - three) return reject;

  // The centres of the two gaps on the middle row.
  const int r = dy / 2;
  const int e = v.left_gap(r) + v.first_stroke(r);
  if (e > dx / 2) return reject;
  const int c1 = e + v.run(e, r, dx, paper, RIGHT) / 2;
  if (c1 > dx / 2) return reject;
  const int k = v.right_gap(r);
  const int e2 = k + v.run(dx - k - 1, r, dx, ink, LEFT);
  const int c2 = dx - e2 - v.run(dx - e2 - 1, r, dx, paper, LEFT) / 2 - 1;
  if (c2 < 3 * dx / 8) return reject;

  if (v.cross(c1, c2, r, r) != 1) return reject;
  if (v.cross(c1, c1, r, dy - 1) != 1 || v.cross(c2, c2, r, dy - 1) != 1) return reject;  // one bottom each
  if (v.cross(c1, c1, 0, r) != 0 || v.cross(c2, c2, 0, r) != 0) return reject;            // open at the top
  if (num_hole(0, dx - 1, 0, dy - 1, v.shape, v.cs) != 0) return reject;

  int M = 0;
  for (int y = 3 * dy / 4; y <= dy - 1; y++) {
    const int rm = v.right_gap(y);
    M = std::max(M, rm);
    if (rm < M - 2) return reject;
  }
  return {cased(v, 'w', 'W'), 100};
}

verdict read_A(const view& v) {
  const int dx = v.dx, dy = v.dy;

  if (v.ink_in(dx / 2, dx / 2, dy - dy / 8 - 1, dy - 1)) return reject;
  if (v.ink_in(0, dx / 8, 0, dy / 8)) return reject;
  if (v.row_cross(1) != 1 && v.row_cross(dy / 8) != 1 && v.row_cross(dy / 16) != 1 && v.row_cross(dy / 8 + 1) != 1)
    return reject;                                                                      // apex
  if (v.row_cross(7 * dy / 8) != 2 && v.row_cross(7 * dy / 8 - 1) != 2) return reject;  // legs

  int ya = -1;
  for (int y = dy / 8; y < dy / 2 && ya < 0; y++)
    if (v.row_cross(y) > 1) ya = y;
  if (ya < 0) return reject;

  // Inside the A on row ya, and down to the top of the cross bar.
  const int left_paper = v.left_gap(ya);
  if (left_paper > 3 * dx / 4) return reject;
  const int e = left_paper + v.run(left_paper, ya, dx, ink, RIGHT);
  if (e > 3 * dx / 4) return reject;
  const int f = e + v.run(e, ya, dx, paper, RIGHT);
  if (f < 3 * dx / 8) return reject;
  const int xc = (e + f) / 2;
  const int yc = ya + v.run(xc, ya, dy, paper, DOWN);
  if (yc > 3 * dy / 4) return reject;

  if (v.page_holes(v.x0, v.x1, v.y0, v.y1 - dy / 4) != 1) return reject;

  // Slanted lines from the cross bar's top to the bottom row.
  int c = 0;
  for (int x = dx / 4; x < 3 * dx / 4; x++) {
    int n = v.cross(xc, x, yc, dy - 1);
    if (n != 1 && n != 2) n = v.cross(xc, x, yc + dy / 16, dy - 1);
    if (n != 1 && n != 2) return reject;
    if (n == 1) c = x;
  }
  if (c == 0) return reject;

  if (!v.ink_in(dx - dx / 4 - 1, dx - 1, dy - dy / 4 - 1, dy - 1)) return reject;
  if (v.ink_in(0, dx / 8, 0, dy / 6)) return reject;
  if (v.ink_in(dx - dx / 8 - 1, dx - 1, 0, dy / 6)) return reject;

  // Straight sides.
  const int r1 = v.right_gap(dy / 4), r2 = v.right_gap(dy / 2), r3 = v.right_gap(dy - dy / 4 - 1);
  if (dx / 4 + 2 * r2 < r1 + r3) return reject;
  if (2 * r2 - dx / 8 > r1 + r3) return reject;
  const int l1 = v.left_gap(dy / 4), l2 = v.left_gap(dy / 2), l3 = v.left_gap(dy - dy / 4 - 1);
  if (dx / 4 + 2 * l2 < l1 + l3) return reject;
  if (2 * l2 - dx / 8 > l1 + l3) return reject;
  if (l1 < l3) return reject;

  // Widening downward; the update compares the left margin plus 12 with m.
  int m = dx;
  for (int y = dy / 4; y < 7 * dy / 8; y++) {
    const int t = v.left_gap(y) + v.right_gap(y);
    if (t > m + dx / 16) return reject;
    if (v.left_gap(y) + 12 < m) m = t;
  }
  return {'A', 100};
}

// Neither end of a middle-half column is far from the ink (a bowl or a
// bar crosses every such column in each half).
bool columns_closed(const view& v) {
  const int dx = v.dx, dy = v.dy;
  for (int x = dx / 4; x < dx - dx / 4; x++)
    if (v.run(x, 0, dy - 1, paper, DOWN) > dy / 2 || v.run(x, dy - 1, dy - 1, paper, UP) > dy / 2) return false;
  return true;
}

verdict read_two_storey_a(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int xm = v.x0 + dx / 2;
  int weight = 100;

  if (!v.page_ink_in(v.x0, xm, v.y1 - dy / 3, v.y1 - dy / 3)) return reject;
  if (!v.page_ink_in(v.x1 - dx / 3, v.x1, v.y0 + dy / 3, v.y0 + dy / 3)) return reject;
  if (!v.page_ink_in(v.x1 - dx / 3, v.x1, v.y0 + dy / 4, v.y0 + dy / 4)) return reject;
  if (!v.page_ink_in(xm, xm, v.y1 - dy / 3, v.y1)) return reject;
  if (!v.page_ink_in(xm, xm, v.y0, v.y0 + dy / 3)) return reject;
  if (!v.page_ink_in(v.x0 + dx / 3, v.x1 - dx / 3, v.y0, v.y0)) return reject;
  if (!v.page_ink_in(v.x0 + dx / 4, v.x1 - dx / 2, v.y1, v.y1) &&
      !v.page_ink_in(v.x0 + dx / 4, v.x1 - dx / 3, v.y1 - 1, v.y1 - 1))
    return reject;
  if (!v.page_ink_in(v.x0, v.x0, v.y0 + dy / 2, v.y1) &&
      !v.page_ink_in(v.x0 + dx / 8, v.x0 + dx / 8, v.y0 + dy / 2, v.y1))
    return reject;

  if (v.top_gap(3 * dx / 8) > 3 * dy / 16) return reject;
  if (v.row_cross(dy / 4) > 2 && v.row_cross(dy / 4 + 1) > 2) return reject;
  if (!columns_closed(v)) return reject;

  int three = 0;
  for (int x = dx / 4; x <= dx - dx / 4 - 1; x++)
    if (v.column_cross(x) == 3) three++;
  if (three < dx / 8 + 1) return reject;

  // The left edge bends in between the arc and the bowl.
  const int a = v.left_gap(dy / 8), b = v.left_gap(3 * dy / 4);
  bool bends = false;
  for (int y = dy / 8 + 1; y < 3 * dy / 4 && !bends; y++) bends = 2 * v.left_gap(y) > a + b + 1;
  if (!bends) return reject;

  // The stem on the right.
  bool stem = false;
  for (int x = 3 * dx / 4; x < dx && !stem; x++) stem = v.run(x, dy / 4, dy / 2, ink, DOWN) > dy / 4;
  if (!stem) return reject;

  if (v.page_holes(v.x0, v.x1, v.y0 + dy / 3, v.y1) != 1) return reject;
  if (v.page_holes(v.x0, v.x1, v.y0, v.y1 - dy / 3) != 0) {
    if (v.first_stroke(dy / 4) < dx / 4 + 1) return reject;
    const int e = v.left_gap(dy / 4) + v.first_stroke(dy / 4);
    int yx = dy / 2;
    for (int y = dy / 4; y < dy / 2; y++)
      if (v.row_cross(y) != 2) {
        yx = y;
        break;
      }
    if (v.left_gap(yx - 1) + v.first_stroke(yx - 1) > e) return reject;
  }

  if (v.high) weight = 96;
  if (v.low) lower_weight(weight, 96);
  return {'a', weight};
}

verdict read_one_storey_a(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int xm = v.x0 + dx / 2, ym = v.y0 + dy / 2;

  if (!v.page_ink_in(v.x0, xm, ym, ym)) return reject;
  if (!v.page_ink_in(v.x1 - dx / 2, v.x1, ym, ym)) return reject;
  if (!v.page_ink_in(xm, xm, v.y1 - dy / 2, v.y1)) return reject;
  if (!v.page_ink_in(xm, xm, v.y0, ym)) return reject;
  if (!v.page_ink_in(v.x0 + dx / 3, v.x0 + dx / 3, v.y0, ym)) return reject;
  if (v.page_ink_in(xm, xm, ym, v.y1 - dy / 3)) return reject;
  if (v.page_ink_in(v.x0, v.x0, v.y1, v.y1)) return reject;  // bottom left corner

  if (v.page_cross(xm, xm, v.y0, v.y1) != 2) return reject;
  if (v.page_cross(v.x0 + dx / 3, v.x1 - dx / 3, v.y0, v.y0) != 1 &&
      v.page_cross(v.x0 + dx / 3, v.x1 - dx / 3, v.y0 + 1, v.y0 + 1) != 1)
    return reject;
  if (v.page_row_cross(v.y1) != 2 && v.page_row_cross(v.y1 - 1) != 2) return reject;
  if (v.page_row_cross(ym) != 2) return reject;
  if (v.page_row_cross(v.y0 + dy / 4) != 2) return reject;
  if (v.page_cross(v.x0, v.x0, v.y0 + dy / 3, v.y1 - dy / 4) != 1 &&
      v.page_cross(v.x0 + 1, v.x0 + 1, v.y0 + dy / 3, v.y1 - dy / 4) != 1)
    return reject;

  if (v.page_holes(v.x0, v.x1 - 2, v.y0, v.y1) != 1 && v.page_holes(v.x0, v.x1, v.y0, v.y1) != 1) return reject;
  if (v.page_holes(v.x0, v.x1, v.y0 + dy / 4, v.y1 - 1) != 0) return reject;
  if (v.page_holes(v.x0, v.x1, v.y0, v.y1 - dy / 5) != 0) return reject;

  if (v.run(0, 0, dx - 1, paper, RIGHT) <= v.run(0, 2, dx - 1, paper, RIGHT)) return reject;  // curved top left
  if (v.run(dx - 1, dy - 1, dx - 1, paper, LEFT) > dx / 4 && v.run(dx - 1, dy - 2, dx - 1, paper, LEFT) > (dx + 4) / 8)
    return reject;

  // Tail: somewhere in the lower half the right margin shrinks.
  int p = v.run(dx - 1, dy - dy / 2 - 1, dx, paper, LEFT);
  bool tail = false;
  for (int y = dy - dy / 2 - 1; y < dy && !tail; y++) {
    const int r = v.run(dx - 1, y, dx - 1, paper, LEFT);
    if (r < p)
      tail = true;
    else
      p = r;
  }
  if (!tail) return reject;

  if (!columns_closed(v)) return reject;
  // The right side open at both ends.
  if (v.page_row_cross(v.y1) == 1 && v.page_row_cross(v.y0) == 1 && v.run(dx - 1, 0, dy - 1, paper, DOWN) > dy / 4 &&
      v.run(dx - 1, dy - 1, dy - 1, paper, UP) > dy / 4)
    return reject;
  return {'a', 98};
}

// Outcome of the c block: the c/C verdict, or a G recorded in passing.
struct c_outcome {
  verdict read;
  bool G;
};

// The opening of a c on the right: its first row (top), the highest row the
// paper above it reaches (upper), and the first row below with ink again
// (bottom). Found when the opening is deep and the stroke thin enough.
struct c_opening {
  bool found;
  int top, upper, bottom;
};

c_opening find_c_opening(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int xm = v.x0 + dx / 2;
  const c_opening none{false, 0, 0, 0};
  int ya = -1;
  for (int y = v.y0 + dy / 4; y < v.y0 + 3 * dy / 4 && ya < 0; y++)
    if (!v.page_ink_in(xm, v.x1, y, y)) ya = y;
  if (ya < 0) return none;
  const int w = v.first_stroke(dy / 2);
  if (w > dx / 2) return none;
  int m = ya + v.page_run(xm, ya, dy, paper, DOWN) - 1;
  for (int x = xm + 1; x < v.x0 + 3 * dx / 4; x++) m = std::max(m, ya + v.page_run(x, ya, dy, paper, DOWN) - 1);
  if (m < v.y0 + 5 * dy / 8 - w / 2) return none;
  const int u =
      std::min(ya - v.page_run(v.x0 + 5 * dx / 8, ya, dy, paper, UP) + 1, ya - v.page_run(xm, ya, dy, paper, UP) + 1);
  if (u > v.y0 + dy / 4 + w / 2) return none;
  int yb = v.y1 - dy / 8;
  for (int y = ya; y < v.y1 - dy / 8; y++)
    if (v.page_ink_in(xm, v.x1, y, y)) {
      yb = y;
      break;
    }
  if (yb - ya < dy / 6) return none;
  return {true, ya, u, yb};
}

// A small letter with an arm above the middle row that closes like the
// bar of an e.
bool closes_like_e(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int r = dy / 2;
  const int a = v.left_gap(r);
  const int b = a + v.run(a, r, dx, ink, RIGHT);
  const int yy = r - v.run(b, r, dy, paper, UP) - 1;
  const int c = b + v.run(b, yy, dx, ink, RIGHT);
  const int c2 = c + v.run(c, yy, dx, paper, RIGHT);
  if (!(v.cross(b, b, 1, r) > 1 || v.cross(b + 1, b + 1, 1, r) > 1)) return false;
  return v.cross(c2 - 1, c2 - 1, 1, r) > 1 || v.cross(c2, c2, 1, r) > 1;
}

// A solid left column with solid top and bottom rows and no ink in the
// right column between them: an opening bracket.
bool bracket_shape(const view& v) {
  return !v.page_has_paper(v.x0, v.x0, v.y0, v.y1) && !v.page_has_paper(v.x0, v.x1, v.y0, v.y0) &&
         !v.page_has_paper(v.x0, v.x1, v.y1, v.y1) && !v.page_ink_in(v.x1, v.x1, v.y0 + 1, v.y1 - 1);
}

// A tall shape open on the right whose ends stand off its middle to the
// left and draw in on the right near the corners: a parenthesis.
bool parenthesis_shape(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int left_paper = v.left_gap(dy / 2), r = v.right_gap(dy / 2);
  return (r < dx / 2 || r <= 2) && dy > 7 && v.left_gap(7 * dy / 8) > left_paper + dx / 8 &&
         v.left_gap(dy / 8) > left_paper + dx / 8 && v.right_gap(dy - dy / 8 - 1) > v.right_gap(dy - dy / 16 - 1) &&
         v.right_gap(dy / 8) > v.right_gap(dy / 16);
}

// The letters c and C, or a G told by its lower arm.
c_outcome read_c(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int xm = v.x0 + dx / 2;
  int weight = 100;
  const c_outcome not_c{reject, false};

  if (!v.page_ink_in(v.x0, v.x0 + dx / 3, v.y0 + dy / 2, v.y0 + dy / 2)) return not_c;
  if (!v.page_ink_in(xm, xm, v.y1 - dy / 3, v.y1)) return not_c;
  if (!v.page_ink_in(xm, xm, v.y0, v.y0 + dy / 3)) return not_c;
  const int y_mid = (v.y0 + v.y1) / 2;
  if (v.page_cross(v.x0, (v.x0 + v.x1) / 2, y_mid, y_mid) > 1) return not_c;

  const c_opening o = find_c_opening(v);
  if (!o.found) return not_c;
  const int ya = o.top, u = o.upper, yb = o.bottom;

  if (v.page_cross(xm, v.x1, yb - 1, v.y0) <= 0) return not_c;  // meets the upper arm
  if (v.page_left_gap(v.y0 + 3 * dy / 4) > dx / 16 && !(v.page_cross(xm, v.x1, u, v.y1) > 0) &&
      !(v.page_cross(xm, v.x1, v.y1 - dy / 4, v.y1) > 0))
    return not_c;
  if (v.inner_corner(dx / 2, dx - 2, dy / 2, dy - 3)) return not_c;

  const int l_mid = v.left_gap(dy / 2);
  for (int y = 0; y <= dy - 1; y++)
    if (v.left_gap(y) < l_mid - dx / 32 - 1) return not_c;

  if (!v.high && closes_like_e(v)) return not_c;
  if (dy > 16 && dy > 3 * dx && v.high &&
      2 * v.left_gap(dy / 2) >= v.left_gap(dy / 16) + v.left_gap(dy - dy / 16 - 1) && v.row_cross(dy / 4) <= 1)
    return not_c;
  if (bracket_shape(v)) return not_c;
  if (v.high && parenthesis_shape(v)) return not_c;

  // A G: the lower arm reaches in with a deep gap below its top.
  if (v.high && dy > 15 && dx > 7 && yb - 1 - v.y0 < 9 * dy / 16 && ya - v.y0 <= dy / 4 &&
      v.run(5 * dx / 8, yb - 1 - v.y0, dy, paper, DOWN) > dy / 4)
    return {{'G', 90}, true};

  if (v.high && !v.inner_corner(dx / 2, dx - 2, 1, dy / 4)) {
    weight = 98;
    if (dy > 2 * dx) lower_weight(weight, 99);
  }
  if (v.right_gap(dy / 2) < 3 * dx / 4) lower_weight(weight, 98);
  const int rt = v.right_gap(dy / 16), t = v.top_gap(dx / 2);
  if (rt >= dx / 2 && t > dy / 8 && t > 2 && t < dy / 2) return not_c;
  if (dy >= 3 * dx && dy > 12) lower_weight(weight, 99);
  if (v.bottom_gap(dx - 1) == 0 && v.bottom_gap(dx / 2) > dy / 8) lower_weight(weight, 95);
  if (v.top_gap(dx - 1) == 0 && v.top_gap(dx / 2) > dy / 8) lower_weight(weight, 95);
  if (v.left_gap(dy - dy / 8 - 1) >= dx / 2) lower_weight(weight, 95);
  if (v.left_gap(dy / 8) >= dx / 2) lower_weight(weight, 98);
  if (v.low) lower_weight(weight, 96);
  return {{cased(v, 'c', 'C'), weight}, false};
}

}  // namespace

charcode ocr0p6(box* b, pixmap* shape, int cs) {
  const view v{read_view(b, shape, cs)};
  const int dx = v.dx, dy = v.dy;
  charcode code = NOT_RECOGNIZED;

  if (dx > 2 && dy > 4) {
    const verdict read = read_E(v);
    if (recorded_sure(b, read)) return read.letter;
  }
  if (dx > 4 && dy > 3) {
    const verdict read = read_four_stroke_w(v);
    if (recorded_sure(b, read)) return read.letter;
  }
  if (dx > 4 && dy > 3) {
    const verdict read = read_curved_w(v);
    if (recorded(b, read)) return read.letter;
  }
  if (dx > 2 && dy > 3) {
    const verdict read = read_A(v);
    if (recorded(b, read)) return read.letter;
  }
  if (dx > 2 && dy > 4 && recorded(b, read_two_storey_a(v))) code = 'a';
  if (code == NOT_RECOGNIZED && dx > 3 && dy > 4 && recorded(b, read_one_storey_a(v))) code = 'a';
  if (dx > 2 && dy > 2) {
    const c_outcome c = read_c(v);
    if (recorded(b, c.read) && !c.G) code = c.read.letter;
  }
  return code;
}
