// The quick rule for l: decides whether a tall, thin, single stroke is the
// letter l and with which weight, rejecting strokes that carry a hook, flag,
// cross bar, foot or bow of another character (1 t f I 7 brackets). It
// records l with at most 99 and so leaves the decision to the families.
#include <algorithm>
#include <cstdio>

#include "core/ahead.h"
#include "engine/candidates.h"
#include "engine/families.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace {

// Set once a perfectly straight l was returned; tightens the test for wide
// strokes from then on. Per thread: a helper of the recognition loop starts
// from the main thread's value and notes when the value decided a test.
thread_local int vertical_detected = 0;
thread_local bool latch_decided = false;

// Over this width the top run of a stroke ends the chain with l at once.
constexpr int CERTAIN_RUN = 99;

// The stroke's narrowest and widest first run over the middle half.
struct stroke_width {
  int min, max;
};

stroke_width middle_width(const rule_view& v) {
  const int dx = v.dx, dy = v.dy;
  stroke_width w{dx, 0};
  for (int y = dy / 4; y <= dy - dy / 4 - 1; y++) {
    const int run = v.first_stroke(y);
    if (run > w.max) w.max = run;
    if (run < w.min) w.min = run;
  }
  return w;
}

// A wide flag in the top quarter, or an indent after its widest row, with a
// foot or a tail off the bottom row.
bool flag_over_foot(const rule_view& v, const stroke_width& w) {
  const int dx = v.dx, dy = v.dy;
  int widest = 0, indent = 0;
  for (int y = 0; y < dy / 4; y++) {
    const int gap = v.left_gap(y);
    if (gap > indent) indent = gap;
    const int run = v.first_stroke(y);
    if (run > widest) {
      widest = run;
      indent = 0;
    }
  }
  if (!(widest > 4 * w.min || 3 * indent > 2 * dx)) return false;
  return v.right_gap(dy - 1) > 3 * dx / 8 || v.left_gap(dy - 1) > 3 * dx / 8;
}

// The right edge jumps left in the top quarter, or a doubled row up there
// has no doubled row in the bottom quarter to match.
bool top_right_breaks(const rule_view& v) {
  const int dy = v.dy;
  int previous = v.dx;
  bool double_row = false;
  int y = 1;
  for (; y < dy / 4; y++) {
    const int r = v.right_gap(y);
    if (r > previous + 1) break;
    if (v.row_cross(y) == 2 && v.row_cross(y + dy / 32 + 1) == 2) double_row = true;
    previous = r;
  }
  if (y < dy / 4) return true;
  if (!double_row) return false;
  for (int yy = 3 * dy / 4; yy <= dy - 1; yy++)
    if (v.row_cross(yy) == 2 && v.row_cross(yy - dy / 32 - 1) == 2) return false;
  return true;
}

// Ink in the right eighth only lower down, or in the corners only: a flag,
// hook or bow off the stroke.
bool ink_off_the_edges(const rule_view& v) {
  const int dx = v.dx, dy = v.dy;
  const int xr = dx - dx / 8 - 1;
  if (dx > 3 && v.ink_in(xr, dx - 1, 0, dy / 6) != 1 && v.ink_in(xr, dx - 1, 0, dy / 2) == 1) return true;
  if (v.ink_in(xr, dx - 1, dy / 4, dy / 3) != 1 && v.ink_in(0, dx / 8, dy / 4, dy / 3) != 1 &&
      v.ink_in(xr, dx - 1, 0, dy / 8) == 1 && v.ink_in(0, dx / 8, 0, dy / 8) == 1)
    return true;
  return v.ink_in(xr, dx - 1, dy / 2, dy - 1) != 1 && v.ink_in(0, dx / 8, dy / 2, dy - 1) == 1 &&
         v.ink_in(xr, dx - 1, 0, dy / 3) == 1 && v.ink_in(0, dx / 8, 0, dy / 3) == 1;
}

// Two rows in a row crossed more than once above the lower quarter, or a
// gap in the middle half of a lower row.
bool split_stroke(const rule_view& v) {
  const int dx = v.dx, dy = v.dy;
  for (int y = 1; y < 12 * dy / 16; y++)
    if (v.row_cross(y) != 1 && v.row_cross(y - 1) != 1) return true;
  if (dx > 3)
    for (int y = dy / 2; y <= dy - 2; y++)
      if (v.ink_in(dx / 4, dx - dx / 4 - 1, y, y) != 1) return true;
  return false;
}

// Seen from below, the right or the left edge jumps outwards.
bool edges_jump_going_up(const rule_view& v) {
  const int dx = v.dx, dy = v.dy;
  int previous = dx;
  for (int y = dy - 5 * dy / 16 - 1; y >= dy / 5; y--) {
    const int r = v.paper_run(dx - 1, y, dx - 1, LEFT);
    if (r - dx / 16 - 2 >= previous) return true;
    if (r < previous) previous = r;
  }
  previous = 0;
  for (int y = dy - dy / 5 - 1; y >= dy / 5; y--) {
    const int left_paper = v.paper_run(0, y, dx - 1, RIGHT);
    if (left_paper + 2 + dx / 16 < previous) return true;
    if (left_paper > previous) previous = left_paper;
  }
  return false;
}

// The right side stands back at the top and in the middle, with no ink
// between in the column half way into the top gap.
bool open_right_column(const rule_view& v) {
  const int dx = v.dx, dy = v.dy;
  const int a = v.right_gap(dy / 16), b = v.right_gap(dy / 2);
  if (!(a > 3 && b > 3)) return false;
  const int c = dx - a / 2 - 1;
  return v.ink_in(c, c, 0, dy / 2) == 1;
}

// The first row of the lower three eighths crossed twice: a fork whose two
// branches join above it.
bool lower_fork(const rule_view& v) {
  const int dx = v.dx, dy = v.dy;
  for (int y = 5 * dy / 8; y <= dy - 1; y++) {
    if (v.row_cross(y) != 2) continue;
    const int a = v.left_gap(y);
    const int b = v.run(a, y, dx, ink, RIGHT);
    const int c = v.run(a + b, y, dx, paper, RIGHT);
    const int m = a + b + c / 2;
    return v.cross(0, m, 5 * dy / 8, 5 * dy / 8) == 0 && v.cross(m, m, 5 * dy / 8, y) == 0;
  }
  return false;
}

// A piece that starts below the top and ends above the middle on the left:
// the flag of a 1 or the bar of a t.
bool top_left_flag(const rule_view& v) {
  const int dx = v.dx, dy = v.dy;
  int c = 0;
  while (c < dx / 2 && v.ink_in(c, c, 0, dy / 4) != 1) c++;
  const int cw = c + dx / 16;
  if (!(v.ink_in(c, cw, 0, dy / 16) == 0 && v.ink_in(c, cw, dy / 4, dy / 2) == 0 &&
        v.ink_in(c, cw, dy / 16, dy / 4) == 1))
    return false;
  const int y = dy / 4;
  const int t = v.top_gap(0);
  if (v.left_gap(y - 1) >= v.left_gap(y + 1) && t > 1 && t - v.top_gap(dx / 16 + 1) < dx / 16 + 1) return true;
  return v.cross(0, dx / 2, y - 1, y - 1) == 2;
}

// A solid page column at x with solid top and bottom rows and no ink in the
// columns xa..xb between them: the side of a bracket.
bool bracket_side(const rule_view& v, int x, int xa, int xb) {
  const rule_head& h = v;
  const bool top_solid = !v.page_has_paper(h.x0, h.x1, h.y0, h.y0);
  const bool bottom_solid = !v.page_has_paper(h.x0, h.x1, h.y1, h.y1);
  return !v.page_has_paper(x, x, h.y0, h.y1) && top_solid && bottom_solid &&
         v.page_ink_in(xa, xb, h.y0 + h.dy / 16 + 1, h.y1 - h.dy / 16 - 1) != 1;
}

// A cross bar where the left column first meets ink, below the top and
// above the middle.
bool cross_bar(const rule_view& v) {
  const int dx = v.dx, dy = v.dy;
  const int t = v.top_gap(0);
  if (!(dy > 11 && dy / 8 < t && t < dy / 2)) return false;
  const int e = dx / 8;
  auto narrower = [&](int w, int a, int b) { return w - e > a || w - e > b; };
  if (narrower(v.right_gap(3 * dy / 16), v.right_gap(t), v.right_gap(t + 1)) &&
      narrower(v.right_gap(dy / 2), v.right_gap(t), v.right_gap(t + 1)) &&
      narrower(v.left_gap(3 * dy / 16), v.left_gap(t), v.left_gap(t + 1)) &&
      narrower(v.left_gap(dy / 2), v.left_gap(t), v.left_gap(t + 1)))
    return true;
  if (v.left_gap(t - 1) > 1 && dx <= 5) return true;
  return v.left_gap(dy / 2) > e && v.run(0, t, dx, ink, RIGHT) >= dx - 1 && v.right_gap(dy / 2) > e &&
         v.right_gap(t - 1) > e;
}

// Once a straight l was seen: a wide stroke slanting from the upper right to
// the lower left.
bool slanting_after_straight(const rule_view& v) {
  const int dx = v.dx, dy = v.dy;
  const bool slanting = dx > 5 && v.left_gap(1) >= dx / 2 &&
                        (v.left_gap(dy - 2) <= dx / 8 || v.left_gap(dy - 1) <= dx / 8) &&
                        (v.right_gap(0) <= dx / 8 || v.right_gap(1) <= dx / 8) && v.right_gap(dy - 2) >= dx / 2;
  if (slanting) latch_decided = true;  // the other value of the flag gives the other answer
  return vertical_detected == 1 && slanting;
}

}  // namespace

int ocr1_vertical_detected() { return vertical_detected; }
void ocr1_reset() { vertical_detected = 0; }
void ocr1_start_from(int detected) {
  vertical_detected = detected;
  latch_decided = false;
}
bool ocr1_flag_decided() { return latch_decided; }

charcode ocr1(box* b, pixmap* shape, int cs) {
  rule_view v = read_view(b, shape, cs);
  v.high = flag_high_unlifted(v);  // the quick rule's plain high
  const rule_head& h = v;
  const int dx = h.dx, dy = h.dy;
  int weight = 100;

  if (b->dots > 5) ahead::report("# hmm, Something was going wrong.\n");
  if (!(dy > dx && dy > 6 && b->dots <= 0)) return NOT_RECOGNIZED;
  if (!(v.row_cross(dy / 2) == 1 && v.row_cross(dy / 4) == 1)) return NOT_RECOGNIZED;

  const stroke_width w = middle_width(v);
  if (w.max > 2 * w.min) return NOT_RECOGNIZED;

  if (h.m3 != 0 && dy <= h.m3 - h.m2) weight = 94;
  if (h.m2 - h.m1 > 1 && h.y0 >= h.m2) lower_weight(weight, 94);

  if (flag_over_foot(v, w)) return NOT_RECOGNIZED;

  // Serifs at both ends.
  const int top_run = std::max(v.first_stroke(0), v.first_stroke(1));
  const int bottom_run = std::max(v.first_stroke(dy - 1), v.first_stroke(dy - 2));
  if (top_run > w.max + dx / 8 + 1 && bottom_run > w.max + dx / 8 + 1) return NOT_RECOGNIZED;

  if (top_right_breaks(v)) return NOT_RECOGNIZED;
  if (ink_off_the_edges(v)) return NOT_RECOGNIZED;
  if (split_stroke(v)) return NOT_RECOGNIZED;
  if (edges_jump_going_up(v)) return NOT_RECOGNIZED;
  if (v.page_ink_in(h.x0, h.x1, h.y1 + 1, h.y1 + dy / 3) == 1) return NOT_RECOGNIZED;  // ink under the box
  if (open_right_column(v)) return NOT_RECOGNIZED;
  if (lower_fork(v)) return NOT_RECOGNIZED;

  if (dx > 8 && v.left_gap(3 * dy / 4) >= dx / 4 && v.left_gap(7 * dy / 8) <= dx / 8 &&
      v.right_gap(3 * dy / 4) <= dx / 8 && v.right_gap(7 * dy / 8) <= dx / 8)
    return NOT_RECOGNIZED;
  if (2 * top_run > 5 * w.max && v.left_gap(dy / 4) > dx / 2 && v.ink_in(0, dx / 8, 0, dy / 4) == 1)
    return NOT_RECOGNIZED;

  if (v.right_gap(dy / 2) > dx / 2 && v.ink_in(3 * dx / 4, dx - 1, 3 * dy / 4, dy - 1) == 1) {
    if (v.left_gap(dy - 1) < dx / 8) lower_weight(weight, 99);
    if (5 * dx > 2 * dy) lower_weight(weight, 99);
    if (5 * dx > 3 * dy) lower_weight(weight, 99);
  }

  if (!v.high && v.ink_in(dx / 4, dx / 4, 0, dy / 4) == 1 && v.ink_in(dx / 4, dx / 4, dy / 2, dy - 1) == 0)
    return NOT_RECOGNIZED;

  if (dx > 3 && dy > 3 * dx && v.bottom_gap(dx / 4) < dy / 4 && v.left_gap(dy - dy / 8 - 1) >= dx / 2 &&
      v.right_gap(dy - dy / 8 - 1) <= dx / 4) {
    lower_weight(weight, 98);
    if (v.right_gap(dy / 2) == 0) return NOT_RECOGNIZED;
  }

  if (top_left_flag(v)) return NOT_RECOGNIZED;

  if (dx <= 7 && dy <= 11) {
    const int t = v.top_gap(0);
    if (v.run(dx / 2, 1, dy, ink, DOWN) >= dy - 2 && v.left_gap(dy / 2) > 1 && t > 1 && t < dy / 2)
      return NOT_RECOGNIZED;
  }

  if (bracket_side(v, h.x1, h.x0, h.x0 + dx / 4)) return NOT_RECOGNIZED;
  if (v.left_gap(dy / 2) >= dx / 2 && (v.right_gap(dy / 2) < dx / 2 || v.right_gap(dy / 2) == 0))
    lower_weight(weight, 98);
  if (bracket_side(v, h.x0, h.x1 - dx / 4, h.x1)) return NOT_RECOGNIZED;

  if (bowed(v)) return NOT_RECOGNIZED;
  if (cross_bar(v)) return NOT_RECOGNIZED;
  if (slanting_after_straight(v)) return NOT_RECOGNIZED;

  if (!v.page_has_paper(h.x0, h.x1, h.y0, h.y1)) lower_weight(weight, 99);

  if (!v.high) {
    const int limit = 3 * dx / 4;
    if (v.first_stroke(dy / 16) > limit || v.first_stroke(dy / 16 + 1) > limit || v.first_stroke(dy / 16 + 2) > limit)
      return NOT_RECOGNIZED;
    lower_weight(weight, 80);
  }
  if (v.low) lower_weight(weight, 80);

  if (weight == 100) weight = 99;
  setac(b, 'l', weight);

  if (v.first_stroke(dy / 16 + 2) <= CERTAIN_RUN) return NOT_RECOGNIZED;
  if (v.left_gap(1) <= dx / 8 && v.left_gap(dy / 2) <= dx / 8 && v.left_gap(dy - 2) <= dx / 8) vertical_detected = 1;
  return 'l';
}
