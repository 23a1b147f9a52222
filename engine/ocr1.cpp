// The quick rule for l: decides whether a tall, thin, single stroke is the
// letter l and with which weight, rejecting strokes that carry a hook, flag,
// cross bar, foot or bow of another character (1 t f I 7 brackets). It
// records l with at most 99 and so leaves the decision to the families.
#include <algorithm>
#include <cstdio>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace {

// Set once a perfectly straight l was returned; tightens the test for wide
// strokes from then on.
int vertical_detected = 0;

// Over this width the top run of a stroke ends the chain with l at once.
constexpr int CERTAIN_RUN = 99;

struct stroke {
  const pixmap* shape;
  const pixmap* page;
  int cs, dx, dy;
  int L(int y) const { return loop(shape, 0, y, dx, cs, paper, RIGHT); }
  int R(int y) const { return loop(shape, dx - 1, y, dx, cs, paper, LEFT); }
  int W(int y) const { return loop(shape, L(y), y, dx, cs, ink, RIGHT); }
  int C(int y) const { return num_cross(0, dx - 1, y, y, shape, cs); }
  int crossings(int xa, int xb, int ya, int yb) const { return num_cross(xa, xb, ya, yb, shape, cs); }
  int colours(int xa, int xb, int ya, int yb, int mask) const { return get_bw(xa, xb, ya, yb, shape, cs, mask); }
  int page_colours(int xa, int xb, int ya, int yb, int mask) const { return get_bw(xa, xb, ya, yb, page, cs, mask); }
  int run(int x, int y, int max, int colour, int direction) const { return loop(shape, x, y, max, cs, colour, direction); }
};

}  // namespace

int ocr1_vertical_detected() { return vertical_detected; }
void ocr1_reset() { vertical_detected = 0; }

charcode ocr1(box* b, pixmap* shape, int cs) {
  const rule_head h = read_head(b);
  const int dx = h.dx, dy = h.dy;
  const int high = flag_high_unlifted(h), low = flag_low(h);
  const stroke s{shape, b->image, cs, dx, dy};
  int weight = 100;

  if (b->dots > 5) std::fprintf(stderr, "# hmm, Something was going wrong.\n");
  if (!(dy > dx && dy > 6 && b->dots <= 0)) return NOT_RECOGNIZED;
  if (!(s.C(dy / 2) == 1 && s.C(dy / 4) == 1)) return NOT_RECOGNIZED;

  // Stroke width over the middle half.
  int maxw = 0, minw = dx;
  for (int y = dy / 4; y <= dy - dy / 4 - 1; y++) {
    const int w = s.W(y);
    if (w > maxw) maxw = w;
    if (w < minw) minw = w;
  }
  if (maxw > 2 * minw) return NOT_RECOGNIZED;

  if (h.m3 != 0 && dy <= h.m3 - h.m2) weight = 94;
  if (h.m2 - h.m1 > 1 && h.y0 >= h.m2) lower_weight(weight, 94);

  // Top quarter: a wide flag, or an indent after the widest row.
  int widest = 0, indent = 0;
  for (int y = 0; y < dy / 4; y++) {
    const int l = s.L(y);
    if (l > indent) indent = l;
    const int w = s.W(y);
    if (w > widest) {
      widest = w;
      indent = 0;
    }
  }
  if (widest > 4 * minw || 3 * indent > 2 * dx) {
    if (s.R(dy - 1) > 3 * dx / 8 || s.L(dy - 1) > 3 * dx / 8) return NOT_RECOGNIZED;
  }

  // Serifs at both ends.
  const int T = std::max(s.W(0), s.W(1));
  const int B = std::max(s.W(dy - 1), s.W(dy - 2));
  if (T > maxw + dx / 8 + 1 && B > maxw + dx / 8 + 1) return NOT_RECOGNIZED;

  // Top right: the right edge must not jump left in the top quarter.
  {
    int previous = dx;
    bool double_row = false;
    int y = 1;
    for (; y < dy / 4; y++) {
      const int r = s.R(y);
      if (r > previous + 1) break;
      if (s.C(y) == 2 && s.C(y + dy / 32 + 1) == 2) double_row = true;
      previous = r;
    }
    if (y < dy / 4) return NOT_RECOGNIZED;
    if (double_row) {
      bool below = false;
      for (int yy = 3 * dy / 4; yy <= dy - 1 && !below; yy++)
        below = s.C(yy) == 2 && s.C(yy - dy / 32 - 1) == 2;
      if (!below) return NOT_RECOGNIZED;
    }
  }

  const int xr = dx - dx / 8 - 1;
  if (dx > 3 && s.colours(xr, dx - 1, 0, dy / 6, 1) != 1 && s.colours(xr, dx - 1, 0, dy / 2, 1) == 1)
    return NOT_RECOGNIZED;
  if (s.colours(xr, dx - 1, dy / 4, dy / 3, 1) != 1 && s.colours(0, dx / 8, dy / 4, dy / 3, 1) != 1 &&
      s.colours(xr, dx - 1, 0, dy / 8, 1) == 1 && s.colours(0, dx / 8, 0, dy / 8, 1) == 1)
    return NOT_RECOGNIZED;
  if (s.colours(xr, dx - 1, dy / 2, dy - 1, 1) != 1 && s.colours(0, dx / 8, dy / 2, dy - 1, 1) == 1 &&
      s.colours(xr, dx - 1, 0, dy / 3, 1) == 1 && s.colours(0, dx / 8, 0, dy / 3, 1) == 1)
    return NOT_RECOGNIZED;

  for (int y = 1; y < 12 * dy / 16; y++)
    if (s.C(y) != 1 && s.C(y - 1) != 1) return NOT_RECOGNIZED;

  if (dx > 3)
    for (int y = dy / 2; y <= dy - 2; y++)
      if (s.colours(dx / 4, dx - dx / 4 - 1, y, y, 1) != 1) return NOT_RECOGNIZED;

  // Right and left edges seen from below.
  {
    int previous = dx;
    for (int y = dy - 5 * dy / 16 - 1; y >= dy / 5; y--) {
      const int r = s.run(dx - 1, y, dx - 1, paper, LEFT);
      if (r - dx / 16 - 2 >= previous) return NOT_RECOGNIZED;
      if (r < previous) previous = r;
    }
  }
  {
    int previous = 0;
    for (int y = dy - dy / 5 - 1; y >= dy / 5; y--) {
      const int l = s.run(0, y, dx - 1, paper, RIGHT);
      if (l + 2 + dx / 16 < previous) return NOT_RECOGNIZED;
      if (l > previous) previous = l;
    }
  }

  if (s.page_colours(h.x0, h.x1, h.y1 + 1, h.y1 + dy / 3, 1) == 1) return NOT_RECOGNIZED;

  {
    const int a = s.R(dy / 16), b2 = s.R(dy / 2);
    if (a > 3 && b2 > 3) {
      const int c = dx - a / 2 - 1;
      if (s.colours(c, c, 0, dy / 2, 1) == 1) return NOT_RECOGNIZED;
    }
  }

  // Lower fork.
  for (int y = 5 * dy / 8; y <= dy - 1; y++) {
    if (s.C(y) != 2) continue;
    const int a = s.L(y);
    const int b2 = s.run(a, y, dx, ink, RIGHT);
    const int c = s.run(a + b2, y, dx, paper, RIGHT);
    const int m = a + b2 + c / 2;
    if (s.crossings(0, m, 5 * dy / 8, 5 * dy / 8) == 0 && s.crossings(m, m, 5 * dy / 8, y) == 0)
      return NOT_RECOGNIZED;
    break;
  }

  if (dx > 8 && s.L(3 * dy / 4) >= dx / 4 && s.L(7 * dy / 8) <= dx / 8 && s.R(3 * dy / 4) <= dx / 8 &&
      s.R(7 * dy / 8) <= dx / 8)
    return NOT_RECOGNIZED;

  if (2 * T > 5 * maxw && s.L(dy / 4) > dx / 2 && s.colours(0, dx / 8, 0, dy / 4, 1) == 1) return NOT_RECOGNIZED;

  if (s.R(dy / 2) > dx / 2 && s.colours(3 * dx / 4, dx - 1, 3 * dy / 4, dy - 1, 1) == 1) {
    if (s.L(dy - 1) < dx / 8) lower_weight(weight, 99);
    if (5 * dx > 2 * dy) lower_weight(weight, 99);
    if (5 * dx > 3 * dy) lower_weight(weight, 99);
  }

  if (!high && s.colours(dx / 4, dx / 4, 0, dy / 4, 1) == 1 && s.colours(dx / 4, dx / 4, dy / 2, dy - 1, 1) == 0)
    return NOT_RECOGNIZED;

  if (dx > 3 && dy > 3 * dx && s.run(dx / 4, dy - 1, dy, paper, UP) < dy / 4 && s.L(dy - dy / 8 - 1) >= dx / 2 &&
      s.R(dy - dy / 8 - 1) <= dx / 4) {
    lower_weight(weight, 98);
    if (s.R(dy / 2) == 0) return NOT_RECOGNIZED;
  }

  // Top-left flag: a piece that starts below the top and ends above the
  // middle.
  {
    int c = 0;
    while (c < dx / 2 && s.colours(c, c, 0, dy / 4, 1) != 1) c++;
    const int cw = c + dx / 16;
    if (s.colours(c, cw, 0, dy / 16, 1) == 0 && s.colours(c, cw, dy / 4, dy / 2, 1) == 0 &&
        s.colours(c, cw, dy / 16, dy / 4, 1) == 1) {
      const int y = dy / 4;
      const int t = s.run(0, 0, dy, paper, DOWN);
      if (s.L(y - 1) >= s.L(y + 1) && t > 1 && t - s.run(dx / 16 + 1, 0, dy, paper, DOWN) < dx / 16 + 1)
        return NOT_RECOGNIZED;
      if (s.crossings(0, dx / 2, y - 1, y - 1) == 2) return NOT_RECOGNIZED;
    }
  }

  if (dx <= 7 && dy <= 11) {
    const int t = s.run(0, 0, dy, paper, DOWN);
    if (s.run(dx / 2, 1, dy, ink, DOWN) >= dy - 2 && s.L(dy / 2) > 1 && t > 1 && t < dy / 2) return NOT_RECOGNIZED;
  }

  const bool top_solid = s.page_colours(h.x0, h.x1, h.y0, h.y0, 2) != 2;
  const bool bottom_solid = s.page_colours(h.x0, h.x1, h.y1, h.y1, 2) != 2;
  if (s.page_colours(h.x1, h.x1, h.y0, h.y1, 2) != 2 && top_solid && bottom_solid &&
      s.page_colours(h.x0, h.x0 + dx / 4, h.y0 + dy / 16 + 1, h.y1 - dy / 16 - 1, 1) != 1)
    return NOT_RECOGNIZED;

  if (s.L(dy / 2) >= dx / 2 && (s.R(dy / 2) < dx / 2 || s.R(dy / 2) == 0)) lower_weight(weight, 98);

  if (s.page_colours(h.x0, h.x0, h.y0, h.y1, 2) != 2 && top_solid && bottom_solid &&
      s.page_colours(h.x1 - dx / 4, h.x1, h.y0 + dy / 16 + 1, h.y1 - dy / 16 - 1, 1) != 1)
    return NOT_RECOGNIZED;

  // Bows to either side.
  {
    const int m = s.L(dy / 2), n = s.R(dy / 2), e = dx / 8;
    if (s.L(7 * dy / 8) > m + e && s.L(dy / 8) > m + e && s.R(7 * dy / 8) < n - e && s.R(dy / 8) < n - e)
      return NOT_RECOGNIZED;
    if (s.L(7 * dy / 8) < m - e && s.L(dy / 8) < m - e && s.R(7 * dy / 8) > n + e && s.R(dy / 8) > n + e)
      return NOT_RECOGNIZED;
  }

  // Cross bar where the left column first meets ink.
  {
    const int t = s.run(0, 0, dy, paper, DOWN);
    if (dy > 11 && dy / 8 < t && t < dy / 2) {
      const int e = dx / 8;
      auto narrower = [&](int v, int a, int b2) { return v - e > a || v - e > b2; };
      if (narrower(s.R(3 * dy / 16), s.R(t), s.R(t + 1)) && narrower(s.R(dy / 2), s.R(t), s.R(t + 1)) &&
          narrower(s.L(3 * dy / 16), s.L(t), s.L(t + 1)) && narrower(s.L(dy / 2), s.L(t), s.L(t + 1)))
        return NOT_RECOGNIZED;
      if (s.L(t - 1) > 1 && dx <= 5) return NOT_RECOGNIZED;
      if (s.L(dy / 2) > e && s.run(0, t, dx, ink, RIGHT) >= dx - 1 && s.R(dy / 2) > e && s.R(t - 1) > e)
        return NOT_RECOGNIZED;
    }
  }

  if (vertical_detected == 1 && dx > 5 && s.L(1) >= dx / 2 && (s.L(dy - 2) <= dx / 8 || s.L(dy - 1) <= dx / 8) &&
      (s.R(0) <= dx / 8 || s.R(1) <= dx / 8) && s.R(dy - 2) >= dx / 2)
    return NOT_RECOGNIZED;

  if (s.page_colours(h.x0, h.x1, h.y0, h.y1, 2) == 0) lower_weight(weight, 99);

  if (!high) {
    const int limit = 3 * dx / 4;
    if (s.W(dy / 16) > limit || s.W(dy / 16 + 1) > limit || s.W(dy / 16 + 2) > limit) return NOT_RECOGNIZED;
    lower_weight(weight, 80);
  }
  if (low) lower_weight(weight, 80);

  if (weight == 100) weight = 99;
  setac(b, 'l', weight);

  if (s.W(dy / 16 + 2) <= CERTAIN_RUN) return NOT_RECOGNIZED;
  if (s.L(1) <= dx / 8 && s.L(dy / 2) <= dx / 8 && s.L(dy - 2) <= dx / 8) vertical_detected = 1;
  return 'l';
}
