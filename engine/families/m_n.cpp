// Rule family ocr0p8: reads the letters M, n, N, h, H, k and K, mostly by
// crossings along rows and columns, paper runs from the edges and straight
// strokes. This file holds the family head and the blocks M, n and N; the
// blocks h, H, k and K are in h_k.cpp.
#include <algorithm>
#include <cstdlib>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine/families/m_n_h_k.h"

namespace ocr0p8_detail {

// The right stroke leans like an N's: from three quarters across the top
// gap grows and the bottom gap shrinks against the middle, at the edges or
// an eighth in.
bool leans_like_N(const view& v) {
  const int dx = v.dx, dy = v.dy;
  if (v.top_gap(3 * dx / 4) > v.top_gap(dx / 2) && v.bottom_gap(3 * dx / 4) < v.bottom_gap(dx / 2)) return true;
  const int yt = dy / 8, yb = dy - dy / 8 - 1;
  return v.run(3 * dx / 4, yt, dy, paper, DOWN) > v.run(dx / 2, yt, dy, paper, DOWN) &&
         v.run(3 * dx / 4, yb, dy, paper, UP) < v.run(dx / 2, yb, dy, paper, UP);
}

// Where the three middle crossings end below the middle row, the paper
// right of the middle stroke goes far down (true: not an M).
bool deep_paper_right_of_middle(const view& v) {
  const int dx = v.dx, dy = v.dy;
  int y = dy / 2 + 1;
  while (y < dy && v.row_cross(y) > 2) y++;
  if (v.row_cross(y) != 2) return false;
  const int r = y - 1;
  int a = v.right_gap(r);
  a += v.run(dx - a - 1, r, dx, ink, LEFT);
  a += v.run(dx - a - 1, r, dx, paper, LEFT);
  return v.run(dx - a, r, dy, paper, DOWN) > dy / 4;
}

// The middle notch: the paper from the top, followed right from the middle
// while it gets deeper; its column and depth.
struct notch {
  int column, depth;
};

notch middle_notch(const view& v) {
  const int dx = v.dx;
  notch n{dx / 2, 0};
  for (int x = dx / 2; x < dx - dx / 4; x++) {
    const int t = v.top_gap(x);
    if (t <= n.depth) break;
    n = {x, t};
  }
  return n;
}

// Diagonals of a four-stroke M: in the upper row the second stroke lies
// left of where it lies in the lower row, the third stroke right of it.
bool diagonals_cross(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int ra = dy / 4, rb = 3 * dy / 4;
  int pa = 0, pb = 0;
  auto step = [&](int colour) {
    pa += v.run(pa, ra, dx, colour, RIGHT);
    pb += v.run(pb, rb, dx, colour, RIGHT);
  };
  step(paper), step(ink), step(paper);
  if (!(pa < pb)) return false;
  step(ink);
  if (!(pa < pb)) return false;
  step(paper);
  return pa > pb;
}

// A two-stroke M of some size: lowers the weight, and more when a row of
// the middle is crossed once; true (not an M) when then a row just above it
// is blank between the sides.
bool thin_middle_rejects(const view& v, int& weight) {
  const int dx = v.dx, dy = v.dy;
  lower_weight(weight, 98);
  int y = 5 * dy / 16;
  while (y < 5 * dy / 8 && v.row_cross(y) != 1) y++;
  if (y >= 5 * dy / 8) return false;
  lower_weight(weight, 95);
  const int xa = dx / 6 + 2, xb = dx - dx / 6 - 3;
  return v.cross(xa, xb, y - 2, y - 2) == 0 || v.cross(xa, xb, y - 1, y - 1) == 0;
}

// The letter M: three or four strokes across the rows, a notch from the
// top in the middle, no hole.
verdict letter_M(const view& v) {
  const int dx = v.dx, dy = v.dy;
  int weight = 100;

  const int c2 = v.row_cross(dy / 2), c4 = v.row_cross(dy / 4), c34 = v.row_cross(3 * dy / 4);
  if (!(c2 > 2 || c4 > 2 || v.row_cross(5 * dy / 8) > 2 || c34 > 2)) return reject;
  if (c4 <= 1 || c34 <= 1) return reject;

  // The lower right foot is at most half the width.
  const int foot_gap = v.right_gap(dy - 1);
  if (v.run(dx - foot_gap - 1, dy - 1, dx, ink, LEFT) > dx / 2) return reject;
  if (v.left_gap(7 * dy / 16) + v.right_gap(7 * dy / 16) > dx / 2) return reject;
  if (dy > 8 && v.bottom_gap(dx / 4) < dy / 4 && v.bottom_gap(3 * dx / 8) < dy / 4 &&
      v.left_gap(dy - dy / 8 - 1) < v.left_gap(dy - dy / 16 - 1) - dx / 32)
    return reject;
  if (c2 == 2 && c4 > 2 && c34 > 2) return reject;
  if (c34 == 2 && v.cross(dx / 2, dx / 2, 3 * dy / 4, dy - 1) > 0) return reject;
  if (leans_like_N(v)) return reject;
  if (c2 == 3 && deep_paper_right_of_middle(v)) return reject;

  const notch n = middle_notch(v);
  if (n.depth < dy / 4) {
    if (!v.high) return reject;
    weight = 99;
  }

  // A thin left stroke: the notch row crosses two strokes on each side.
  const int a34 = v.left_gap(3 * dy / 4);
  const int w34 = v.run(a34, 3 * dy / 4, dx, ink, RIGHT);
  if (7 * w34 + 7 < dx) {
    if (v.cross(n.column, dx - 1, n.depth - 1, n.depth - 1) != 2) return reject;
    if (v.cross(0, n.column, n.depth - 1, n.depth - 1) != 2) return reject;
  }
  if (v.page_holes(v.x0, v.x1, v.y0, v.y1) != 0) return reject;
  if (!(v.row_cross(0) == 2 || v.row_cross(1) == 2 || v.row_cross(2) == 2)) return reject;

  if (c4 == 4 && c34 == 4 && !diagonals_cross(v)) return reject;
  if (c2 == 2 && c4 == 2 && !v.high) return reject;

  if (dy <= 16 && v.row_cross(0) <= 1) lower_weight(weight, 99);
  if (v.row_cross(1) <= 1) lower_weight(weight, 96);
  if (v.column_cross(dx / 2) != 1) lower_weight(weight, 98);
  if (c4 <= 2 && c34 <= 2 && dx > 8 && dy > 12 && thin_middle_rejects(v, weight)) return reject;
  if (v.top_gap(3 * dx / 8) > dy / 2 && v.bottom_gap(5 * dx / 8) > dy / 2) lower_weight(weight, 95);
  if (!v.high) {
    lower_weight(weight, 98);
    if (v.left_gap(dy / 4) < v.left_gap(dy - dy / 8 - 1) - dx / 16) return reject;
  }
  if (v.low) lower_weight(weight, 94);
  return {'M', weight};
}

// The two stems of an n on its middle row, read from the left with the run
// limit shrinking to what is left: left stem left..left_end-1, right stem
// right..right_end-1. Found when they lie in their halves.
struct n_stems {
  bool found;
  int left, left_end, right, right_end;
};

n_stems find_n_stems(const view& v) {
  const int dx = v.dx, mid = v.dy / 2;
  const n_stems none{false, 0, 0, 0, 0};
  const int p = v.left_gap(mid);
  if (p > dx / 4) return none;
  const int p1 = p + v.run(p, mid, dx - p, ink, RIGHT);
  if (p1 > dx / 2) return none;
  const int q = p1 + v.run(p1, mid, dx - p1, paper, RIGHT);
  if (q < dx / 2) return none;
  const int q1 = q + v.run(q, mid, dx - q, ink, RIGHT);
  if (q1 < 3 * dx / 4) return none;
  return {true, p, p1, q, q1};
}

// The arch between the stems: it covers the gap within its top rows, has
// an opening below it and does not thin out towards the right stem.
bool arch_between(const view& v, const n_stems& s) {
  const int dx = v.dx, dy = v.dy;
  const int y1316 = 13 * dy / 16;
  int d = v.cross(dx / 2, dx - 1, y1316, y1316) == 2 ? 3 * dy / 8 : dy / 4;
  if (d <= 1 && d < dy / 2) d++;
  for (int x = s.left_end; x < s.right; x++)
    if (v.top_gap(x) >= d) return false;
  int x = s.left_end;
  while (x < s.right && v.bottom_gap(x) <= dy / 4) x++;
  if (x >= s.right) return false;
  int thickest = 0;
  for (int c = (s.right + x) / 2; c < s.right; c++) {
    const int a = v.top_gap(c);
    const int w = v.run(c, a, dy, ink, DOWN);
    thickest = std::max(thickest, w);
    if (w < thickest / 2) return false;
  }
  return true;
}

// The right stem stands free: no ink above the middle half way into the
// right gap, ink above the middle at its left edge; and no middle column
// with ink only between its ends.
bool right_stem_free(const view& v) {
  const int dx = v.dx, dy = v.dy, mid = dy / 2;
  int r = v.right_gap(mid);
  if (r > 5 && v.ink_in(dx - r / 2 - 1, dx - r / 2 - 1, 0, mid) == 1) return false;
  r += v.run(dx - r - 1, mid, dx, ink, LEFT);
  if (v.ink_in(dx - r - 1, dx - r - 1, 0, mid) == 0) return false;
  return !(v.ink_in(dx / 2, dx / 2, dy / 4, dy / 4) == 0 && v.ink_in(dx / 2, dx / 2, dy - 2, dy - 2) == 0 &&
           v.ink_in(dx / 2, dx / 2, dy / 4, dy - 2) == 1);
}

// The letter n: two stems joined by an arch at the top, open below.
verdict letter_n(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int mid = dy / 2;
  int weight = 100;

  const int c4 = v.row_cross(dy / 4), c2 = v.row_cross(mid);
  if (!(c4 == 2 || c4 == 3 || c2 == 2)) return reject;
  if (v.top_gap(dx / 2) > dy / 8 && v.high) return reject;

  const int y78 = 7 * dy / 8;
  if (!(v.cross(0, dx / 2, y78, y78) == 1 || v.cross(0, dx / 2, y78 - 1, y78 - 1) == 1 ||
        v.cross(dx / 2, dx - 1, y78, y78) > 0))
    return reject;

  const int xr = dx - dx / 4 - 1;
  const int t = v.top_gap(xr);
  if (t > dy / 2) return reject;
  if (t > 1 && v.ink_in(xr, dx - 1, 0, t - 2) == 1) return reject;
  if (v.row_cross(3 * dy / 4) == 1) return reject;
  if (!(c2 == 2 || v.row_cross(mid + 1) == 2)) return reject;

  const n_stems stems = find_n_stems(v);
  if (!stems.found) return reject;
  if (!arch_between(v, stems)) return reject;
  if (!right_stem_free(v)) return reject;

  // A mark above the right half: the top rows must not cross more than
  // two strokes.
  const box* b = v.b;
  if (b->dots > 0 && v.m1 != 0 && v.page_ink_in((v.x0 + v.x1) / 2, v.x1, v.m1, v.y0 - 1) == 1) {
    if (v.row_cross(0) > 2) return reject;
    if (v.row_cross(1) > 2) return reject;
  }

  // The foot row has clearly more paper at its two ends than the middle row.
  if (dy > 7) {
    const int yf = dy - dy / 8 - 1, ym = dy - dy / 2 - 1;
    if (v.left_gap(yf) + v.right_gap(yf) - dx / 8 - 1 > v.left_gap(ym) + v.right_gap(ym)) weight = 90;
  }

  int foot = v.right_gap(dy - 1);
  if (foot > dx / 2) foot = v.right_gap(dy - 2);
  if (v.high && foot - v.right_gap(dy - dy / 4 - 1) > 1) return reject;

  // A capital-height shape must touch its left edge near the top or bottom.
  int m = v.run(0, dy - 1, dx, paper, LEFT);
  for (int y : {dy - 2, 1, 2}) m = std::min(m, v.run(0, y, dx, paper, LEFT));
  if (v.high && m > 0) return reject;

  if (c4 > 2) lower_weight(weight, 98);
  if (v.high) lower_weight(weight, 96);
  if (v.low) lower_weight(weight, 96);
  return {'n', weight};
}

// Where the N's diagonal leaves the left stem: the first row whose column
// just right of the stem is open below, and that column. Not found when the
// search reaches five eighths of the height.
struct diagonal_start {
  bool found;
  int row, column;
};

diagonal_start find_diagonal_start(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int yd = dy - dy / 4 - 1;
  int y = 1, e = 0;
  for (; y < 5 * dy / 8; y++) {
    const int g = v.left_gap(y);
    e = g + v.run(g, y, dx, ink, RIGHT);
    if (e > 3 * dx / 4) {
      y = dy / 2;
      break;
    }
    if (v.ink_in(e, e, y, yd) == 0 || v.ink_in(e + 1, e + 1, y, yd) == 0) break;
  }
  if (y >= 5 * dy / 8) return {false, 0, 0};
  return {true, y, e};
}

// The deepest valley from the top in the right half of the page box: its
// column and its depth below an eighth of the height.
notch deepest_right_valley(const view& v) {
  const int dx = v.dx, dy = v.dy, x0 = v.x0, x1 = v.x1;
  const int ytop = v.y0 + dy / 8 + 1;
  notch n{x0 + dx / 2, 0};
  for (int x = x0 + dx / 2; x < x1 - dx / 5; x++) {
    const int t = v.page_run(x, ytop, dy, paper, DOWN);
    if (t > n.depth) n = {x, t};
  }
  return n;
}

// The gap right of the left stem, from row ys down to the lower quarter,
// ends no narrower than the widest it reached.
bool gap_widens_downwards(const view& v, int ys) {
  const int dx = v.dx, dy = v.dy, x0 = v.x0;
  int widest = 0, gap = 0;
  for (int yy = ys; yy < v.y1 - dy / 4; yy++) {
    int a = v.page_left_gap(yy);
    a += v.page_run(x0 + a, yy, dx, ink, RIGHT);
    gap = v.page_run(x0 + a, yy, dx, paper, RIGHT);
    if (gap + dx / 16 + 1 < widest) break;
    widest = std::max(widest, gap);
  }
  return gap + dx / 16 + 1 >= widest;
}

// The letter N: two stems joined by a diagonal from the top left to the
// bottom right.
verdict letter_N(const view& v) {
  const int dx = v.dx, dy = v.dy;
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0;
  int weight = 100;

  if (!(v.row_cross(0) == 2 || v.row_cross(1) == 2)) return reject;
  if (!(v.row_cross(dy - 1) == 2 || v.row_cross(dy - 2) == 2)) return reject;
  if (v.row_cross(dy / 2) <= 1) return reject;
  if (v.left_gap(dy / 2) + v.right_gap(dy / 2) > dx / 2) return reject;

  // Rows across the diagonal cross three strokes.
  int n = 0;
  for (int y = 3 * dy / 8; y < dy - 3 * dy / 8 - 1; y++) n += v.row_cross(y) == 3 ? 2 : -1;
  if (n <= 0) return reject;

  const diagonal_start start = find_diagonal_start(v);
  if (!start.found) return reject;
  const int ys = y0 + start.row, xe = x0 + start.column;

  const notch valley = deepest_right_valley(v);
  const int xc = valley.column, yn = y0 + dy / 8 + valley.depth;
  if (yn < y0 + dy / 4) return reject;

  if (v.page_cross(xe, x1, ys, ys) != 2) return reject;
  if (v.page_cross(x0, xe, ys, ys) != 1) return reject;
  if (v.cross(xc - x0, x1 - x0, yn - y0, yn - y0) != 1) return reject;
  if (v.cross(0, xc - x0, yn - y0, yn - y0) != 2) return reject;

  if (!gap_widens_downwards(v, ys)) return reject;

  const int r = 7 * dy / 8;
  int a = v.left_gap(r);
  a += v.run(a, r, dx, ink, RIGHT);
  a += v.run(a, r, dx, paper, RIGHT);
  const int t = v.right_gap(r);
  if (a < (5 * dx - 5 * t) / 8) return reject;

  if (!v.high) {
    const int l1 = v.left_gap(dy / 4), r1 = v.right_gap(dy / 4);
    const int l3 = v.left_gap(3 * dy / 4), r3 = v.right_gap(3 * dy / 4);
    if (std::abs(l1 + r1 - l3 - r3) > dx / 32 + 1) return reject;
    weight = 99;
  }
  return {'N', weight};
}

}  // namespace ocr0p8_detail

using namespace ocr0p8_detail;

charcode ocr0p8(box* b, pixmap* shape, int cs) {
  const view v{read_view(b, shape, cs)};
  const int dx = v.dx, dy = v.dy;
  charcode code = NOT_RECOGNIZED;

  if (dx > 4 && dy > 3 && recorded_sure(b, letter_M(v))) return 'M';
  if (dx > 2 && dy > 3 && recorded_sure(b, letter_n(v))) return 'n';
  if (!v.low && dx > 4 && dy > 3 && recorded_sure(b, letter_N(v))) return 'N';
  if (dx > 2 && dy > 3 && recorded(b, letter_h(v))) code = 'h';
  if (dx > 2 && dy > 3 && recorded(b, letter_H(v))) return 'H';
  if (dx > 2 && dy > 3 && recorded(b, letter_k(v))) code = 'k';
  if (dx > 2 && dy > 3 && recorded(b, letter_K(v))) return 'K';
  return code;
}
