// Rule family ocr0p1: the letters e and f.
// The e is read on the page around the box: a round left side, a closed
// upper bowl over a cross bar and an open lower right; it ends the family
// when certain. The f is read on the isolated shape: a cross bar, a thin
// stem below it and a hook at the top right; an f is never read under a
// mark.
#include <algorithm>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace {

// The box as the blocks read it (rules.h) with the runs each block reads.
struct view : rule_view {
  // The e block's page gaps from the box's edges: at most one short of the
  // width, and at most one short of the height even along a row.
  int page_left_gap_under_dx(int y) const { return page_paper_run(x0, y, x1 - x0, RIGHT); }
  int page_right_gap_under_dy(int y) const { return page_paper_run(x1, y, y1 - y0, LEFT); }
  int page_top_gap_under_dy(int x) const { return page_paper_run(x, y0, y1 - y0, DOWN); }
  int page_bottom_gap_under_dy(int x) const { return page_paper_run(x, y1, y1 - y0, UP); }
};

// The right opening of the e: the widest right indent over the middle rows
// and the last row where it is reached. With two_rows a row's indent is
// extended by the indent of the row below, measured from where it ended.
void right_opening(const view& v, bool two_rows, int& w, int& yb) {
  const rule_head& h = v;
  w = 0;
  yb = h.y0 + h.dy / 3;
  for (int y = h.y0 + h.dy / 3; y < h.y1 - h.dy / 6; y++) {
    int r = v.page_right_gap_under_dy(y);
    if (two_rows) r += v.page_run(h.x1 - r, y + 1, h.y1 - h.y0, paper, LEFT);
    if (r >= w) {
      w = r;
      yb = y;
    }
  }
}

// A round outline: the middle of the left side is its leftmost part, the
// top and the bottom corners are rounded.
bool round_outline(const view& v) {
  const rule_head& h = v;
  const int dx = h.dx, dy = h.dy, x0 = h.x0, x1 = h.x1, y0 = h.y0, y1 = h.y1;
  const int mid_x = x0 + dx / 2;
  const int m = v.page_left_gap_under_dx(y0 + dy / 2);
  if (m > dx / 2 || v.page_left_gap_under_dx(y0) < m || v.page_left_gap_under_dx(y1) < m) return false;
  const int t = v.page_top_gap_under_dy(mid_x);
  if (t > dx / 2) return false;
  const int s = std::min(t, v.page_top_gap_under_dy(x1 - dx / 3));
  if (v.page_top_gap_under_dy(x0) < s || v.page_top_gap_under_dy(x1) < s) return false;
  const int u = v.page_bottom_gap_under_dy(mid_x);
  return !(u > dx / 2 || v.page_bottom_gap_under_dy(x0) < u || v.page_bottom_gap_under_dy(x1) < u);
}

// An upper bowl (some row of the upper half crossed twice) over a bar: a
// quarter of the middle columns cross bowl, bar and bottom.
bool bowl_over_bar(const view& v) {
  const rule_head& h = v;
  const int dx = h.dx, dy = h.dy, x0 = h.x0, x1 = h.x1, y0 = h.y0, y1 = h.y1;
  bool bowl = false;
  for (int i = 1; i < dy / 2 && !bowl; i++) bowl = v.page_row_cross(y0 + i) == 2;
  if (!bowl) return false;
  int three = 0;
  for (int x = x0 + dx / 4; x <= x1 - dx / 4 && three <= dx / 4; x++)
    if (v.page_cross(x, x, y0, y1) == 3) three++;
  return !(three < dx / 4 - 1 || three == 0);
}

// The bar closes the bowl above the right opening's row yb: a column
// crossed twice above it, the row crossed once, the left part of it or the
// row below crossed once.
bool bar_above_opening(const view& v, int yb) {
  const rule_head& h = v;
  const int dx = h.dx, dy = h.dy, x0 = h.x0, x1 = h.x1, y0 = h.y0;
  bool crossed_twice = false;
  for (int x = x0 + dx / 6; x < x1 - dx / 6 && !crossed_twice; x++) crossed_twice = v.page_cross(x, x, y0, yb) >= 2;
  if (!crossed_twice) return false;
  if (dy > 11 && v.page_row_cross(yb) != 1) return false;
  return v.page_cross(x0, x1 - dx / 3, yb, yb) == 1 || v.page_cross(x0, x1 - dx / 3, yb + 1, yb + 1) == 1;
}

// An upper hole, or for a small letter an upper half filled across; no
// hole below the opening.
bool closed_above_only(const view& v, int yb) {
  const rule_head& h = v;
  const int dx = h.dx, dy = h.dy, x0 = h.x0, x1 = h.x1, y0 = h.y0, y1 = h.y1;
  if (v.page_holes(x0, x1, y0, yb) <= 0) {
    if (v.high) return false;
    int filled = 0;
    for (int x = x0 + dx / 8; x < x1 - 1; x++)
      if (v.page_ink_in(x, x, y0 + dy / 4, yb) == 1) filled++;
    if (filled < dx / 2) return false;
  }
  return v.page_holes(x0, x1, yb + 1, y1) == 0;
}

// The last row of the deepest left indent.
int deepest_left_indent_row(const view& v) {
  int deepest = 0, yl = v.y0;
  for (int y = v.y0; y <= v.y1 - 1; y++) {
    const int left_paper = v.page_left_gap_under_dx(y);
    if (left_paper >= deepest) {
      deepest = left_paper;
      yl = y;
    }
  }
  return yl;
}

// A tall shape closed on the right low down whose left side does not bulge
// in the middle above or below.
bool tall_and_flat_left(const view& v) {
  const rule_head& h = v;
  const int dx = h.dx, dy = h.dy, y0 = h.y0, y1 = h.y1;
  if (!(v.high && v.page_right_gap(y1 - dy / 3) <= dx / 8)) return false;
  const int middle = v.page_left_gap(y0 + dy / 2);
  if (v.page_left_gap(y0 + dy / 4) <= middle && v.page_left_gap(y0 + dy / 8) <= middle) return true;
  return v.page_left_gap(y1 - dy / 4) <= middle && v.page_left_gap(y1 - dy / 8) <= middle;
}

// An e, or reject. The family's weight comes in.
verdict read_e(const view& v, const box* b, int weight) {
  const rule_head& h = v;
  const int dx = h.dx, dy = h.dy, x0 = h.x0, x1 = h.x1, y0 = h.y0, y1 = h.y1;
  const int mid_x = x0 + dx / 2;

  if (v.page_left_gap_under_dx(y0 + dy / 2) > dx / 3) return reject;
  if (v.page_top_gap_under_dy(mid_x) > dy / 3 || v.page_bottom_gap_under_dy(mid_x) > dy / 3) return reject;
  if (v.page_row_cross(y0 + dy / 4) > 2 && v.page_row_cross(y0 + dy / 4 + 1) > 2) return reject;
  if (!round_outline(v)) return reject;
  if (!bowl_over_bar(v)) return reject;

  // Right opening under the bar.
  int w = 0, yb = 0;
  right_opening(v, false, w, yb);
  if (w < dx / 2 && dy <= 11) {
    right_opening(v, true, w, yb);
    weight = 97;
  }
  if (w < dx / 2) return reject;
  if (!bar_above_opening(v, yb)) return reject;
  if (!closed_above_only(v, yb)) return reject;

  // The deepest left indent lies near the top or the bottom.
  const int yl = deepest_left_indent_row(v);
  if (b->mod == 0 && y0 + dy / 6 < yl && yl < y1 - dy / 8) return reject;

  // Nothing on the way to the lower right corner.
  const int lower = y1 - dy / 4;
  if (v.page_cross(mid_x, x1, lower, y1) == 0 && v.page_cross(mid_x, x1 - 1, lower, y1) == 0 &&
      v.page_cross(mid_x, x1, lower, y1 - 1) == 0) {
    if (v.low) return reject;
    lower_weight(weight, 99);
  }

  if (tall_and_flat_left(v)) return reject;
  if (v.left_gap(dy - dy / 8 - 1) > v.left_gap(dy - 2) && dy > 16) return reject;

  if (v.low) lower_weight(weight, 99);
  if (v.high) lower_weight(weight, 99);
  return {'e', weight};
}

// The overhang of the f's hook: in rows 1 .. bary - 1 a paper pair (only
// the right one for narrow shapes) under an ink pair.
bool hook_overhang(const view& v, int bary) {
  const int dx = v.dx;
  for (int y = 1; y <= bary - 1; y++)
    for (int x = 0; x + 1 < dx; x++) {
      const bool under_paper = !v.is_ink(x + 1, y) && (dx <= 6 || !v.is_ink(x, y));
      if (under_paper && v.is_ink(x, y - 1) && v.is_ink(x + 1, y - 1)) return true;
    }
  return false;
}

// The f's cross bar: the widest first run in the upper half below the
// hook, and its row. Found when no row past the top quarter stands far in
// from the left and no middle row pair is crossed more than once.
struct cross_bar {
  bool found;
  int width, row;
};

cross_bar find_cross_bar(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int s = (3 * dy + 8) / 32 + 2;
  cross_bar bar{true, 0, s};
  for (int y = s; y <= dy / 2; y++) {
    if (y > dy / 4 && v.left_gap(y) > 5 * dx / 8) return {false, 0, 0};
    const int w = v.first_stroke(y);
    if (w > bar.width) {
      bar.width = w;
      bar.row = y;
    }
    if (dy / 4 < y && y < 3 * dy / 4 && v.row_cross(y) != 1 && v.row_cross(y + 1) != 1) return {false, 0, 0};
  }
  return bar;
}

// The narrowest stem run below the bar, searched down until it is at most
// half the bar.
int thinnest_stem(const view& v, const cross_bar& bar) {
  int minw = v.dx;
  for (int y = bar.row + 1; y < v.dy - v.dy / 4; y++) {
    const int w = v.first_stroke(y);
    if (w >= minw) continue;
    minw = w;
    if (2 * w <= bar.width) break;
  }
  return minw;
}

// The foot is narrower on the left than on the right: the smallest left gap
// of the bottom eighth at most one more than the smallest right gap, and
// not wider at three quarters.
bool foot_leans_right(const view& v) {
  const int dx = v.dx, dy = v.dy;
  int lmin = dx, rmin = dx;
  for (int y = 7 * dy / 8; y <= dy - 1; y++) {
    lmin = std::min(lmin, v.left_gap(y));
    rmin = std::min(rmin, v.right_gap(y));
  }
  return lmin <= rmin + 1 && v.left_gap(3 * dy / 4) >= lmin;
}

// An f, or reject. The family's weight comes in.
verdict read_f(const view& v, int weight) {
  const rule_head& h = v;
  const int dx = h.dx, dy = h.dy;

  const cross_bar cb = find_cross_bar(v);
  if (!cb.found) return reject;
  const int bar = cb.width, bary = cb.row;

  if (v.top_gap(3 * dx / 4) > dy / 8) return reject;

  int stem_row = 3 * dy / 4;
  if (h.m3 != 0 && 3 * dy / 4 >= h.m3) stem_row = h.m3 - 1;
  if (v.row_cross(stem_row) != 1) return reject;

  // The stem is at most half as wide as the bar.
  if (bar < 2 * thinnest_stem(v, cb)) return reject;

  const int upper_left_gap = v.left_gap(dy / 8);
  if (2 * bar < dx && upper_left_gap <= dx / 2) return reject;
  if (3 * bar < dx) return reject;
  for (int y = dy / 8; y <= dy - 1; y++)
    if (v.left_gap(y) > upper_left_gap + dx / 8) return reject;

  // The bar stands out on the right.
  if (v.right_gap(dy / 2) < dx / 2 && v.right_gap(dy / 2) - 1 <= v.right_gap(bary) &&
      v.right_gap(bary - 1) <= v.right_gap(bary))
    return reject;
  if (v.left_gap(dy / 2) - 1 > v.left_gap(1)) return reject;
  if (v.row_cross(0) == 1 && v.high && v.row_cross(dy - 1) != 1 && v.row_cross(dy - 2) != 1) return reject;

  // Hook: no row above the bar crossed twice.
  bool open_hook = false;
  for (int y = 1; y <= bary - 1 && !open_hook; y++) open_hook = v.row_cross(y) == 2;
  if (!open_hook) {
    weight = 98;
    if (!hook_overhang(v, bary)) lower_weight(weight, 98);
  }

  if (v.page_holes(h.x0, h.x1, h.y0, h.y1) != 0) return reject;

  if (!foot_leans_right(v)) return reject;

  if (dx > 5 && !v.high && v.right_gap(dy / 2) > 3 * dx / 4 && v.bottom_gap(dx - 1) < dx / 2) return reject;
  if (dx > 8 && (v.left_gap(2 * dy / 3) > 2 * dx / 3 || v.left_gap(2 * dy / 3 - 1) > 2 * dx / 3) &&
      v.right_gap(dy / 4) > 2 * dx / 3)
    return reject;

  // A small letter solid down a column near its left edge needs a column
  // near the right that crosses two strokes.
  if (!v.high && !v.page_has_paper(h.x0 + dx / 8, h.x0 + dx / 8, h.y0 + dy / 4, h.y1 - dy / 16) &&
      v.page_cross(h.x1 - dx / 4, h.x1 - dx / 4, h.y0, h.y1) != 2 &&
      v.page_cross(h.x1 - dx / 8, h.x1 - dx / 8, h.y0, h.y1) != 2)
    return reject;

  if (dy > 15 && v.page_row_cross(h.y1 - dy / 4) > 1 && v.page_row_cross(h.y0 + dy / 4) > 1) return reject;
  if (dx > 4 && v.right_gap(3 * dy / 4) > dx / 2 && v.bottom_gap(dx - dx / 8 - 1) < dy / 4) return reject;

  if (v.left_gap(dy / 4) > 1 && v.run(0, 0, dy / 4, paper, DOWN) < dy / 4) lower_weight(weight, 95);
  if (!v.page_has_paper(h.x0, h.x1, h.y0, h.y0)) lower_weight(weight, 98);
  if (!v.high) lower_weight(weight, 80);
  if (v.low && weight <= 98) weight = weight + 1;
  return {'f', weight};
}

}  // namespace

charcode ocr0p1(box* b, pixmap* shape, int cs) {
  const view v{read_view(b, shape, cs)};
  const rule_head& h = v;
  charcode code = NOT_RECOGNIZED;

  if (h.dx > 2 && h.dy > 4) {
    const verdict e = read_e(v, b, 100);
    if (recorded_sure(b, e)) return 'e';
  }

  if (b->dots != 0) return code;
  if (!(h.dx > 2 && h.dy > h.m3 - h.m2 + 1 && h.dy > 5)) return code;
  const verdict f = read_f(v, 100);
  if (!recorded(b, f)) return code;
  if (f.weight > 98) code = 'f';
  return code;
}
