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


}  // namespace

int ocr1_vertical_detected() { return vertical_detected; }
// The flag outlives the box, so without this call a straight l returned earlier still tightens the
// slant test for later boxes.
void ocr1_reset() { vertical_detected = 0; }

charcode ocr1(box* b, pixmap* shape, int cs) {
  rule_view v = read_view(b, shape, cs);
  // Must come before high is copied below. h refers to the same object, so it sees the new value
  // too.
  v.high = flag_high_unlifted(v);  // the quick rule's plain high
  const rule_head& h = v;
  const int dx = h.dx, dy = h.dy;
  const int high = v.high, low = v.low;
  int weight = 100;

  if (b->dots > 5) std::fprintf(stderr, "# hmm, Something was going wrong.\n");
  if (!(dy > dx && dy > 6 && b->dots <= 0)) return NOT_RECOGNIZED;
  if (!(v.row_cross(dy / 2) == 1 && v.row_cross(dy / 4) == 1)) return NOT_RECOGNIZED;

  // Stroke width over the middle half.
  int maxw = 0, minw = dx;
  // With dy = 20 this covers rows 5 to 14, which keeps serifs and feet out of the width. A
  // narrowest row of 3 then allows a widest of 6, and 7 rejects.
  for (int y = dy / 4; y <= dy - dy / 4 - 1; y++) {
    const int w = v.first_stroke(y);
    if (w > maxw) maxw = w;
    if (w < minw) minw = w;
  }
  if (maxw > 2 * minw) return NOT_RECOGNIZED;

  // 94 lies under the over-95 limit in final_choice, so an l this short is not chosen on its
  // weight alone. A zero m3 skips the test.
  if (h.m3 != 0 && dy <= h.m3 - h.m2) weight = 94;
  if (h.m2 - h.m1 > 1 && h.y0 >= h.m2) lower_weight(weight, 94);

  // Top quarter: a wide flag, or an indent after the widest row.
  int widest = 0, indent = 0;
  // A new widest row clears the indent, its own gap included, so indent ends as the largest left
  // gap below that row.
  for (int y = 0; y < dy / 4; y++) {
    const int l = v.left_gap(y);
    if (l > indent) indent = l;
    const int w = v.first_stroke(y);
    if (w > widest) {
      widest = w;
      indent = 0;
    }
  }
  if (widest > 4 * minw || 3 * indent > 2 * dx) {
    // A flag or indent alone does not reject. The bottom row must also stay clear of one edge, by
    // more than 4 pixels at dx = 12.
    if (v.right_gap(dy - 1) > 3 * dx / 8 || v.left_gap(dy - 1) > 3 * dx / 8) return NOT_RECOGNIZED;
  }

  // Serifs at both ends.
  const int T = std::max(v.first_stroke(0), v.first_stroke(1));
  const int B = std::max(v.first_stroke(dy - 1), v.first_stroke(dy - 2));
  // Both ends must be wide, so a stroke with a serif at one end passes. With maxw 4 and dx 16 the
  // limit is 7, and 8 at both ends rejects.
  if (T > maxw + dx / 8 + 1 && B > maxw + dx / 8 + 1) return NOT_RECOGNIZED;

  // Top right: the right edge must not jump left in the top quarter.
  {
    // Starting at dx lets the first row pass. A right gap that grows by more than one pixel leaves
    // the loop early, and the check on y after it turns that into a rejection.
    int previous = dx;
    bool double_row = false;
    int y = 1;
    for (; y < dy / 4; y++) {
      const int r = v.right_gap(y);
      if (r > previous + 1) break;
      if (v.row_cross(y) == 2 && v.row_cross(y + dy / 32 + 1) == 2) double_row = true;
      previous = r;
    }
    if (y < dy / 4) return NOT_RECOGNIZED;
    if (double_row) {
      bool below = false;
      for (int yy = 3 * dy / 4; yy <= dy - 1 && !below; yy++)
        below = v.row_cross(yy) == 2 && v.row_cross(yy - dy / 32 - 1) == 2;
      if (!below) return NOT_RECOGNIZED;
    }
  }

  // The right strip is an eighth of the width plus one column: columns 13 to 15 when dx is 16.
  const int xr = dx - dx / 8 - 1;
  if (dx > 3 && v.ink_in(xr, dx - 1, 0, dy / 6) != 1 && v.ink_in(xr, dx - 1, 0, dy / 2) == 1)
    return NOT_RECOGNIZED;
  if (v.ink_in(xr, dx - 1, dy / 4, dy / 3) != 1 && v.ink_in(0, dx / 8, dy / 4, dy / 3) != 1 &&
      v.ink_in(xr, dx - 1, 0, dy / 8) == 1 && v.ink_in(0, dx / 8, 0, dy / 8) == 1)
    return NOT_RECOGNIZED;
  if (v.ink_in(xr, dx - 1, dy / 2, dy - 1) != 1 && v.ink_in(0, dx / 8, dy / 2, dy - 1) == 1 &&
      v.ink_in(xr, dx - 1, 0, dy / 3) == 1 && v.ink_in(0, dx / 8, 0, dy / 3) == 1)
    return NOT_RECOGNIZED;

  // A single row with a break or a second stroke is tolerated; two such rows together reject.
  for (int y = 1; y < 12 * dy / 16; y++)
    if (v.row_cross(y) != 1 && v.row_cross(y - 1) != 1) return NOT_RECOGNIZED;

  if (dx > 3)
    for (int y = dy / 2; y <= dy - 2; y++)
      if (v.ink_in(dx / 4, dx - dx / 4 - 1, y, y) != 1) return NOT_RECOGNIZED;

  // Right and left edges seen from below.
  {
    // Going up, previous holds the smallest right gap so far. At dx = 16 a smallest gap of 2
    // allows 4 but not 5.
    int previous = dx;
    for (int y = dy - 5 * dy / 16 - 1; y >= dy / 5; y--) {
      const int r = v.run(dx - 1, y, dx - 1, paper, LEFT);
      if (r - dx / 16 - 2 >= previous) return NOT_RECOGNIZED;
      if (r < previous) previous = r;
    }
  }
  {
    // Here previous holds the largest left gap, and an edge that jumps back out to the left
    // rejects. At dx = 16 a largest gap of 6 allows 3 but not 2.
    int previous = 0;
    for (int y = dy - dy / 5 - 1; y >= dy / 5; y--) {
      const int l = v.run(0, y, dx - 1, paper, RIGHT);
      if (l + 2 + dx / 16 < previous) return NOT_RECOGNIZED;
      if (l > previous) previous = l;
    }
  }

  if (v.page_ink_in(h.x0, h.x1, h.y1 + 1, h.y1 + dy / 3) == 1) return NOT_RECOGNIZED;

  {
    const int a = v.right_gap(dy / 16), b2 = v.right_gap(dy / 2);
    if (a > 3 && b2 > 3) {
      // This is about the middle of the paper at the top right: dx 20 and a 8 give column 15. Ink
      // there in the upper half means a part juts into that gap.
      const int c = dx - a / 2 - 1;
      if (v.ink_in(c, c, 0, dy / 2) == 1) return NOT_RECOGNIZED;
    }
  }

  // Lower fork.
  for (int y = 5 * dy / 8; y <= dy - 1; y++) {
    if (v.row_cross(y) != 2) continue;
    const int a = v.left_gap(y);
    const int b2 = v.run(a, y, dx, ink, RIGHT);
    const int c = v.run(a + b2, y, dx, paper, RIGHT);
    // The middle of the paper between the two strokes: a 2, b2 3 and c 4 give column 7. The box is
    // rejected if that paper is open upwards and then to the left edge.
    const int m = a + b2 + c / 2;
    if (v.cross(0, m, 5 * dy / 8, 5 * dy / 8) == 0 && v.cross(m, m, 5 * dy / 8, y) == 0)
      return NOT_RECOGNIZED;
    break;
  }

  if (dx > 8 && v.left_gap(3 * dy / 4) >= dx / 4 && v.left_gap(7 * dy / 8) <= dx / 8 && v.right_gap(3 * dy / 4) <= dx / 8 &&
      v.right_gap(7 * dy / 8) <= dx / 8)
    return NOT_RECOGNIZED;

  if (2 * T > 5 * maxw && v.left_gap(dy / 4) > dx / 2 && v.ink_in(0, dx / 8, 0, dy / 4) == 1) return NOT_RECOGNIZED;

  if (v.right_gap(dy / 2) > dx / 2 && v.ink_in(3 * dx / 4, dx - 1, 3 * dy / 4, dy - 1) == 1) {
    if (v.left_gap(dy - 1) < dx / 8) lower_weight(weight, 99);
    if (5 * dx > 2 * dy) lower_weight(weight, 99);
    if (5 * dx > 3 * dy) lower_weight(weight, 99);
  }

  if (!high && v.ink_in(dx / 4, dx / 4, 0, dy / 4) == 1 && v.ink_in(dx / 4, dx / 4, dy / 2, dy - 1) == 0)
    return NOT_RECOGNIZED;

  if (dx > 3 && dy > 3 * dx && v.bottom_gap(dx / 4) < dy / 4 && v.left_gap(dy - dy / 8 - 1) >= dx / 2 &&
      v.right_gap(dy - dy / 8 - 1) <= dx / 4) {
    lower_weight(weight, 98);
    if (v.right_gap(dy / 2) == 0) return NOT_RECOGNIZED;
  }

  // Top-left flag: a piece that starts below the top and ends above the
  // middle.
  {
    // Finds the first column with ink in the top quarter, stopping at dx / 2 when the left half
    // has none.
    int c = 0;
    while (c < dx / 2 && v.ink_in(c, c, 0, dy / 4) != 1) c++;
    const int cw = c + dx / 16;
    if (v.ink_in(c, cw, 0, dy / 16) == 0 && v.ink_in(c, cw, dy / 4, dy / 2) == 0 &&
        v.ink_in(c, cw, dy / 16, dy / 4) == 1) {
      const int y = dy / 4;
      const int t = v.top_gap(0);
      if (v.left_gap(y - 1) >= v.left_gap(y + 1) && t > 1 && t - v.top_gap(dx / 16 + 1) < dx / 16 + 1)
        return NOT_RECOGNIZED;
      if (v.cross(0, dx / 2, y - 1, y - 1) == 2) return NOT_RECOGNIZED;
    }
  }

  if (dx <= 7 && dy <= 11) {
    // The flag of a small figure: with dy = 11 the first column must meet ink at row 2, 3 or 4,
    // beside a middle column that is solid from row 1.
    const int t = v.top_gap(0);
    if (v.run(dx / 2, 1, dy, ink, DOWN) >= dy - 2 && v.left_gap(dy / 2) > 1 && t > 1 && t < dy / 2) return NOT_RECOGNIZED;
  }

  const bool top_solid = !v.page_has_paper(h.x0, h.x1, h.y0, h.y0);
  const bool bottom_solid = !v.page_has_paper(h.x0, h.x1, h.y1, h.y1);
  if (!v.page_has_paper(h.x1, h.x1, h.y0, h.y1) && top_solid && bottom_solid &&
      v.page_ink_in(h.x0, h.x0 + dx / 4, h.y0 + dy / 16 + 1, h.y1 - dy / 16 - 1) != 1)
    return NOT_RECOGNIZED;

  if (v.left_gap(dy / 2) >= dx / 2 && (v.right_gap(dy / 2) < dx / 2 || v.right_gap(dy / 2) == 0)) lower_weight(weight, 98);

  if (!v.page_has_paper(h.x0, h.x0, h.y0, h.y1) && top_solid && bottom_solid &&
      v.page_ink_in(h.x1 - dx / 4, h.x1, h.y0 + dy / 16 + 1, h.y1 - dy / 16 - 1) != 1)
    return NOT_RECOGNIZED;

  // Bows to either side.
  {
    // Both ends must lie to the same side of the middle, by more than e at each edge. A slanted
    // stroke moves its ends in opposite directions and so passes.
    const int m = v.left_gap(dy / 2), n = v.right_gap(dy / 2), e = dx / 8;
    if (v.left_gap(7 * dy / 8) > m + e && v.left_gap(dy / 8) > m + e && v.right_gap(7 * dy / 8) < n - e && v.right_gap(dy / 8) < n - e)
      return NOT_RECOGNIZED;
    if (v.left_gap(7 * dy / 8) < m - e && v.left_gap(dy / 8) < m - e && v.right_gap(7 * dy / 8) > n + e && v.right_gap(dy / 8) > n + e)
      return NOT_RECOGNIZED;
  }

  // Cross bar where the left column first meets ink.
  {
    const int t = v.top_gap(0);
    if (dy > 11 && dy / 8 < t && t < dy / 2) {
      const int e = dx / 8;
      // Inside the lambda v is a gap width, not the box view. Exceeding either of the two bar rows
      // is enough, so a bar ragged in one row still counts.
      auto narrower = [&](int v, int a, int b2) { return v - e > a || v - e > b2; };
      if (narrower(v.right_gap(3 * dy / 16), v.right_gap(t), v.right_gap(t + 1)) && narrower(v.right_gap(dy / 2), v.right_gap(t), v.right_gap(t + 1)) &&
          narrower(v.left_gap(3 * dy / 16), v.left_gap(t), v.left_gap(t + 1)) && narrower(v.left_gap(dy / 2), v.left_gap(t), v.left_gap(t + 1)))
        return NOT_RECOGNIZED;
      if (v.left_gap(t - 1) > 1 && dx <= 5) return NOT_RECOGNIZED;
      if (v.left_gap(dy / 2) > e && v.run(0, t, dx, ink, RIGHT) >= dx - 1 && v.right_gap(dy / 2) > e && v.right_gap(t - 1) > e)
        return NOT_RECOGNIZED;
    }
  }

  // A leaning stroke is refused here only after a straight l was returned, so the same shape can
  // get a different answer depending on the boxes before it.
  if (vertical_detected == 1 && dx > 5 && v.left_gap(1) >= dx / 2 && (v.left_gap(dy - 2) <= dx / 8 || v.left_gap(dy - 1) <= dx / 8) &&
      (v.right_gap(0) <= dx / 8 || v.right_gap(1) <= dx / 8) && v.right_gap(dy - 2) >= dx / 2)
    return NOT_RECOGNIZED;

  if (!v.page_has_paper(h.x0, h.x1, h.y0, h.y1)) lower_weight(weight, 99);

  if (!high) {
    // At dx = 12 the limit is 9, and a first stroke of 10 in one of the three rows rejects.
    const int limit = 3 * dx / 4;
    if (v.first_stroke(dy / 16) > limit || v.first_stroke(dy / 16 + 1) > limit || v.first_stroke(dy / 16 + 2) > limit) return NOT_RECOGNIZED;
    lower_weight(weight, 80);
  }
  if (low) lower_weight(weight, 80);

  if (weight == 100) weight = 99;
  // Recorded before the width test below, so l remains a candidate when NOT_RECOGNIZED is returned
  // and the families go on.
  setac(b, 'l', weight);

  // A run of 100 returns l past the families and final_choice. Narrower strokes leave here, so
  // they never set vertical_detected.
  if (v.first_stroke(dy / 16 + 2) <= CERTAIN_RUN) return NOT_RECOGNIZED;
  if (v.left_gap(1) <= dx / 8 && v.left_gap(dy / 2) <= dx / 8 && v.left_gap(dy - 2) <= dx / 8) vertical_detected = 1;
  return 'l';
}
