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

verdict read_plain_x(const view& v) {
  const int dx = v.dx, dy = v.dy;
  int weight = 100;

  // Two strokes near the top and near the bottom.
  if (v.page_row_cross(v.y0 + dy / 8) <= 1) return reject;
  if (v.page_row_cross(v.y1 - dy / 8) <= 1) return reject;
  for (int y = v.y0 + dy / 8; y <= v.y1 - dy / 8; y++)
    if (!v.page_ink_in(v.x0, v.x1 - dx / 4, y, y)) return reject;

  // Valleys from the top and from the bottom in the middle half.
  int D = 0, U = 0;
  for (int x = v.x0 + dx / 4; x <= v.x1 - dx / 4; x++) {
    D = std::max(D, v.page_top_gap(x));
    U = std::max(U, v.page_bottom_gap(x));
  }
  if (D < dy / 4) return reject;
  if (U < dy / 4) return reject;

  auto column_twice = [&](int x) { return v.page_cross(x, x, v.y0, v.y1) == 2; };
  if (!some_in(v.x0, v.x0 + dx / 3, column_twice)) return reject;
  if (!some_in(v.x1 - dx / 3, v.x1, column_twice)) return reject;
  auto row_crossed = [&](int n) { return [&v, n](int y) { return v.page_row_cross(y) == n; }; };
  if (!some_in(v.y0, v.y0 + dy / 3, row_crossed(2))) return reject;
  if (!some_in(v.y0 + dy / 3, v.y1 - dy / 3, row_crossed(1))) return reject;
  if (!some_in(v.y1 - dy / 3, v.y1, row_crossed(2))) return reject;

  if (!v.page_ink_in(v.x1 - dx / 4, v.x1, v.y0, v.y0 + dy / 6)) return reject;
  if (!v.page_ink_in(v.x0, v.x0 + dx / 4, v.y1 - dy / 6, v.y1)) return reject;

  // Waists: the margins grow toward the middle on both sides.
  const int r1 = v.page_right_gap(v.y0 + dy / 6);
  const int r2 = v.page_right_gap(v.y1 - dy / 2);
  const int r3 = v.page_right_gap(v.y1 - dy / 6);
  if (r1 > dx / 2 || r2 <= r1 || r3 >= r2) return reject;
  const int l1 = v.page_left_gap(v.y0 + dy / 6);
  const int l2 = v.page_left_gap(v.y0 + dy / 2);
  const int l3 = v.page_left_gap(v.y1 - dy / 6);
  if (l1 > dx / 2 || l2 <= l1 || l3 >= l2) return reject;

  // No bowl on the right of the upper half (k, h).
  if (some_in(dx - dx / 4 - 1, dx - 1, [&](int x) { return v.cross(x, x, dy / 8, dy / 2) == 2; })) return reject;
  if (dx > dy && v.cross(dx / 4, dx / 8, 0, dy - 1) > 2 && v.column_cross(dx / 4) > 2 && v.left_gap(dy / 4) < dx / 8)
    return reject;

  if (v.page_row_cross(v.y0 + dy / 4) > 2 || v.page_row_cross(v.y0 + dy / 8) > 2) weight = 90;
  // Measured a quarter of the width beyond the box's right edge.
  const int reach = v.x1 + dx / 4;
  if (v.page_cross(v.x0, reach, v.y1 - dy / 4, v.y1 - dy / 4) > 2 ||
      v.page_cross(v.x0, reach, v.y1 - dy / 8, v.y1 - dy / 8) > 2)
    lower_weight(weight, 90);
  return {static_cast<charcode>(v.high ? 'X' : 'x'), weight};
}

verdict read_serif_x(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int ym = v.y0 + dy / 2;
  int weight = 99;

  // Both ends of the middle row empty, one stroke between them.
  if (v.page_ink_in(v.x0, v.x0 + dx / 4, ym, ym)) return reject;
  if (v.page_ink_in(v.x1 - dx / 4, v.x1, ym, ym)) return reject;
  if (v.page_cross(v.x0 + dx / 4, v.x1 - dx / 4, ym, ym) != 1) return reject;
  if (v.page_row_cross(v.y0 + dy / 4) != 3 && !(v.page_row_cross(v.y0 + dy / 8) > 2)) return reject;
  if (v.page_row_cross(v.y1 - dy / 4) != 3 && !(v.page_row_cross(v.y1 - dy / 8) > 2)) return reject;

  if (v.low) weight = 96;
  if (v.high) lower_weight(weight, 96);
  return {'x', weight};
}

// The case of a y from the line flags.
verdict y_case(const view& v, int weight) {
  if (v.low && !v.high) return {'y', weight};
  if (v.low && v.high) {
    if (v.dy > 13) {
      lower_weight(weight, 98);
      return {'y', weight};
    }
    return {'Y', weight};
  }
  if (v.high) return {'Y', weight};
  lower_weight(weight, 98);
  return {'y', weight};
}

verdict read_valley_y(const view& v) {
  const int dx = v.dx, dy = v.dy;
  int weight = 100;

  if (!(v.row_cross(dy / 8) > 1) && !(v.row_cross(1) > 1)) return reject;   // two arms at the top
  if (v.row_cross(dy - 1) != 1 && v.row_cross(dy - 2) != 1) return reject;  // one stroke at the bottom
  if (v.column_cross(dx - 1) != 1) return reject;
  if (v.cross(dx / 2, dx / 2, dy / 4, dy - 1) != 2) return reject;

  // The first deepest column of the valley between the arms.
  int D = 0, xv = dx / 4;
  for (int x = dx / 4; x < dx - dx / 4; x++) {
    const int t = v.top_gap(x);
    if (t > D) {
      D = t;
      xv = x;
    }
  }
  if (D > 3 * dy / 4 || D < 3 * dy / 8) return reject;

  if (v.run(xv, dy / 8, dx, paper, LEFT) > xv) return reject;
  const int a = xv + v.run(xv, dy / 8, dx, paper, RIGHT);  // first ink right of the valley
  if (a >= dx) return reject;
  for (int y = dy / 8; y < D - dy / 8; y++)
    if (v.cross(xv, dx - 1, y, y) != 1 || !(v.cross(0, xv, y, y) > 0)) return reject;

  const int yb = dy - dy / 8 - 1;
  const int xe = dx - v.right_gap(yb) - 1;  // last ink column of the tail's row
  if (xe > 3 * dx / 4) weight = 99;
  if (v.right_gap(dy - 1) <= 0) return reject;
  if (v.line2(a, dy / 8, xe, yb) <= 94) return reject;  // right arm and tail one straight stroke
  return y_case(v, weight);
}

verdict read_three_stroke_y(const view& v) {
  const int dx = v.dx, dy = v.dy;

  if (!v.page_ink_in(v.x0, v.x0 + 3 * dx / 8, v.y0 + dy / 8, v.y0 + dy / 8)) return reject;
  if (v.row_cross(dy / 8) != 2 && v.row_cross(1) != 2) return reject;
  if (v.row_cross(dy - 1) != 1 && v.row_cross(dy - 2) != 1) return reject;
  if (v.column_cross(dx - 1) != 1) return reject;
  const int y_tail = dy - dy / 8 - 1;
  if (v.right_gap(y_tail) + dx / 8 + 1 < v.left_gap(y_tail)) return reject;

  int D = 0;
  for (int x = dx / 4; x < dx - dx / 4; x++) D = std::max(D, v.top_gap(x));
  if (D > 5 * dy / 8 || D < dy / 4) return reject;

  // Tops of the arms: the first rows of the smallest margins.
  int yl = 0, yr = 0, min_l = dx, min_r = dx;
  for (int y = 0; y < dy / 4; y++) {
    const int left_paper = v.left_gap(y), r = v.right_gap(y);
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
  auto right_arm = [&](int y) { return v.run(dx - v.right_gap(y) - 1, y, dx, ink, LEFT); };
  auto gap = [&](int y) { return v.run(dx - v.right_gap(y) - right_arm(y) - 1, y, dx, paper, LEFT); };
  int g0 = dx, ym = dy / 4;
  for (int y = dy / 4; y < 3 * dy / 4 && v.row_cross(y) > 1; y++) {
    const int gy = gap(y);
    if (gy <= g0) {
      g0 = gy;
      ym = y;
    }
  }
  const int xj = dx - v.right_gap(ym) - right_arm(ym) - gap(ym) / 4 - 1;
  const int yj = ym + 1 + dy / 16;

  const int ll = v.left_gap(yl);
  const int xa = ll + v.run(ll, yl, dx, ink, RIGHT) / 2;
  const int xb = dx - 1 - v.run(dx - 1, yr, dx, ink, LEFT) / 2;

  const int yb = y_tail;
  const int xe = dx - v.right_gap(yb) - 1;
  if (xe > 3 * dx / 4) return reject;

  if (!(v.line2(xa, yl, xj, yj) > 94) && !(v.line2(xa, yl, xj - 1, yj) > 94)) return reject;
  if (!(v.line2(xb, yr, xj, yj) > 94) && !(v.line2(xb, yr, xj - 1, yj) > 94)) return reject;
  if (v.line2(xj, yj, xe, yb) <= 94) return reject;
  // Both arms straight down to the bottom make a v.
  if (yj >= 5 * dy / 8 && !v.low && v.line2(xa, yl, xe, yb) > 95 && v.line2(xb, yr, xe, yb) > 95) return reject;
  if (2 * v.left_gap(dy / 2) <= v.left_gap(dy - 1) + v.left_gap(1) + 1) return reject;  // left side bends in

  if (v.y0 < v.m2 - (v.m2 - v.m1) / 4) return {'Y', v.low ? 98 : 100};
  return {'y', v.low && !v.high ? 100 : 90};
}

verdict read_z(const view& v) {
  const int dx = v.dx, dy = v.dy;
  int weight = 100;

  if (v.ink_in(0, dx / 8, dy / 2, dy / 2)) return reject;
  if (v.ink_in(dx - dx / 8 - 1, dx - 1, dy / 2, dy / 2)) return reject;
  if (!v.ink_in(0, dx / 4, 0, dy / 4)) return reject;
  if (!v.ink_in(dx - dx / 4 - 1, dx - 1, 0, dy / 4)) return reject;
  if (!v.ink_in(0, dx / 4, dy - dy / 4 - 1, dy - 1)) return reject;
  if (!v.ink_in(dx - dx / 4 - 1, dx - 1, dy - dy / 4 - 1, dy - 1)) return reject;
  if (!v.ink_in(dx / 3, dx - dx / 3 - 1, dy / 2, dy / 2)) return reject;
  if (dx <= 4 && v.column_cross(1) != 2) return reject;
  if (dx > 8 && v.column_cross(dx / 2) != 3 && v.cross(dx / 3, 2 * dx / 3, 0, dy - 1) != 3) return reject;
  if (v.cross(0, dx - 1, dy / 2 + 1, dy / 2 - 1) != 1) return reject;

  // Bars: ink in the top fifth and the bottom fifth, half the width long.
  for (int k = 0; k <= dx / 2; k++) {
    const int xt = v.x0 + dx / 3 + k, xu = v.x0 + dx / 8 + k;
    if (!v.page_ink_in(xt, xt, v.y0, v.y0 + dy / 5)) return reject;
    if (!v.page_ink_in(xu, xu, v.y1 - dy / 5, v.y1)) return reject;
  }

  // The diagonal from the top right to the bottom left.
  const int s = dx / 8 <= 1 ? dx / 8 + 1 : dx / 8;
  for (int y = dy / 8; y < dy - dy / 8; y++) {
    const int c = dx - (dx * y) / dy - 1;
    if (!v.ink_in(c - s, c + s, y, y)) return reject;
  }

  if (v.run(dx - 2, 0, dx, ink, LEFT) < dx / 2 && v.run(dx - 2, 1, dx, ink, LEFT) < dx / 2 &&
      v.right_gap(dy / 16) > v.right_gap(dy / 8) + (dx + 16) / 32)
    return reject;

  page_walker w{v, v.x0, v.y1};
  w.walk(UP, STOP);
  if (w.y < v.y1 - dy / 3) return reject;
  w.walk(RIGHT, UP);
  if (w.x < v.x0 + dx / 2 || w.y > v.y0) return reject;
  w.start(v.x1, v.y0 + dy / 4);
  w.walk(LEFT, STOP);
  if (w.x < v.x1 - dx / 3) return reject;
  w.walk(STOP, LEFT);
  if (w.x < v.x1 - 5 * dx / 8) return reject;
  w.start(v.x0, v.y1 - dy / 4);
  w.walk(RIGHT, STOP);
  if (w.x > v.x0 + dx / 3) return reject;
  w.walk(STOP, RIGHT);
  if (w.x > v.x0 + 5 * dx / 8) return reject;

  // The right edge of the upper half does not jump back out.
  int m = dx;
  for (int y = dy - dy / 2 - 1; y >= dy / 4; y--) {
    const int r = v.run(dx - 1, y, dx - 1, paper, LEFT);
    if (r - 2 >= m) return reject;
    m = std::min(m, r);
  }
  if (num_hole(v.x0, v.x1, v.y0, v.y1, v.page, v.cs) != 0) return reject;

  if (v.right_gap(dy / 8) > v.right_gap(5 * dy / 16)) weight = 96;
  if (v.right_gap(dy / 16) > v.right_gap(dy / 4)) lower_weight(weight, 98);
  if (v.left_gap(dy / 4) < dx / 2 && v.right_gap(3 * dy / 4) > dx / 4) lower_weight(weight, 96);
  if (v.low) lower_weight(weight, 96);
  if (dx <= 5) {
    lower_weight(weight, 99);
    if (dy > 9) lower_weight(weight, 98);
  }
  return {static_cast<charcode>(v.high ? 'Z' : 'z'), weight};
}

// The family's blocks in the order they run, each with the size a shape
// must exceed (dx, dy) for it.
struct guarded_block {
  int wider_than, taller_than;
  verdict (*read)(const view& v);
};

constexpr guarded_block blocks[] = {
    {2, 3, read_plain_x}, {4, 4, read_serif_x}, {2, 3, read_valley_y}, {2, 3, read_three_stroke_y}, {3, 3, read_z},
};

}  // namespace

charcode ocr0p5(box* b, pixmap* shape, int cs) {
  const view v{read_view(b, shape, cs)};
  charcode code = NOT_RECOGNIZED;
  for (const guarded_block& g : blocks) {
    if (v.dx <= g.wider_than || v.dy <= g.taller_than) continue;
    const verdict read = g.read(v);
    if (recorded(b, read)) code = read.letter;
  }
  return code;
}
