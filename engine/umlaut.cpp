#include "engine/umlaut.h"

#include "core/unicode.h"
#include "engine/measures.h"

namespace {

struct mark_search {
  const pixmap* page;
  int cs;
  bool row_ink(int y, int xa, int xb) const { return get_bw(xa, xb, y, y, page, cs, 1) == 1; }
  bool column_ink(int x, int ya, int yb) const { return get_bw(x, x, ya, yb, page, cs, 1) == 1; }
  int left_margin(int xl, int y, int w) const { return loop(page, xl, y, w, cs, paper, RIGHT); }
  int right_margin(int x1, int y, int w) const { return loop(page, x1, y, w, cs, paper, LEFT); }
  int crossings(int xa, int xb, int y) const { return num_cross(xa, xb, y, y, page, cs); }
};

// The candidate rows A .. r-1 of a mark; A == r when there is none.
struct region {
  int A, r;
};

region find_region(const box* b, const mark_search& s, int flags, box* out) {
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const int m1 = b->m1, m2 = b->m2;
  region none{y0, y0};
  if (2 * y1 <= m1 + m2) return none;  // the whole box lies above the capital half

  // A mark traced into the box: ink rows from the top, then a blank row in
  // the upper half.
  int r = y0;
  while (2 * r < y0 + y1 && s.row_ink(r, x0, x1)) r++;
  if (2 * r < y0 + y1) {
    if (flags & UMLAUT_MOVE_TOP) {
      int t = r;
      while (2 * t <= y0 + y1 && !s.row_ink(t, x0, x1)) t++;
      out->y0 = t;
    }
    return region{y0, r};
  }

  // A low box: a separate mark between the capital top and the box.
  if (2 * y0 > m1 + m2) {
    const int dx = x1 - x0 + 1;
    if (get_bw(x0 + dx / 8 + 2, x1 - dx / 8, m1 + 1, y0 - 2, s.page, s.cs, 1) != 1) return none;
    const int A = m1 + 1;
    int end = A;
    while (end < y0 && s.row_ink(end, x0, x1)) end++;
    return region{A, end};
  }

  // A high box: a separate mark above the capital top.
  int row = m1 - 3 * (m2 - m1) / 4;
  if (row < 0) row = 0;
  while (row < y0 && s.row_ink(row, x0 - 2, x1 + 2)) row++;
  while (row < y0 && !s.row_ink(row, x0, x1)) row++;
  if (row >= y0) return none;
  int end = row;
  while (end < y0 && s.row_ink(end, x0, x1)) end++;
  return region{row, end};
}

// Two dots side by side in rows A .. r-1, columns xl .. x1.
bool is_two_dots(const mark_search& s, int xl, int x1, int A, int r) {
  const int e = r - 1;
  int k = A;
  while (k < r && !s.row_ink(k, xl, x1)) k++;
  while (k < r && s.row_ink(k, xl, x1)) k++;
  int c1 = xl;
  while (c1 < x1 && !s.column_ink(c1, A, k)) c1++;
  while (c1 < x1 && s.column_ink(c1, A, k)) c1++;
  int c2 = c1;
  while (c2 < x1 && !s.column_ink(c2, A, k)) c2++;
  const int h = r - A;
  return c1 < x1 && c2 < x1 && c1 < c2 && x1 - xl > 2 && num_obj(xl, x1, A, e, s.page, s.cs) >= 2 &&
         s.crossings(xl, x1, A + h / 4) == 2 && s.crossings(xl, x1, r - h / 2 - 1) == 2;
}

// Names one mark in rows A .. e, columns xl .. x1; dx is the box's width.
// Later tests override earlier ones.
charcode name_mark(const mark_search& s, int xl, int x1, int A, int e, int dx) {
  const int w = x1 - xl;
  auto L = [&](int y) { return s.left_margin(xl, y, w); };
  auto R = [&](int y) { return s.right_margin(x1, y, w); };
  auto C = [&](int y) { return s.crossings(xl, x1, y); };
  const int rows = e - A + 1;
  const bool solid = get_bw(xl, x1, A, e, s.page, s.cs, 2) == 0;
  const bool caron = (L(A) < L(e) - dx / 10 || L(A + 1) < L(e) - dx / 10) &&
                     (R(A) < R(e) - dx / 10 || R(A + 1) < R(e) - dx / 10) &&
                     (C(A) == 2 || C(A + 1) == 2) && C(e) == 1;
  charcode code = 0;
  if (L(A) - R(A) > L(e) - R(e) + 1) code = ACUTE_ACCENT;
  if (w + 1 > 3 * rows && solid) code = MACRON;
  if (w + 1 < 2 * rows && 2 * (w + 1) > rows && solid) code = DOT_ABOVE;
  if (L(A) - R(A) < L(e) - R(e) - 1) code = GRAVE_ACCENT;
  if ((L(A) > L(e) - dx / 8 || L(A) > L(e - 1) - dx / 8) &&
      (R(A) > R(e) - dx / 8 || R(A) > R(e - 1) - dx / 8) && C(A) == 1 && (C(e) == 2 || C(e - 1) == 2))
    code = CIRCUMFLEX_ACCENT;
  if (caron) code = CARON;
  if (L(A) + L(e) - 2 * L((A + e) / 2) > dx / 16 + 1 && w > 10 && caron) code = BREVE;
  if (w > 3 && e - A > 1 && L(A) > L(e) && R(A) < R(e) && C(A) == 2 && C(e) == 2) code = TILDE;
  if (w > 2 && e - A > 2 && num_hole(xl, x1, A, e, s.page, s.cs) == 1) code = RING_ABOVE;
  return code;
}

}  // namespace

int testumlaut(box* b, int cs, int flags, charcode* modifier) {
  const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
  const int dx = x1 - x0 + 1, dy = y1 - y0 + 1;
  const mark_search s{b->image, cs};

  if (dy <= 4 || 4 * y0 > 3 * b->m2 + b->m3) return 0;

  const region found = find_region(b, s, flags, b);
  int A = found.A, r = found.r;
  if (A >= r) {
    if (flags) b->dots = 0;
    return 0;
  }
  int e = r - 1;
  if (e <= A) {
    if (modifier) *modifier = 0;
    return 0;
  }

  // Skip a piece that enters the region from the left.
  int xl = x0;
  if (s.column_ink(x0 - 1, A, e))
    while (s.column_ink(xl, A, e) && 2 * xl < x0 + x1) xl++;

  const bool accepted = get_bw(xl, x1 + 1, A, e, b->image, cs, 1) == 1 &&
                        !(s.column_ink(xl, A, e) && s.column_ink(xl - 1, A, e)) &&
                        !(s.column_ink(x1, A, e) && s.column_ink(x1 + 1, A, e));
  int count = 0;
  charcode code = 0;
  if (accepted) {
    count = 1;
    if (is_two_dots(s, xl, x1, A, r)) {
      while (2 * r < y0 + y1 && !s.row_ink(r, xl, x1)) r++;
      count = 2;
      code = DIAERESIS;
    }
    if (flags & UMLAUT_MOVE_TOP) b->y0 = r;
    if (count == 1) code = name_mark(s, xl, x1, A, e, dx);
  } else {
    while (2 * A < y0 + y1 && !s.row_ink(A, x0, x1)) A++;
    if (flags) b->y0 = A;
  }

  if (flags) {
    b->dots = count;
    b->mod = code;
  }
  if (modifier) *modifier = code;
  return count;
}
