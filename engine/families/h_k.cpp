// Rule family ocr0p8, second half: the blocks for h, H, k and K (the head
// and the blocks M, n, N are in m_n.cpp).
#include <algorithm>
#include <cstdlib>

#include "engine/families/m_n_h_k.h"

namespace ocr0p8_detail {

namespace {

// "Some x from a while x < b has P": the first such x, or b when none.
template <typename P>
int first_below(int a, int b, P property) {
  int x = a;
  while (x < b && !property(x)) x++;
  return x;
}

// The same with b included: true when some x in a..b has P.
template <typename P>
bool some_in(int a, int b, P property) {
  for (int x = a; x <= b; x++)
    if (property(x)) return true;
  return false;
}

// Before the upper notch of K has been followed at any column, its half run
// is 0: the notch is then followed only from the depth found straight down.
constexpr int K_NOTCH_HALF_START = 0;

// The weight of an h whose stem stands gap pixels right of the left edge
// low down: 99 - 2^gap, and 0 (out) from a gap of 7 on.
int h_gap_weight(int gap) { return gap < 7 ? 99 - (1 << gap) : 0; }

}  // namespace

verdict letter_h(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  const int xr = dx - dx / 3 - 1;  // the right third
  int weight = 100;

  if (v.ink_in(0, dx / 2, dy / 8, dy / 8) != 1) return reject;
  if (v.ink_in(0, dx / 2, dy / 2, dy / 2) != 1) return reject;
  if (v.ink_in(dx / 2, dx - 1, dy - dy / 3 - 1, dy - dy / 3 - 1) != 1) return reject;
  if (v.ink_in(dx / 2, dx / 2, dy / 5, dy - dy / 3 - 1) != 1) return reject;
  // Nothing in the upper right corner.
  if (v.ink_in(xr, dx - 1, 0, 1) == 1) return reject;
  if (v.ink_in(xr, dx - 1, 1, dy / 6) == 1) return reject;
  if (dy > 18 && v.ink_in(xr, dx - 1, dy / 6, dy / 5) == 1) return reject;
  if (v.ink_in(xr, dx - 1, dy - dy / 4 - 1, dy - 1) == 0) return reject;

  // The gap between the legs.
  const int xg_end = x1 - dx / 3;
  if (first_below(x0 + dx / 3, xg_end, [&](int x) { return v.page_ink_in(x, x, y1 - dy / 3, y1) == 0; }) >= xg_end)
    return reject;

  // Two strokes below, one stroke above.
  int k = dy / 4;
  for (int y = y0 + dy / 3; y <= y1 && k > 0; y++)
    if (v.page_row_cross(y) == 2) k--;
  if (k != 0) return reject;
  k = dy / 4;
  for (int y = y0; y <= y0 + dy / 2 && k > 0; y++)
    if (v.page_cross(x0, x0 + dx / 2, y, y) == 1) k--;
  if (k != 0) return reject;

  if (v.page_holes(x0, x1, y0, y1) > 0 && v.page_holes(x0, x1, y0 + dy / 3, y1 - dy / 3) != 1) return reject;
  const int r = v.right_gap(dy / 2);
  if (dx / 8 + v.right_gap(dy / 3) < r && dx / 8 + v.right_gap(dy - 2) < r) return reject;

  // A stem standing off the left edge low down, with one crossing on the
  // left column in the upper half.
  const int g = v.left_gap(dy - dy / 4 - 1);
  const int ys = y0 + dy / 8 + 2;
  if (g > 1 && v.page_cross(x0, x0, ys, y0 + dy / 2) == 1) {
    weight = h_gap_weight(g);
    if (v.page_cross(x0, x0, y0, ys) == 0) lower_weight(weight, 97);
    if (v.page_cross(x0 + dx / 2, x0 + dx / 2, y0, ys) == 1) lower_weight(weight, 97);
    if (weight <= 0) return reject;
  }

  // No column between the stem and the right third is open from the top
  // below five eighths.
  for (int x = v.left_gap(dy / 4) + 1; x < dx - dx / 3; x++)
    if (v.top_gap(x) > 5 * dy / 8) return reject;

  if (v.page_row_cross(y1 - 3 * dy / 8) > 2) lower_weight(weight, 96);
  const int rt = v.right_gap(dy / 16 + 1);
  if (rt < dx / 4) lower_weight(weight, 98);
  const int xt = dx - rt + dx / 8 + 1;
  if (v.cross(xt, xt, 0, dy / 16 + 1) > 0) lower_weight(weight, 95);
  if (v.page_right_gap(y0 + dy / 16 + 1) < dx / 4) lower_weight(weight, 98);
  if (v.page_right_gap(y0) < dx / 4 || v.page_right_gap(y0 + 1) < dx / 4) lower_weight(weight, 98);
  if (v.low) lower_weight(weight, 98);
  if (!v.high) lower_weight(weight, 97);
  return {'h', weight};
}

verdict letter_H(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;

  if (!(v.row_cross(dy / 4) == 2 || v.row_cross(dy / 4 - 1) == 2)) return reject;
  if (!(v.row_cross(3 * dy / 4) == 2 || v.row_cross(3 * dy / 4 + 1) == 2)) return reject;
  if (v.left_gap(dy / 8) + v.right_gap(dy / 8) > dx / 2) return reject;

  // Outer gaps: never more than half the width, and in the middle rows not
  // much narrower than the widest.
  int smax = 0;
  for (int y = y0 + dy / 10; y < y1 - dy / 10; y++) {
    const int s = v.page_left_gap(y) + v.page_right_gap(y);
    if (s > dx / 2) return reject;
    smax = std::max(smax, s);
  }
  for (int y = dy / 4; y < dy - dy / 4 - 1; y++)
    if (smax - (v.left_gap(y) + v.right_gap(y)) > dx / 5) return reject;

  // The crossbar: the longest first ink run in the middle third.
  int k = 0, yk = y0 + dy / 3;
  for (int y = y0 + dy / 3; y < y1 - dy / 3; y++) {
    const int g = v.page_left_gap(y);
    const int w = v.page_run(x0 + g, y, dx, ink, RIGHT);
    if (w > k) {
      k = w;
      yk = y;
    }
  }
  if (k <= dx / 2) return reject;
  const int rk = yk - y0;
  if (!(v.row_cross(rk) == 1 || v.row_cross(rk + 1) == 1)) return reject;
  for (int r = rk; r < dy - dy / 4; r++)
    if (v.row_cross(r) > 2 && v.row_cross(r + 1) > 2) return reject;

  const int xa = x0 + dx / 4, xb = x1 - dx / 4;
  if (!some_in(xa, xb, [&](int x) { return v.page_ink_in(x, x, y0, y0 + dy / 4) == 0; })) return reject;
  if (!some_in(xa, xb, [&](int x) { return v.page_ink_in(x, x, y1 - dy / 4, y1) == 0; })) return reject;
  if (!some_in(xa, xb, [&](int x) { return v.page_cross(x, x, y0 + dy / 8, y1 - dy / 8) == 1; })) return reject;
  auto two_strokes = [&](int y) { return v.page_row_cross(y) == 2; };
  if (!some_in(y0, y0 + dy / 4, two_strokes)) return reject;
  if (!some_in(y1 - dy / 4, y1, two_strokes)) return reject;
  if (v.page_ink_in(x1 - dx / 8, x1, y0, y0 + dy / 8) != 1) return reject;
  if (v.page_ink_in(x0, x0 + dx / 8, y1 - dy / 8, y1) != 1) return reject;

  if (!straight_right_side(v)) return reject;

  // Stems that are thinner low on the left than above and on the right.
  const int lower_row = dy - dy / 4 - 1;
  const int w1 = v.first_stroke(dy / 4);
  const int w3 = v.first_stroke(lower_row);
  const int w4 = v.last_stroke(lower_row);
  const int ru = dy / 8 + dy / 2 + 1;
  int a = v.left_gap(ru);
  a += v.run(a, ru, dx, ink, RIGHT);
  const int u = v.run(a, ru, dx, paper, RIGHT);
  if (u < dx / 2 - 1 && 5 * w1 > 6 * w3 && 5 * w4 > 6 * w3 && w1 > w3 && w4 > w3) return reject;

  const int r38 = v.right_gap(3 * dy / 8);
  if (dx > 8 && r38 - v.right_gap(dy / 8) > dx / 4 && r38 - v.right_gap(dy - dy / 8 - 1) > dx / 4) return reject;
  if (v.page_holes(x0, x1, y0, y1) != 0) return reject;
  return {'H', 100};
}

verdict letter_k(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  int weight = 100;

  if (!(v.row_cross(0) == 1 || v.row_cross(1) == 1)) return reject;
  if (v.cross(0, 3 * dx / 4, dy / 8, dy / 8) != 1) return reject;
  if (v.cross(0, 3 * dx / 4, 3 * dy / 16, 3 * dy / 16) != 1) return reject;
  if (!(v.row_cross(dy - 1) == 2 || v.row_cross(dy - 2) == 2)) return reject;
  if (dx <= 7 && !(v.cross(dx - 1, dx - 1, dy / 4, dy - 1) == 2 || v.cross(dx - 2, dx - 2, dy / 4, dy - 1) == 2))
    return reject;

  // A straight stem.
  const int a = v.left_gap(dy / 2 - dy / 4), b = v.left_gap(dy / 2);
  if (b > dx / 2) return reject;
  const int c = v.left_gap(dy / 2 + dy / 4);
  if (std::abs(c + a - 2 * b) > dx / 16 + 1) return reject;
  if (a < c - 1) return reject;

  // Reaching the ascender region.
  if (2 * y0 > v.m1 + v.m2) return reject;
  if (v.page_ink_in(x0, x0 + dx / 2, y0, y0 + dy / 4) != 1) return reject;
  if (v.page_ink_in(x0 + dx / 2, x1, y1 - dy / 3, y1) != 1) return reject;
  if (v.page_ink_in(x1 - dx / 4, x1, y0, y0 + 3 * dy / 16) == 1) return reject;
  if (v.page_ink_in(x1 - dx / 4, x1, y0 + dy / 4, y1 - dy / 4) != 1) return reject;
  if (v.page_ink_in(x1 - dx / 4, x1, y1 - dy / 8, y1) != 1) return reject;
  if (v.page_holes(x0, x1, y0 + dy / 4, y1) != 0) return reject;
  for (int y = y0 + 1; y < y0 + dy / 2; y++)
    if (v.page_ink_in(x0, x1, y, y) != 1) return reject;
  if (!some_in(x0, x0 + dx / 2, [&](int x) { return v.page_line(x, y0, x, y1) >= 51; })) return reject;

  // The inner corner between arm and leg; with no paper on the right in
  // any of its rows, the first row of the scan stands for it.
  int m = 0, ym = 5 * dy / 8;
  for (int y = 5 * dy / 8; y < 7 * dy / 8; y++) {
    const int t = v.right_gap(y);
    if (t > m) {
      m = t;
      ym = y;
    }
  }
  if (m < dx / 4) return reject;
  if (m < dx / 2) weight = 98;

  int r = v.right_gap(dy - 1);
  if (r > dx / 2) {
    r = v.right_gap(dy - 2);
    if (r > dx / 2) return reject;
  }
  // The leg runs straight from the inner corner to the middle of the foot.
  const int w = v.run(dx - r - 1, dy - 1, dx, ink, LEFT);
  if (v.line(dx - m - 1, ym, dx - w / 2 - r - 1, dy - 1) <= 59) return reject;
  // The notch between arm and leg reaches the right quarter.
  const int y_end = dy - dy / 4;
  if (first_below(dy / 2, y_end, [&](int y) { return v.line(dx - dx / 4 - 1, y, dx - 1, y) <= 12; }) >= y_end)
    return reject;
  if (first_below(y0 + dy / 3, y1, [&](int y) { return v.page_row_cross(y) == 2; }) >= y1) return reject;
  if (v.page_holes(x0, x1, y0, y1) > 0 && v.page_holes(x0, x1 - dx / 4, y0 + dy / 4, y1 - dy / 4) == 0) return reject;

  const int foot = v.first_stroke(dy - 1);
  if (dx > 8 && 4 * foot > 3 * dx) return reject;
  const int a4 = v.left_gap(dy / 4);
  if (a4 > dx / 4 && a4 + v.run(a4, dy / 4, dx, ink, RIGHT) > dx / 2 && v.left_gap(0) <= dx / 4 &&
      v.right_gap(0) >= dx / 2)
    lower_weight(weight, 90);
  if (v.low) lower_weight(weight, 98);
  return {'k', weight};
}

namespace {

// Key points of a K in shape coordinates: the tips of the upper arm (U)
// and lower leg (L), the inner corner (M) and the junction of arm and
// stem (J).
struct k_points {
  int uU, yU, uL, yL, uM, yM, jx, jy;
};

k_points find_k_points(const view& v) {
  const int dx = v.dx, dy = v.dy;
  k_points k{dx, 0, dx, 0, 0, 0, dx - v.right_gap(dy / 2) - 1, dy / 2};
  for (int i = 0; i < dy / 4; i++) {
    int t = v.right_gap(i);
    if (t < k.uU) k.uU = t, k.yU = i;
    t = v.right_gap(dy - i - 1);
    if (t < k.uL) k.uL = t, k.yL = dy - i - 1;
    t = v.right_gap(dy / 2 + i);
    if (t > k.uM) k.uM = t, k.yM = dy / 2 + i;
    t = v.right_gap(dy / 2 - i);
    if (t > k.uM) k.uM = t, k.yM = dy / 2 - i;
    const int r = dy / 2 - i;
    int e = v.left_gap(r);
    e += v.run(e, r, dx, ink, RIGHT);
    e += v.run(e, r, dx, paper, RIGHT);
    if (e < k.jx) k.jx = e, k.jy = r;
    e = dx - v.right_gap(r) - 1;
    if (e < k.jx) k.jx = e, k.jy = r;
  }
  k.uU = dx - k.uU - 1;
  k.uM = dx - k.uM - 1;
  k.uL = dx - k.uL - 1;
  k.jx += v.run(k.jx, k.jy, dx, ink, RIGHT) / 4;
  k.uM -= v.run(k.uM, k.yM, dx, ink, LEFT) / 4;
  k.uU -= v.run(k.uU, k.yU, dx, ink, LEFT) / 4;
  k.uL -= v.run(k.uL, k.yL, dx, ink, LEFT) / 4;
  return k;
}

// The upper notch between stem and arm, followed down from the top of the
// middle columns (to the left where it runs under the arm on tall shapes).
bool has_upper_notch(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  int half = K_NOTCH_HALF_START;
  for (int x = x0 + dx / 4; x <= x1 - dx / 4; x++) {
    int d = v.page_run(x, y0, y1 - y0, paper, DOWN);
    if (d > 3 * dy / 4) return false;
    if (dy > 15 && half > dy / 8) {
      const int e = v.page_run(x - 1, y0 + d - 1, x1 - x0, paper, LEFT);
      half = e / 2;
      d = d - 1 + v.page_run(x - half, y0 + d - 1, y1 - y0, paper, DOWN);
    }
    if (d >= dy / 4) return true;
  }
  return false;
}

}  // namespace

verdict letter_K(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  int weight = 100;

  for (int y = dy / 8; y < dy - dy / 8; y++)
    if (v.ink_in(0, dx / 2, y, y) == 0) return reject;
  if (!has_upper_notch(v)) return reject;

  if (!some_in(x0 + dx / 4, x1 - dx / 4, [&](int x) { return v.page_ink_in(x, x, y1 - dy / 4, y1) == 0; }))
    return reject;
  if (!some_in(x0 + dx / 3, x1 - dx / 8, [&](int x) { return v.page_cross(x, x, y0, y1) == 2; })) return reject;
  auto strokes = [&](int n) { return [&v, n](int y) { return v.page_row_cross(y) == n; }; };
  if (!some_in(y0, y0 + dy / 4, strokes(2))) return reject;
  if (dx <= 9 && !some_in(y0 + dy / 3, y1 - dy / 3, strokes(1))) return reject;
  if (!some_in(y1 - dy / 4, y1, strokes(2))) return reject;
  if (v.page_ink_in(x1 - dx / 3, x1, y0, y0 + dy / 8) != 1) return reject;
  if (dy > 16 && v.left_gap(dy / 4) + v.left_gap(3 * dy / 4) < 2 * v.left_gap(dy / 2) - dx / 32 - 2) return reject;

  // The right profile: the arm tip sticks out further than the middle, the
  // leg further than the middle too.
  const int wl = x1 - x0 + 1;
  const int a = v.page_run(x1, y0 + dy / 4, wl, paper, LEFT);
  if (a > dx / 2) return reject;
  const int b =
      std::max(v.page_run(x1, y0 + dy / 2, wl, paper, LEFT), v.page_run(x1, y0 + 3 * dy / 8, wl, paper, LEFT));
  if (b <= a) return reject;
  if (v.page_run(x1, y1 - dy / 4, wl, paper, LEFT) >= b) return reject;

  // A straight stem between the stem centres of two rows.
  const int c1 = v.left_gap(dy / 4) + v.first_stroke(dy / 4) / 2;
  const int c2 = v.left_gap(dy - dy / 4) + v.first_stroke(dy - dy / 4) / 2;
  k_points k = find_k_points(v);
  if (v.line2(c1, dy / 4, c2, dy - dy / 4) <= 94) return reject;

  if (dx > 8) {
    if (k.uM > 5 * dx / 8) return reject;
    if (k.jx > 5 * dx / 8) return reject;
    // A straight arm and a straight leg.
    const int s = v.run(k.jx, k.jy, k.jx, ink, LEFT);
    if (v.line2(k.jx, k.jy, k.uU, k.yU) <= 94) {
      k.jx -= s / 2;
      if (v.line2(k.jx, k.jy, k.uU, k.yU) <= 94) return reject;
    }
    if (v.line2(k.uM, k.yM, k.uL, k.yL) <= 94) return reject;
    k.uM += v.run(k.uM, k.yM, dx, ink, RIGHT);
    if (k.uM >= k.uL) return reject;
  } else {
    if (dy <= 15 && !v.high) return reject;
    const int tall = 3 * dx / 4;
    if (!(v.run(0, 1, dy, ink, DOWN) > tall || v.run(1, 1, dy, ink, DOWN) > tall || v.run(2, 1, dy, ink, DOWN) > tall))
      return reject;
  }

  if (v.right_gap(dy - dy / 4 - 1) <= dx / 8) {
    weight = 99;
    if (v.page_holes(x0, x1, y0, (y0 + 2 * y1) / 3) > 0) return reject;
  }
  if (v.m3 != 0) {
    if (!v.high) lower_weight(weight, 96);
    if (v.low) lower_weight(weight, 96);
  }
  return {'K', weight};
}

}  // namespace ocr0p8_detail
