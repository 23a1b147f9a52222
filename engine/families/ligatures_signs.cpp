// Rule family ocr0px: reads the ligature ff (0xFB00), ae and AE (0xE6,
// 0xC6), O and o with stroke (0xD8, 0xF8), the cent sign (0xA2), the euro
// sign (0x20AC), C and c with cedilla (0xC7, 0xE7), #, the bullet (0x2022),
// |, % and the capital Omega (0x3A9). Every sign accepted is recorded and
// the following rules still run; only a sure % ends the family early, and
// only Omega sets the family's result.
#include <algorithm>
#include <cstdlib>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace {

constexpr charcode LIGATURE_FF = 0xFB00;
constexpr charcode SMALL_AE = 0xE6;
constexpr charcode CAPITAL_AE = 0xC6;
constexpr charcode CAPITAL_O_STROKE = 0xD8;
constexpr charcode SMALL_O_STROKE = 0xF8;
constexpr charcode CENT = 0xA2;
constexpr charcode EURO = 0x20AC;
constexpr charcode CAPITAL_C_CEDILLA = 0xC7;
constexpr charcode SMALL_C_CEDILLA = 0xE7;
constexpr charcode BULLET = 0x2022;
constexpr charcode OMEGA = 0x3A9;

// The rules read the box through the shared view (rules.h) and return
// their sign's verdict (a weight may be lowered down to 0 and is still
// recorded); the family records it.
using view = rule_view;

// The ligature ff: two stems joined by one crossbar, the arc of the second
// f on top at the right, a foot at the bottom left, no hole below the top.
verdict ligature_ff(const view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;

  if (!(v.row_cross(dy / 4) == 2 || v.row_cross(dy * 3 / 16) == 2)) return reject;
  if (!(v.row_cross(dy * 3 / 4) == 2 || v.row_cross(dy * 3 / 4 + 1) == 2)) return reject;
  if (v.left_gap(dy / 8) + v.right_gap(dy / 8) > dx / 2) return reject;
  for (int y = y0 + dy / 10; y < y1 - dy / 10; y++)
    if (v.page_left_gap(y) + v.page_right_gap(y) > dx * 10 / 16) return reject;

  // The gap between the stems at the bottom, followed up and, where it
  // ends, to the right and up again.
  bool gap = false;
  for (int x = dx / 4; x < dx / 2 && !gap; x++) {
    const int t = v.paper_run(x, dy - 1, dy, UP);
    if (t > dy * 3 / 8) gap = true;
    if (gap || 10 * t <= dy) continue;
    const int u = v.paper_run(x, dy - t, dx, RIGHT);
    gap = u > 1 && t + v.paper_run(x + u - 1, dy - t, dy, UP) > dy * 3 / 8;
  }
  if (!gap) return reject;

  const int yf = y1 - dy / 8;
  const int sb = v.page_left_gap(yf) + v.page_right_gap(yf);
  for (int y = dy / 4; y < dy - dy / 4 - 1; y++)
    if (v.left_gap(y) + v.right_gap(y) - sb > dx / 5) return reject;

  // The crossbar: the longest ink run met first from the left.
  int w = 0, yw = y0 + dy / 4;
  for (int y = y0 + dy / 4; y < y1 - dy / 3; y++) {
    const int run = v.page_ink_run(x0 + v.page_left_gap(y), y, dx, RIGHT);
    if (run > w) w = run, yw = y;
  }
  if (w <= dx / 2) return reject;
  const int r = yw - y0;
  if (!(v.row_cross(r) == 1 || v.row_cross(r + 1) == 1)) return reject;
  for (int y = r; y < dy - dy / 4; y++)
    if (v.row_cross(y) > 2 && v.row_cross(y + 1) > 2) return reject;

  for (int x = x0 + dx / 2; x <= x1 - dx / 4; x++)
    if (v.page_ink_in(x, x, y0, y0 + dy / 4) != 1) return reject;
  bool foot_gap = false, one_stroke = false;
  for (int x = x0 + dx / 4; x <= x1 - dx / 4; x++) {
    foot_gap = foot_gap || v.page_ink_in(x, x, y1 - dy / 4, y1) == 0;
    one_stroke = one_stroke || v.page_cross(x, x, y0 + dy / 8, y1 - dy / 8) == 1;
  }
  if (!foot_gap || !one_stroke) return reject;
  bool two_on_top = false, two_below = false;
  for (int y = y0; y <= y0 + dy / 4; y++) two_on_top = two_on_top || v.page_row_cross(y) == 2;
  for (int y = y1 - dy / 4; y <= y1; y++) two_below = two_below || v.page_row_cross(y) == 2;
  if (!two_on_top || !two_below) return reject;
  if (v.page_ink_in(x1 - dx / 8, x1, y0, y0 + dy / 8) != 1) return reject;
  if (v.page_ink_in(x0, x0 + dx / 8, y1 - dy / 8, y1) != 1) return reject;

  if (!straight_right_side(v)) return reject;

  if (!(v.page_holes(x0, x1, y0 + dy / 4, y1) == 0)) return reject;
  return {LIGATURE_FF, 98};
}

// The letter ae: the bowl of an a on the left, the eye of an e on the right.
verdict small_ae(const view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;
  const int y316 = dy * 3 / 16;

  if (!(v.cross(dx / 4, dx - 1, y316, y316) == 2 || v.cross(dx - dx / 4 - 1, dx - 1, y316, y316) == 1)) return reject;
  if (v.row_cross(dy * 3 / 4) <= 1) return reject;
  if (v.cross(0, dx - 1, 0, dy - 1) <= 2 || v.cross(dx - 1, 0, 0, dy - 1) <= 2) return reject;
  if (!(v.row_cross(dy / 16) > 1 || v.row_cross(dy / 16 + 1) > 1)) return reject;
  if (v.row_cross(dy - dy / 16 - 1) <= 1) return reject;

  int ml = 0, mr = 0, mi = 0;
  for (int y = dy / 4; y < dy * 3 / 4; y++) {
    ml = std::max(ml, v.left_gap(y));
    mr = std::max(mr, v.right_gap(y));
    mi = std::max(mi, v.last_stroke(y));
  }
  if (ml < dx / 4 || ml > dx * 3 / 4) return reject;
  if (mr < dx / 4 || mr > dx * 3 / 4) return reject;
  if (mi < dx / 4) return reject;

  if (v.page_holes(x0, x0 + dx * 3 / 4, y0 + dy / 4, y1) != 1) return reject;
  if (!(v.page_holes(x0 + dx / 2 - 1, x1, y0, y1 - dy / 4) == 1)) return reject;
  return {SMALL_AE, 98};
}

// The letter AE: the slanted stroke of an A on the left, the bars of an E
// on the right, one hole in the A part.
verdict capital_ae(const view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;

  if (v.row_cross(dy * 3 / 16) <= 1 || v.row_cross(dy * 3 / 4) <= 1) return reject;
  if (v.cross(0, dx - 1, 0, dy - 1) <= 2) return reject;
  if (!(v.row_cross(dy / 16) == 1 || v.row_cross(dy / 32) == 1 || v.row_cross(0) == 1)) return reject;

  // The top bar of the E part.
  const int e = std::min(v.right_gap(0), v.right_gap(1));
  if (e > dx / 8) return reject;
  const int f = std::max(v.ink_run(dx - e - 1, 0, dx, LEFT), v.ink_run(dx - e - 1, 1, dx, LEFT));
  if (f < dx / 4) return reject;

  // The left edge moves no further right going down; both sides carry a
  // stroke of a quarter width somewhere.
  int before = dx, wl = 0, wr = 0;
  for (int y = dy / 4; y < dy * 3 / 4; y++) {
    const int a = v.left_gap(y);
    if (a > before) return reject;
    before = a;
    wl = std::max(wl, v.ink_run(a, y, dx, RIGHT));
    wr = std::max(wr, v.last_stroke(y));
  }
  if (wl < dx / 4 - 1 || wr < dx / 4 - 1) return reject;

  // The top and bottom bars.
  int wt = 0, wb = 0;
  for (int k = 0; k < dy / 8; k++) {
    wt = std::max(wt, v.last_stroke(k));
    wb = std::max(wb, v.last_stroke(dy - 1 - k));
  }
  if (wt <= dx / 4 || wb <= dx / 4) return reject;

  // The middle bar of the E part: a column of three strokes, one in the
  // top quarter and one in the bottom quarter, free of ink to its right.
  const int xr = dx - dx / 8 - 1;
  bool middle = false;
  for (int x = xr; x > dx / 2 && !middle; x--)
    middle = v.column_cross(x) == 3 && v.cross(x, x, 0, dy / 4) == 1 &&
             v.cross(x - 1, xr, dy * 3 / 4, dy * 3 / 4) == 0 && v.cross(x, x, dy * 3 / 4, dy - 1) == 1;
  if (!middle) return reject;

  if (v.page_holes(x0, x0 + dx * 3 / 4, y0, y1 - dy / 4) != 1) return reject;
  if (!(v.page_holes(x0, x1, y0, y1) == 1)) return reject;
  return {CAPITAL_AE, 98};
}

// Few crossings along the edges of a ring cut by a slash: at most two on
// the top and the bottom row (also on their outer three quarters) and on
// the left column (also below its top quarter), at most right_limit on the
// right column (also above its bottom quarter).
bool few_edge_crossings(const view& v, int right_limit) {
  const int dx = v.dx, dy = v.dy;
  if (v.row_cross(0) > 2 || v.cross(dx / 4, dx - 1, 0, 0) > 2) return false;
  if (v.row_cross(dy - 1) > 2 || v.cross(0, dx * 3 / 4, dy - 1, dy - 1) > 2) return false;
  if (v.column_cross(0) > 2 || v.column_cross(dx - 1) > right_limit) return false;
  return !(v.cross(0, 0, dy / 4, dy - 1) > 2 || v.cross(dx - 1, dx - 1, 0, dy * 3 / 4) > right_limit);
}

// The ends of a slash from the top right to the bottom left: the column
// before the top row's last ink run, and the bottom row's left gap. Found
// when the top row's right gap and the bottom row's left gap are at most
// gap_limit and the top run ends within end_limit of the right edge.
struct slash_ends {
  bool found;
  int top, bottom;
};

slash_ends find_slash_ends(const view& v, int gap_limit, int end_limit) {
  const int dx = v.dx, dy = v.dy;
  const int a = v.right_gap(0);
  if (a > gap_limit) return {false, 0, 0};
  const int b = a + v.ink_run(dx - a - 1, 0, dx, LEFT);
  if (b > end_limit) return {false, 0, 0};
  const int c = v.left_gap(dy - 1);
  if (c > gap_limit) return {false, 0, 0};
  return {true, dx - b - 1, c};
}

// O with stroke: a ring cut by a stroke from the top right corner to the
// bottom left corner, two holes.
verdict o_stroke(const view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;
  const int mid = dy / 2;

  if (v.row_cross(mid) != 3 || v.column_cross(dx / 2) != 3) return reject;
  if (v.right_gap(dy * 3 / 8) > dx / 8) return reject;
  if (v.left_gap(dy * 5 / 8) > dx / 8) return reject;
  if (!few_edge_crossings(v, 2)) return reject;
  const slash_ends e = find_slash_ends(v, dx / 8, dx / 3);
  if (!e.found) return reject;
  const int xs = e.top, c = e.bottom;

  // Ink close right of the line between the ends on every inner row.
  for (int y = 1; y < dy - 1; y++) {
    const int x = std::max(0, xs + (c - xs) * y / dy - dx / 8);
    if (v.paper_run(x, y, dx, RIGHT) > dx * 3 / 16) return reject;
  }

  if (v.cross(0, dx / 4, mid, mid) != 1) return reject;
  if (v.cross(dx - dx / 4 - 1, dx - 1, mid, mid) != 1) return reject;
  if (v.cross(dx / 4, dx - dx / 4 - 1, mid, mid) != 1) return reject;
  if (!(v.page_holes(x0, x1, y0, y1) == 2)) return reject;
  return {v.high && 2 * v.y0 < v.m1 + v.m2 ? CAPITAL_O_STROKE : SMALL_O_STROKE, 99};
}

// The cent sign: a c open on the right, cut by a stroke from the top right
// to the bottom left. Its verdict; rows where the stroke lies off the
// expected line lower it.
verdict cent(const view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;
  const int mid = dy / 2;
  int weight = 98;

  if (v.row_cross(mid) != 2 || v.cross(0, dx - dx / 4 - 1, mid, mid) != 2) return reject;
  if (v.column_cross(dx / 2) != 3) return reject;
  if (!few_edge_crossings(v, 3)) return reject;
  const slash_ends e = find_slash_ends(v, dx / 4, dx / 4);
  if (!e.found) return reject;
  const int xs = e.top, c = e.bottom;

  const int shift = dx / 16 + 1;
  for (int y = 0; y < dy; y++) {
    int x = xs + (c - xs) * y / dy;
    if (x > shift) x -= shift;
    const int t = v.paper_run(x, y, dx, RIGHT);
    if (t > (dx + 4) / 8) lower_weight(weight, 96);
    if (t > (dx + 2) / 4) return reject;
  }

  if (v.cross(0, dx / 4, mid, mid) != 1) return reject;
  if (v.cross(dx - dx / 4 - 1, dx - 1, mid, mid) != 0) return reject;
  if (v.cross(dx / 4, dx - dx / 4 - 1, mid, mid) != 1) return reject;
  if (v.page_holes(x0, x1, y0, y1) != 1) return reject;
  return {CENT, weight};
}

// The euro sign: a C with two bars, open on the right, no hole.
verdict euro(const view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;

  if (v.column_cross(dx / 2) != 4) return reject;
  if (v.row_cross(0) != 1 || v.row_cross(dy - 1) != 1 || v.row_cross(dy / 2) != 1) return reject;

  int w = 0;
  bool open = false;
  for (int y = dy / 4; y < dy - dy / 4 - 1; y++) {
    const int a = v.left_gap(y);
    if (a > dx / 4) return reject;
    w = std::max(w, v.ink_run(a, y, dx, RIGHT));
    open = open || v.right_gap(y) > dx / 2;
  }
  if (w < dx / 2 || !open) return reject;
  if (!(v.page_holes(x0, x1, y0, y1) == 0)) return reject;
  return {EURO, 98};
}

// C with cedilla (run only for a box reaching below the base line): a C
// touching its left edge, open on the right, a tail under the middle.
verdict c_cedilla(const view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;

  if (v.row_cross(dy * 3 / 16) > 2) return reject;
  if (v.cross(0, dx - 1, 0, dy - 1) <= 1) return reject;
  if (v.row_cross(dy / 16) > 2) return reject;

  int nearest = dx;
  for (int y = dy / 4; y < dy * 3 / 4; y++) nearest = std::min(nearest, v.left_gap(y));
  if (nearest > 0) return reject;
  int widest = 0;
  for (int y = dy / 4; y < dy * 5 / 8; y++) widest = std::max(widest, v.right_gap(y));
  if (widest < dx / 2) return reject;

  // Down the middle column: a thin top stroke, then a long opening.
  const int a = v.paper_run(dx / 2, 0, dy, DOWN);
  const int b = v.ink_run(dx / 2, a, dy, DOWN);
  if (a + b > dy / 4) return reject;
  if (v.paper_run(dx / 2, a + b, dy, DOWN) < dy / 2) return reject;

  const int yc = dy - dy / 8 - 1;
  const int r = v.right_gap(yc);
  if (r < dx / 4 || 4 * r > 3 * dx) return reject;
  if (v.paper_run(dx - r / 2 - 1, yc, dy, UP) > dy / 2) return reject;
  if (!(v.page_holes(x0, x1, y0, y1) == 0)) return reject;
  return {v.high ? CAPITAL_C_CEDILLA : SMALL_C_CEDILLA, 98};
}

// The number sign: two strokes on the rows, a full bar in the upper half,
// one hole. Its verdict.
verdict number_sign(const view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;
  const int mid = dy / 2;

  if (v.row_cross(dy / 8) != 2 || v.row_cross(dy - dy / 8 - 1) != 2 || v.row_cross(mid) != 2) return reject;
  if (v.cross(0, dx / 2, mid, mid) != 1) return reject;
  if (v.left_gap(dy / 8) < dx / 8) return reject;
  const int a = v.left_gap(mid);
  if (a < dx / 8 || a >= dx / 2) return reject;
  const int b = v.right_gap(mid);
  if (b < dx / 8 || b >= dx / 2) return reject;
  if (v.right_gap(dy - 1) < dx / 8) return reject;

  int w = 0;
  for (int y = dy / 4; y < mid; y++) {
    const int g = v.left_gap(y);
    if (g > dx * 3 / 4) return reject;
    w = std::max(w, v.ink_run(g, y, dx, RIGHT));
  }
  if (w < dx - dx / 8) return reject;

  if (v.page_holes(x0 + dx / 8, x1 - dx / 8, y0 + dy / 8, y1 - dy / 8) != 1) return reject;
  if (v.page_holes(x0, x1, y0, y1) != 1) return reject;
  return {'#', v.low ? 96 : 99};
}

// The whole box is ink.
bool solid(const view& v) { return !v.page_has_paper(v.x0, v.x1, v.y0, v.y1); }

// A solid box wider than half its height is a bullet, one more than four
// times as high as wide (reaching the capital top) a bar.
verdict bullet(const view& v) {
  if (!(2 * v.dx > v.dy && solid(v))) return reject;
  return {BULLET, v.low && !v.high ? 76 : 96};
}
verdict bar(const view& v) {
  if (!(v.high && 4 * v.dx < v.dy && solid(v))) return reject;
  return {'|', 90};
}

// The percent sign: two rings and a slash, read on the page, the lower
// ring reaching up to a quarter width right of the box. Its verdict.
verdict percent(const view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;
  const int xr = x1 + dx / 4;
  int weight = 100;

  auto row_cross = [&](int xb, int y) { return v.page_cross(x0, xb, y, y); };
  if (!(row_cross(x1, y0 + dy / 4) == 3 || row_cross(x1, y0 + dy / 8) == 3)) return reject;
  if (!(row_cross(xr, y1 - dy / 4) == 3 || row_cross(xr, y1 - dy / 8) == 3)) return reject;

  // The diagonals from the top left.
  const int diagonal = v.page_cross(x0, x1, y0, y1);
  if (dx > 7 && dy > 15 && diagonal <= 3 && v.page_cross(x0 + dx / 8, x1, y0, y1) <= 3 &&
      v.page_cross(x0, xr, y0, y1) <= 3)
    return reject;
  if (diagonal != 5) weight = 99;

  if (dx > 7 && dy > 12) {
    if (v.page_holes(x0, x1, y0, y1 - dy / 4) != 1) return reject;
    if (v.page_holes(x0 + dx / 4, xr, y0 + dy / 4, y1) != 1) return reject;
    if (v.page_holes(x0, xr, y0, y1) != 2) return reject;
  } else {
    lower_weight(weight, 98);
  }

  // The top left and bottom right corners are rounded.
  if (v.page_left_gap(y0) <= v.page_left_gap(y0 + dy / 16 + 1)) lower_weight(weight, 96);
  if (v.page_right_gap(y1) <= v.page_right_gap(y1 - dy / 16 - 1)) lower_weight(weight, 96);
  if (v.low) lower_weight(weight, 98);
  return {'%', weight};
}

// The capital Omega: a round top arc, open in the middle below it, two legs
// close together ending in feet turned outwards. Its verdict.
verdict omega(const view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;
  const int xm = x0 + dx / 2, ym = y0 + dy / 2;
  const int run = dx - 1;  // run limit of the shape tests

  if (v.page_ink_in(x0, xm, ym, ym) != 1) return reject;
  if (v.page_ink_in(x1 - dx / 2, x1, ym, ym) != 1) return reject;
  if (v.page_ink_in(xm, xm, y0, ym) != 1) return reject;
  if (v.page_ink_in(xm, xm, y0 + dy / 3, y1 - dy / 3) == 1) return reject;
  if (v.page_cross(xm, xm, y0, y1 - dy / 3) != 1) return reject;

  const int xa = x0 + dx / 3, xb = x1 - dx / 3;
  if (!(v.page_cross(xa, xb, y0, y0) == 1 || v.page_cross(xa, xb, y0 + 1, y0 + 1) == 1)) return reject;
  if (!(v.page_cross(xa, xb, y1, y1) == 2 || v.page_cross(xa, xb, y1 - 1, y1 - 1) == 2)) return reject;

  // One stroke on each side in the middle third.
  const int ya = y0 + dy / 3, yb = y1 - dy / 3;
  auto one_stroke = [&](int x, int x2) { return v.page_cross(x, x, ya, yb) == 1 || v.page_cross(x2, x2, ya, yb) == 1; };
  if (!one_stroke(x0, x0 + 1) || !one_stroke(x1, x1 - 1)) return reject;
  if (v.page_holes(x0, x1, y0, y1) != 0) return reject;

  if (v.paper_run(0, 0, run, RIGHT) <= v.paper_run(0, 2, run, RIGHT)) return reject;
  const int yl = dy - dy / 4;
  if (v.paper_run(dx / 2, yl, run, RIGHT) > dx / 4 || v.paper_run(dx / 2, yl, run, LEFT) > dx / 4) return reject;
  const int yo = dy * 3 / 8;
  if (v.paper_run(dx / 2, yo, run, RIGHT) < dx / 4 || v.paper_run(dx / 2, yo, run, LEFT) < dx / 4) return reject;

  // The feet, walking right along a row near the bottom.
  const int yf = dy - dy / 16 - 1;
  const int a = v.paper_run(0, yf, run, RIGHT);
  if (a > dx / 8) return reject;
  const int b = a + v.ink_run(a, yf, run, RIGHT);
  if (b < dx * 3 / 8 || b > dx / 2) return reject;
  const int c = b + v.paper_run(b, yf, run, RIGHT);
  if (c < dx / 2 || c > dx * 5 / 8) return reject;
  const int d = c + v.ink_run(c, yf, run, RIGHT);
  if (d < dx * 7 / 8) return reject;

  // The opening between the legs.
  bool open = false;
  for (int x = dx / 4; x < dx * 3 / 4 && !open; x++) open = v.paper_run(x, dy - 1, dy - 1, UP) > dy * 3 / 4;
  if (!open) return reject;
  return {OMEGA, v.high ? 99 : 59};
}

}  // namespace

charcode ocr0px(box* b, pixmap* shape, int cs) {
  const view v{read_view(b, shape, cs)};
  const int dx = v.dx, dy = v.dy;
  charcode code = NOT_RECOGNIZED;

  if (dx > 4 && dy > 6) recorded(b, ligature_ff(v));
  if (dx > 4 && dy > 6) recorded(b, small_ae(v));
  if (dx > 5 && dy > 6) recorded(b, capital_ae(v));
  if (dx > 4 && dy > 4) recorded(b, o_stroke(v));
  if (dx > 4 && dy > 4) recorded(b, cent(v));
  if (dx > 4 && dy > 6) recorded(b, euro(v));
  if (v.low && dx > 3 && dy > 6) recorded(b, c_cedilla(v));
  if (dx > 4 && dy > 4) recorded(b, number_sign(v));
  if (dx > 4 && dy > 4) recorded(b, bullet(v));
  if (dy > 4) recorded(b, bar(v));
  if (dx > 5 && dy > 7 && recorded_sure(b, percent(v))) return '%';
  if (dx > 7 && dy > 7 && recorded(b, omega(v))) code = OMEGA;
  return code;
}
