/*
 * Copies a box into the view the rule families read, stores their verdicts in the box and tests
 * outlines by edge gaps. The view's head is a snapshot: a later change to the box's bounds does
 * not reach it. read_view fills the head first, because both flags are computed from it.
 */
#include "engine/rules.h"

#include <cstdlib>

#include "engine/candidates.h"

rule_head read_head(const box* b) {
  rule_head h;
  h.x0 = b->x0;
  h.x1 = b->x1;
  h.y0 = b->y0;
  h.y1 = b->y1;
  h.dx = b->x1 - b->x0 + 1;
  h.dy = b->y1 - b->y0 + 1;
  h.m1 = b->m1;
  h.m2 = b->m2;
  h.m3 = b->m3;
  h.m4 = b->m4;
  return h;
}

rule_view read_view(box* b, const pixmap* shape, int cs) {
  rule_view v;
  static_cast<rule_head&>(v) = read_head(b);
  v.b = b;
  v.page = b->image;
  v.shape = shape;
  v.cs = cs;
  v.high = flag_high(v);
  v.low = flag_low(v);
  return v;
}

bool recorded(box* b, const verdict& v) {
  // Only REJECTED stops here; a weight lowered to 0 is still recorded.
  if (v.weight == REJECTED) return false;
  setac(b, v.letter, v.weight);
  return true;
}

bool bowed(const rule_view& v) {
  const int dx = v.dx, dy = v.dy;
  const int m = v.left_gap(dy / 2), n = v.right_gap(dy / 2), e = dx / 8;
  // Middle left of both ends; with dx 16, e is 2, so each end must differ by 3 or more.
  if (v.left_gap(7 * dy / 8) > m + e && v.left_gap(dy / 8) > m + e && v.right_gap(7 * dy / 8) < n - e &&
      v.right_gap(dy / 8) < n - e)
    return true;
  return v.left_gap(7 * dy / 8) < m - e && v.left_gap(dy / 8) < m - e && v.right_gap(7 * dy / 8) > n + e &&
         v.right_gap(dy / 8) > n + e;
}

bool straight_right_side(const rule_view& v) {
  const int dx = v.dx, dy = v.dy;
  const int upper = v.right_gap(dy / 4);
  if (upper > dx / 2) return false;
  const int middle = v.right_gap(dy / 2);
  if (middle < upper - dx / 4 || middle > upper + dx / 8) return false;
  const int lower = v.right_gap(dy - dy / 4 - 1);
  if (lower < middle - dx / 4 || lower > middle + dx / 8) return false;
  // Bend test: at dx 32 the limit is 3, so gaps 4, 6, 8 pass (0) and 4, 7, 4 fail (6).
  return std::abs(upper + lower - 2 * middle) <= dx / 16 + 1;
}

bool rule_view::inner_corner(int xa, int xb, int ya, int yb) const {
  // Reads reach row ya-1 and column xb.
  for (int x = xa; x < xb; x++)
    for (int y = ya; y < yb; y++)
      if (!is_ink(x, y) && is_ink(x + 1, y) && is_ink(x + 1, y - 1) && is_ink(x, y - 1)) return true;
  return false;
}
