// Rule family ocr0p5: reads the letters x, X, y, Y, z and Z. Two blocks read
// an x (a plain cross, a cross with serifs), two a y (a narrow valley, three
// straight strokes), one a z. No block ends the family: every block whose
// size guard holds runs, and the result is the letter of the last block that
// recorded one.
#include <algorithm>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace {

// The blocks read the box through the shared view (rules.h).
using view = rule_view;

// Whether the test holds for some value from `from` to `to`, both included.
template <typename Test>
bool some_in(int from, int to, Test test) {
  for (int i = from; i <= to; i++)
    if (test(i)) return true;
  return false;
}

verdict read_plain_x(const view& g) {
  const int dx = g.dx, dy = g.dy;
  int weight = 100;

  // Two strokes near the top and near the bottom.
  if (g.page_row_cross(g.y0 + dy / 8) <= 1) return reject;
  if (g.page_row_cross(g.y1 - dy / 8) <= 1) return reject;
  for (int y = g.y0 + dy / 8; y <= g.y1 - dy / 8; y++)
    if (!g.page_ink_in(g.x0, g.x1 - dx / 4, y, y)) return reject;

  // Valleys from the top and from the bottom in the middle half.
  int D = 0, U = 0;
  for (int x = g.x0 + dx / 4; x <= g.x1 - dx / 4; x++) {
    D = std::max(D, g.page_top_gap(x));
    U = std::max(U, g.page_bottom_gap(x));
  }
  if (D < dy / 4) return reject;
  if (U < dy / 4) return reject;

  auto column_twice = [&](int x) { return g.page_cross(x, x, g.y0, g.y1) == 2; };
  if (!some_in(g.x0, g.x0 + dx / 3, column_twice)) return reject;
  if (!some_in(g.x1 - dx / 3, g.x1, column_twice)) return reject;
  auto row_crossed = [&](int n) { return [&g, n](int y) { return g.page_row_cross(y) == n; }; };
  if (!some_in(g.y0, g.y0 + dy / 3, row_crossed(2))) return reject;
  if (!some_in(g.y0 + dy / 3, g.y1 - dy / 3, row_crossed(1))) return reject;
  if (!some_in(g.y1 - dy / 3, g.y1, row_crossed(2))) return reject;

  if (!g.page_ink_in(g.x1 - dx / 4, g.x1, g.y0, g.y0 + dy / 6)) return reject;
  if (!g.page_ink_in(g.x0, g.x0 + dx / 4, g.y1 - dy / 6, g.y1)) return reject;

  // Waists: the margins grow toward the middle on both sides.
  const int r1 = g.page_right_gap(g.y0 + dy / 6);
  const int r2 = g.page_right_gap(g.y1 - dy / 2);
  const int r3 = g.page_right_gap(g.y1 - dy / 6);
  if (r1 > dx / 2 || r2 <= r1 || r3 >= r2) return reject;
  const int l1 = g.page_left_gap(g.y0 + dy / 6);
  const int l2 = g.page_left_gap(g.y0 + dy / 2);
  const int l3 = g.page_left_gap(g.y1 - dy / 6);
  if (l1 > dx / 2 || l2 <= l1 || l3 >= l2) return reject;

  // No bowl on the right of the upper half (k, h).
  if (some_in(dx - dx / 4 - 1, dx - 1, [&](int x) { return g.cross(x, x, dy / 8, dy / 2) == 2; })) return reject;
  if (dx > dy && g.cross(dx / 4, dx / 8, 0, dy - 1) > 2 && g.column_cross(dx / 4) > 2 &&
      g.left_gap(dy / 4) < dx / 8)
    return reject;

  if (g.page_row_cross(g.y0 + dy / 4) > 2 || g.page_row_cross(g.y0 + dy / 8) > 2) weight = 90;
  // Measured a quarter of the width beyond the box's right edge.
  const int reach = g.x1 + dx / 4;
  if (g.page_cross(g.x0, reach, g.y1 - dy / 4, g.y1 - dy / 4) > 2 ||
      g.page_cross(g.x0, reach, g.y1 - dy / 8, g.y1 - dy / 8) > 2)
    lower_weight(weight, 90);
  return {static_cast<charcode>(g.high ? 'X' : 'x'), weight};
}

verdict read_serif_x(const view& g) {
  const int dx = g.dx, dy = g.dy;
  const int ym = g.y0 + dy / 2;
  int weight = 99;

  // Both ends of the middle row empty, one stroke between them.
  if (g.page_ink_in(g.x0, g.x0 + dx / 4, ym, ym)) return reject;
  if (g.page_ink_in(g.x1 - dx / 4, g.x1, ym, ym)) return reject;
  if (g.page_cross(g.x0 + dx / 4, g.x1 - dx / 4, ym, ym) != 1) return reject;
  if (g.page_row_cross(g.y0 + dy / 4) != 3 && !(g.page_row_cross(g.y0 + dy / 8) > 2)) return reject;
  if (g.page_row_cross(g.y1 - dy / 4) != 3 && !(g.page_row_cross(g.y1 - dy / 8) > 2)) return reject;

  if (g.low) weight = 96;
  if (g.high) lower_weight(weight, 96);
  return {'x', weight};
}

// The case of a y from the line flags.
verdict y_case(const view& g, int weight) {
  if (g.low && !g.high) return {'y', weight};
  if (g.low && g.high) {
    if (g.dy > 13) {
      lower_weight(weight, 98);
      return {'y', weight};
    }
    return {'Y', weight};
  }
  if (g.high) return {'Y', weight};
  lower_weight(weight, 98);
  return {'y', weight};
}

verdict read_valley_y(const view& g) {
  const int dx = g.dx, dy = g.dy;
  int weight = 100;

  if (!(g.row_cross(dy / 8) > 1) && !(g.row_cross(1) > 1)) return reject;              // two arms at the top
  if (g.row_cross(dy - 1) != 1 && g.row_cross(dy - 2) != 1) return reject;             // one stroke at the bottom
  if (g.column_cross(dx - 1) != 1) return reject;
  if (g.cross(dx / 2, dx / 2, dy / 4, dy - 1) != 2) return reject;

  // The first deepest column of the valley between the arms.
  int D = 0, xv = dx / 4;
  for (int x = dx / 4; x < dx - dx / 4; x++) {
    const int t = g.top_gap(x);
    if (t > D) {
      D = t;
      xv = x;
    }
  }
  if (D > 3 * dy / 4 || D < 3 * dy / 8) return reject;

  if (g.run(xv, dy / 8, dx, paper, LEFT) > xv) return reject;
  const int a = xv + g.run(xv, dy / 8, dx, paper, RIGHT);  // first ink right of the valley
  if (a >= dx) return reject;
  for (int y = dy / 8; y < D - dy / 8; y++)
    if (g.cross(xv, dx - 1, y, y) != 1 || !(g.cross(0, xv, y, y) > 0)) return reject;

  const int yb = dy - dy / 8 - 1;
  const int xe = dx - g.right_gap(yb) - 1;  // last ink column of the tail's row
  if (xe > 3 * dx / 4) weight = 99;
  if (g.right_gap(dy - 1) <= 0) return reject;
  if (g.line2(a, dy / 8, xe, yb) <= 94) return reject;  // right arm and tail one straight stroke
  return y_case(g, weight);
}

verdict read_three_stroke_y(const view& g) {
  const int dx = g.dx, dy = g.dy;

  if (!g.page_ink_in(g.x0, g.x0 + 3 * dx / 8, g.y0 + dy / 8, g.y0 + dy / 8)) return reject;
  if (g.row_cross(dy / 8) != 2 && g.row_cross(1) != 2) return reject;
  if (g.row_cross(dy - 1) != 1 && g.row_cross(dy - 2) != 1) return reject;
  if (g.column_cross(dx - 1) != 1) return reject;
  const int y_tail = dy - dy / 8 - 1;
  if (g.right_gap(y_tail) + dx / 8 + 1 < g.left_gap(y_tail)) return reject;

  int D = 0;
  for (int x = dx / 4; x < dx - dx / 4; x++) D = std::max(D, g.top_gap(x));
  if (D > 5 * dy / 8 || D < dy / 4) return reject;

  // Tops of the arms: the first rows of the smallest margins.
  int yl = 0, yr = 0, min_l = dx, min_r = dx;
  for (int y = 0; y < dy / 4; y++) {
    const int left_paper = g.left_gap(y), r = g.right_gap(y);
    if (left_paper < min_l) {
      min_l = left_paper;
      yl = y;
    }
    if (r < min_r) {
      min_r = r;
      yr = y;
    }
  }
  if (yr > dy / 8) return reject;

  // Junction: below the last row of the narrowest gap between the arms.
  auto right_arm = [&](int y) { return g.run(dx - g.right_gap(y) - 1, y, dx, ink, LEFT); };
  auto gap = [&](int y) { return g.run(dx - g.right_gap(y) - right_arm(y) - 1, y, dx, paper, LEFT); };
  int g0 = dx, ym = dy / 4;
  for (int y = dy / 4; y < 3 * dy / 4 && g.row_cross(y) > 1; y++) {
    const int gy = gap(y);
    if (gy <= g0) {
      g0 = gy;
      ym = y;
    }
  }
  const int xj = dx - g.right_gap(ym) - right_arm(ym) - gap(ym) / 4 - 1;
  const int yj = ym + 1 + dy / 16;

  const int ll = g.left_gap(yl);
  const int xa = ll + g.run(ll, yl, dx, ink, RIGHT) / 2;
  const int xb = dx - 1 - g.run(dx - 1, yr, dx, ink, LEFT) / 2;

  const int yb = y_tail;
  const int xe = dx - g.right_gap(yb) - 1;
  if (xe > 3 * dx / 4) return reject;

  if (!(g.line2(xa, yl, xj, yj) > 94) && !(g.line2(xa, yl, xj - 1, yj) > 94)) return reject;
  if (!(g.line2(xb, yr, xj, yj) > 94) && !(g.line2(xb, yr, xj - 1, yj) > 94)) return reject;
  if (g.line2(xj, yj, xe, yb) <= 94) return reject;
  // Both arms straight down to the bottom make a v.
  if (yj >= 5 * dy / 8 && !g.low && g.line2(xa, yl, xe, yb) > 95 && g.line2(xb, yr, xe, yb) > 95) return reject;
  if (2 * g.left_gap(dy / 2) <= g.left_gap(dy - 1) + g.left_gap(1) + 1) return reject;  // left side bends in

  if (g.y0 < g.m2 - (g.m2 - g.m1) / 4) return {'Y', g.low ? 98 : 100};
  return {'y', g.low && !g.high ? 100 : 90};
}

verdict read_z(const view& g) {
  const int dx = g.dx, dy = g.dy;
  int weight = 100;

  if (g.ink_in(0, dx / 8, dy / 2, dy / 2)) return reject;
  if (g.ink_in(dx - dx / 8 - 1, dx - 1, dy / 2, dy / 2)) return reject;
  if (!g.ink_in(0, dx / 4, 0, dy / 4)) return reject;
  if (!g.ink_in(dx - dx / 4 - 1, dx - 1, 0, dy / 4)) return reject;
  if (!g.ink_in(0, dx / 4, dy - dy / 4 - 1, dy - 1)) return reject;
  if (!g.ink_in(dx - dx / 4 - 1, dx - 1, dy - dy / 4 - 1, dy - 1)) return reject;
  if (!g.ink_in(dx / 3, dx - dx / 3 - 1, dy / 2, dy / 2)) return reject;
  if (dx <= 4 && g.column_cross(1) != 2) return reject;
  if (dx > 8 && g.column_cross(dx / 2) != 3 && g.cross(dx / 3, 2 * dx / 3, 0, dy - 1) != 3)
    return reject;
  if (g.cross(0, dx - 1, dy / 2 + 1, dy / 2 - 1) != 1) return reject;

  // Bars: ink in the top fifth and the bottom fifth, half the width long.
  for (int k = 0; k <= dx / 2; k++) {
    const int xt = g.x0 + dx / 3 + k, xu = g.x0 + dx / 8 + k;
    if (!g.page_ink_in(xt, xt, g.y0, g.y0 + dy / 5)) return reject;
    if (!g.page_ink_in(xu, xu, g.y1 - dy / 5, g.y1)) return reject;
  }

  // The diagonal from the top right to the bottom left.
  const int s = dx / 8 <= 1 ? dx / 8 + 1 : dx / 8;
  for (int y = dy / 8; y < dy - dy / 8; y++) {
    const int c = dx - (dx * y) / dy - 1;
    if (!g.ink_in(c - s, c + s, y, y)) return reject;
  }

  if (g.run(dx - 2, 0, dx, ink, LEFT) < dx / 2 && g.run(dx - 2, 1, dx, ink, LEFT) < dx / 2 &&
      g.right_gap(dy / 16) > g.right_gap(dy / 8) + (dx + 16) / 32)
    return reject;

  page_walker w{g, g.x0, g.y1};
  w.walk(UP, STOP);
  if (w.y < g.y1 - dy / 3) return reject;
  w.walk(RIGHT, UP);
  if (w.x < g.x0 + dx / 2 || w.y > g.y0) return reject;
  w.start(g.x1, g.y0 + dy / 4);
  w.walk(LEFT, STOP);
  if (w.x < g.x1 - dx / 3) return reject;
  w.walk(STOP, LEFT);
  if (w.x < g.x1 - 5 * dx / 8) return reject;
  w.start(g.x0, g.y1 - dy / 4);
  w.walk(RIGHT, STOP);
  if (w.x > g.x0 + dx / 3) return reject;
  w.walk(STOP, RIGHT);
  if (w.x > g.x0 + 5 * dx / 8) return reject;

  // The right edge of the upper half does not jump back out.
  int m = dx;
  for (int y = dy - dy / 2 - 1; y >= dy / 4; y--) {
    const int r = g.run(dx - 1, y, dx - 1, paper, LEFT);
    if (r - 2 >= m) return reject;
    m = std::min(m, r);
  }
  if (num_hole(g.x0, g.x1, g.y0, g.y1, g.page, g.cs) != 0) return reject;

  if (g.right_gap(dy / 8) > g.right_gap(5 * dy / 16)) weight = 96;
  if (g.right_gap(dy / 16) > g.right_gap(dy / 4)) lower_weight(weight, 98);
  if (g.left_gap(dy / 4) < dx / 2 && g.right_gap(3 * dy / 4) > dx / 4) lower_weight(weight, 96);
  if (g.low) lower_weight(weight, 96);
  if (dx <= 5) {
    lower_weight(weight, 99);
    if (dy > 9) lower_weight(weight, 98);
  }
  return {static_cast<charcode>(g.high ? 'Z' : 'z'), weight};
}

}  // namespace

charcode ocr0p5(box* b, pixmap* shape, int cs) {
  const view g{read_view(b, shape, cs)};
  const int dx = g.dx, dy = g.dy;
  charcode code = NOT_RECOGNIZED;

  if (dx > 2 && dy > 3) {
    const verdict v = read_plain_x(g);
    if (recorded(b, v)) code = v.letter;
  }
  if (dx > 4 && dy > 4) {
    const verdict v = read_serif_x(g);
    if (recorded(b, v)) code = v.letter;
  }
  if (dx > 2 && dy > 3) {
    const verdict v = read_valley_y(g);
    if (recorded(b, v)) code = v.letter;
  }
  if (dx > 2 && dy > 3) {
    const verdict v = read_three_stroke_y(g);
    if (recorded(b, v)) code = v.letter;
  }
  if (dx > 3 && dy > 3) {
    const verdict v = read_z(g);
    if (recorded(b, v)) code = v.letter;
  }
  return code;
}
