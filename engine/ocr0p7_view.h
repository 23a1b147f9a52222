// Private to the rule family ocr0p7 (L o O p P Q q i j I J): the values its
// letter blocks share (box bounds, line rows and flags taken once at entry)
// and short names for the measures they read on the page or the shape, all
// at the family's threshold. The stem letters i j I J live in their own file.
#pragma once

#include "core/box.h"
#include "engine/measures.h"

struct p7_view {
  box* b;
  const pixmap* page;   // page coordinates
  const pixmap* shape;  // box-local coordinates
  int cs;
  int x0, x1, y0, y1, dx, dy;
  int m1, m2, m3, m4;
  int high, low;
};

// Runs of one colour, at most max long.
inline int shape_paper(const p7_view& v, int x, int y, int max, int dir) {
  return loop(v.shape, x, y, max, v.cs, paper, dir);
}
inline int shape_ink(const p7_view& v, int x, int y, int max, int dir) {
  return loop(v.shape, x, y, max, v.cs, ink, dir);
}
inline int page_paper(const p7_view& v, int x, int y, int max, int dir) {
  return loop(v.page, x, y, max, v.cs, paper, dir);
}
inline int page_ink(const p7_view& v, int x, int y, int max, int dir) {
  return loop(v.page, x, y, max, v.cs, ink, dir);
}

// 1 when the rectangle holds ink, else 0.
inline int page_has_ink(const p7_view& v, int xa, int xb, int ya, int yb) {
  return get_bw(xa, xb, ya, yb, v.page, v.cs, 1);
}
inline int shape_has_ink(const p7_view& v, int xa, int xb, int ya, int yb) {
  return get_bw(xa, xb, ya, yb, v.shape, v.cs, 1);
}
// 2 when the rectangle holds paper, else 0.
inline int page_has_paper(const p7_view& v, int xa, int xb, int ya, int yb) {
  return get_bw(xa, xb, ya, yb, v.page, v.cs, 2);
}
inline int shape_has_paper(const p7_view& v, int xa, int xb, int ya, int yb) {
  return get_bw(xa, xb, ya, yb, v.shape, v.cs, 2);
}

inline int page_cross(const p7_view& v, int xa, int xb, int ya, int yb) {
  return num_cross(xa, xb, ya, yb, v.page, v.cs);
}
inline int shape_cross(const p7_view& v, int xa, int xb, int ya, int yb) {
  return num_cross(xa, xb, ya, yb, v.shape, v.cs);
}
// Crossings of the whole shape row y.
inline int row_cross(const p7_view& v, int y) { return shape_cross(v, 0, v.dx - 1, y, y); }

inline int page_holes(const p7_view& v, int xa, int xb, int ya, int yb) {
  return num_hole(xa, xb, ya, yb, v.page, v.cs);
}

// The letters i, j, I and J, tried after the round letters; returns the
// family's result, given the code the earlier blocks left.
charcode ocr0p7_stems(const p7_view& v, charcode code);
