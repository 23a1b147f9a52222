// Rule family ocr0p7, second half: the letters i and j (a dot above a
// stem, found on the page, and the crossing profile of the stem) and I and
// J (a tall stroke: straight, symmetric, with plain or hooked ends). The
// family ends here.
#include <algorithm>
#include <cstdlib>

#include "engine/candidates.h"
#include "engine/families/l_o_p_q_i_j.h"
#include "engine/rules.h"

namespace {

// The thin stroke of an i standing on the base line with its stem top near
// the small-letter top, ink above it and an empty row right above the stem.
bool plain_i(const rule_view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;
  const int below = v.bottom_gap(dx / 2);
  if (y1 - below < v.m3 - 2) return false;
  const int stem = v.ink_run(dx / 2, dy - 1 - below, dy, UP);
  const int ya = y1 - below - stem;  // the row just above the stem
  if (std::abs(3 * (ya - v.m2)) > v.m2 - v.m1) return false;
  if (v.page_ink_in(x0, x1, y0, (v.m1 + v.m2) / 2) != 1) return false;
  for (int r = ya; r >= ya - 2; r--)
    if (v.page_ink_in(x0, x1, r, r) == 0) return true;
  return false;
}

// Dot and stem of an i or a j, rows of the page.
struct dotted_stem {
  int yd;  // top of the dot
  int yt;  // top of the stem
};

// Finds the dot (searched from m1 when the box begins low), the gap under
// it and the stem top, and checks the stem: its top reaches into the right
// half and every row of its lower half holds ink. False rejects.
bool find_dotted_stem(const rule_view& v, dotted_stem& s) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx;
  const int ys = v.m2 != 0 && 2 * y0 >= v.m1 + v.m2 ? v.m1 : y0;
  auto row_ink = [&](int y) { return v.page_ink_in(x0, x1, y, y); };

  int y = ys;
  while (2 * y < ys + y1 && row_ink(y) != 1) y++;
  if (2 * y >= ys + y1) return false;
  s.yd = y;
  if (v.m2 != 0 && s.yd > v.m2 + 2) return false;

  while (2 * y < y1 + s.yd && row_ink(y) == 1) y++;
  if (2 * y >= y1 + s.yd) return false;
  while (2 * y < y1 + s.yd && row_ink(y) != 1) y++;
  if (2 * y >= y1 + s.yd) return false;
  s.yt = y;

  if (v.right_gap(s.yt - y0 + (y1 - s.yd + 1) / 32) > dx / 2) return false;
  for (int row = (y1 + s.yd) / 2; row <= y1; row++)
    if (row_ink(row) != 1) return false;
  return true;
}

// Height and middle shape row of the stem.
int stem_height(const rule_view& v, const dotted_stem& s) { return v.y1 - s.yt + 1; }
int stem_middle(const rule_view& v, const dotted_stem& s) { return stem_height(v, s) / 2 + s.yt - v.y0; }

// The crossing profile of the stem: one crossing around its middle, then
// rows of two crossings (foot, head) that must not reach far into it, and
// feet and heads that must be closed serifs rather than separate strokes.
// False rejects.
bool stem_profile(const rule_view& v, const dotted_stem& s) {
  const int dx = v.dx, dy = v.dy;
  const int h = stem_height(v, s), ym = stem_middle(v, s);
  const int top = s.yt - v.y0;  // shape row of the stem top

  int yo1 = ym;
  while (yo1 <= dy - 1 && v.row_cross(yo1) == 1) yo1++;
  int yo2 = yo1;
  while (yo2 <= dy - 1 && v.row_cross(yo2) == 2) yo2++;
  if (yo2 < (3 * h) / 4 + top) return false;

  int yu1 = ym;
  while (yu1 > 0 && v.row_cross(yu1) == 1) yu1--;
  int yu2 = yu1;
  while (yu2 > 0 && v.row_cross(yu2) == 2) yu2--;
  if (yu2 > h / 4 + top) return false;

  if (yo2 > yo1 + 2) {
    const int r0 = yo1 - 1;
    const int a = v.left_gap(r0);
    const int b = v.right_gap(r0);
    const int c = v.right_gap(yo1);
    const int d = v.left_gap(yo1);
    if (b - c > a - d) {
      int e = v.paper_run(dx - b, r0, dy, DOWN);
      if (e > 0) {
        const int f = v.paper_run(dx - b - 1, e + yo1 - 2, dy, DOWN);
        if (f > 0) e = e + f - 1;
      }
      if (e + yo1 - 1 < yo2 - 1) return false;
    } else {
      const int e = v.paper_run((11 * a) / 16, r0, dy, DOWN);
      if (e + yo1 - 1 < yo2 - 2) return false;
    }
  }

  if (yu2 < yu1 - 2) {
    const int a = v.left_gap(yu1 + 1);
    int b = v.paper_run(a - 1, yu1 + 1, dy, UP);
    const int c = v.paper_run(a, yu1 - b + 2, dy, UP);
    if (c > 0) b = b + c - 1;
    if (yu1 - b > yu2) return false;
  }
  return true;
}

// A top row that starts clearly left of the row half a width below it.
bool flat_top_over(const rule_view& v) {
  return 2 * v.y0 <= v.m1 + v.m2 && v.paper_run(0, 0, v.dx, RIGHT) + 1 < v.paper_run(0, v.dx / 2, v.dx, RIGHT);
}

// How far the stem's middle row stands right of centre.
int middle_offset(const rule_view& v) {
  return v.paper_run(0, v.dy / 2, v.dx, RIGHT) - v.paper_run(v.dx - 1, v.dy / 2, v.dx, LEFT);
}

// A tall plain i, sure enough to end the family.
verdict read_plain_i(const rule_view& v) {
  if (v.dy > 3 * v.dx && v.m2 != 0 && plain_i(v)) return {'i', 100};
  return reject;
}

// The letter i as a dotted stem.
verdict read_dotted_i(const rule_view& v) {
  const int x0 = v.x0, y1 = v.y1, dx = v.dx, dy = v.dy;
  int weight = 100;

  dotted_stem s{};
  if (!find_dotted_stem(v, s)) return reject;
  const int ym = stem_middle(v, s);
  if (v.row_cross(ym) != 1) return reject;
  if (!stem_profile(v, s)) return reject;

  if (flat_top_over(v)) weight = 97;
  if (v.low && middle_offset(v) > dx / 8) return reject;
  if (3 * s.yd > v.m1 + 2 * v.m2) lower_weight(weight, 80);
  if (v.right_gap((3 * dy) / 4) > dx / 2 && v.right_gap(dy - 1) < dx / 4) return reject;
  if (dx > 5 && v.page_cross(x0 + dx / 2, x0 + dx / 2, s.yd, y1) > 2) lower_weight(weight, 95);
  return {'i', weight};
}

// The letter j: the dotted stem of an i whose middle may cross twice.
verdict read_j(const rule_view& v) {
  const int dx = v.dx, dy = v.dy;
  int weight = 100;

  dotted_stem s{};
  if (!find_dotted_stem(v, s)) return reject;
  if (v.row_cross(stem_middle(v, s)) > 2) return reject;
  if (!stem_profile(v, s)) return reject;

  if (flat_top_over(v)) weight = 97;
  if (v.left_gap(dy - 1) - v.left_gap(dy - 3) > dx / 16 + 1) lower_weight(weight, 96);
  if (v.low && middle_offset(v) <= dx / 8) return reject;
  if (3 * s.yd > v.m1 + 2 * v.m2) lower_weight(weight, 80);
  if (!v.low) lower_weight(weight, 96);
  if (v.b->dots != 1) lower_weight(weight, 98);
  return {'j', weight};
}

// Left gap and ink run of a shape row.
struct row_run {
  int gap, width;
};
row_run first_run(const rule_view& v, int y) {
  const int gap = v.paper_run(0, y, v.dx, RIGHT);
  return {gap, v.ink_run(gap, y, v.dx, RIGHT)};
}
// Column of the middle of that run.
int run_centre(const rule_view& v, int y) {
  const row_run r = first_run(v, y);
  return (2 * r.gap + r.width - 1) / 2;
}
// The longer ink run from column x on row y or y2 in direction dir.
int ink_either(const rule_view& v, int x, int y, int y2, int dir) {
  return std::max(v.ink_run(x, y, v.dx, dir), v.ink_run(x, y2, v.dx, dir));
}

// The letter I: one straight stroke of even width, plain or with serifs.
// The stroke's first run keeps its middle width over the middle half, and
// its widest runs at the top and the bottom quarter match.
bool even_width(const rule_view& v) {
  const int dx = v.dx, dy = v.dy;
  const int wm = first_run(v, dy / 2).width;
  const int width_tol = dx / 8 + 1;
  for (int y = dy / 4; y < (3 * dy) / 4; y++)
    if (std::abs(first_run(v, y).width - wm) > width_tol) return false;
  int wtop = 0, wbot = 0;
  for (int y = 0; y < dy / 4; y++) wtop = std::max(wtop, first_run(v, y).width);
  for (int y = (3 * dy) / 4; y <= dy - 1; y++) wbot = std::max(wbot, first_run(v, y).width);
  if (std::abs(wbot - wtop) > width_tol) return false;
  return !(wtop + 1 < wm && !v.high);
}

// The straight line between the stroke's centres near both ends is ink, and
// both halves of the stroke are equally wide near both ends.
bool straight_and_symmetric(const rule_view& v) {
  const int dx = v.dx, dy = v.dy;
  const int r1 = dy / 8, r2 = dy - dy / 8 - 1;
  int c1 = run_centre(v, r1);
  int c2 = std::max(run_centre(v, r2), run_centre(v, r2 - 1));
  if (get_line2(c1, r1, c2, r2, v.shape, v.cs, 100) <= 94) return false;

  const int d = (c1 - c2 + 4) / 8;
  c1 = c1 + d;
  c2 = c2 - d;
  const int n = dy / 8, tol = dx / 8 + 1;
  const int left1 = ink_either(v, c1, n, n + 1, LEFT);
  const int right1 = ink_either(v, c1, n, n + 1, RIGHT);
  if (std::abs(left1 - right1) > tol) return false;
  const int left2 = ink_either(v, c2, dy - n - 1, dy - n - 2, LEFT);
  if (std::abs(left1 - left2) > tol) return false;
  const int right2 = ink_either(v, c2, dy - n - 1, dy - n - 2, RIGHT);
  return std::abs(left1 - right2) <= tol;
}

// A solid bar: no paper in the right column, the top or the bottom row,
// and no ink in the left column between them.
bool solid_bar(const rule_view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  return !v.page_has_paper(x1, x1, y0, y1) && !v.page_has_paper(x0, x1, y0, y0) && !v.page_has_paper(x0, x1, y1, y1) &&
         v.page_ink_in(x0, x0, y0 + 1, y1 - 1) != 1;
}

// Serifs: ink a quarter into the upper right and the lower left gap.
bool has_serifs(const rule_view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dy = v.dy;
  const int upper_right = v.right_gap(dy / 4);
  const int lower_left = v.left_gap(dy - dy / 4 - 1);
  return upper_right > 1 && lower_left > 1 &&
         v.page_ink_in(x1 - upper_right / 4, x1 - upper_right / 4, y0, y0 + dy / 4) == 1 &&
         v.page_ink_in(x0 + lower_left / 4, x0 + lower_left / 4, y1 - dy / 4, y1) == 1;
}

verdict read_I(const rule_view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;
  int weight = 100;

  if (v.left_gap((7 * dy) / 8) > dx / 8 + v.left_gap(dy / 2)) return reject;
  for (int y = dy / 16; y < dy - dy / 16 - 1; y++)
    if (v.row_cross(y) != 1 && v.row_cross(y + dy / 16) != 1) return reject;
  if (!even_width(v)) return reject;
  if (!straight_and_symmetric(v)) return reject;

  if (dy > 15 && v.right_gap(dy / 16) > v.right_gap(dy / 4) + dx / 32 + 1) return reject;
  int split_rows = 0;
  for (int y = dy / 16; y < (15 * dy) / 16; y++)
    if (v.row_cross(y) != 1) split_rows++;
  if (split_rows > 1) return reject;

  if (!v.high) {
    if (v.ink_in(dx / 4, dx / 4, 0, dy / 4) == 1 && v.ink_in(dx / 4, dx / 4, dy / 2, dy - 1) == 0) return reject;
    if (v.left_gap(dy / 4) > dx / 4 && v.right_gap(dy / 4) <= dx / 4 && v.top_gap(1) <= dy / 4) return reject;
  }

  if (solid_bar(v)) return reject;
  if (bowed(v)) return reject;

  if (v.left_gap(dy / 8) + v.right_gap((7 * dy) / 8) - dx > dx / 4) return reject;
  if (v.left_gap(0) > dx / 2 && v.left_gap(dy / 8) > dx / 2 && v.right_gap(dy - 1) > dx / 2 &&
      v.right_gap(dy - dy / 8 - 1) > dx / 2)
    weight = 98;
  if (v.m2 != 0 && 3 * y0 > v.m1 + 2 * v.m2 && v.page_ink_in(x0 + dx / 8, x1 - dx / 8, v.m1, (v.m1 + v.m2) / 2) == 1)
    return reject;

  if (!has_serifs(v)) lower_weight(weight, 99);
  if (!v.high) weight = 70;

  const bool ink_below =
      dx > 2 ? v.page_ink_in(x0 + 1, x1 - 1, y1 + 1, v.m4) == 1 : v.page_ink_in(x0, x1, y1 + 1, v.m4) == 1;
  if (v.m4 != 0 && y1 < v.m4 && ink_below) lower_weight(weight, 96);
  if (!v.page_has_paper(x0, x1, y0, y1)) lower_weight(weight, 99);
  if (v.low) lower_weight(weight, 96);
  if (v.m3 != 0 && 2 * y1 <= v.m2 + v.m3) lower_weight(weight, 96);
  return {'I', weight};
}

// The letter J: a stroke standing right of centre in its upper part with a
// hook to the lower left; a hook of that kind under a dot reads as j.
verdict read_J(const rule_view& v) {
  const int x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1, dx = v.dx, dy = v.dy;
  const int m1 = v.m1, m2 = v.m2, m3 = v.m3, m4 = v.m4;
  const int xm = x0 + dx / 2;
  int weight = 100;

  if (v.page_ink_in(x0 + dx / 4, x0 + dx / 4, y1 - dy / 4, y1) != 1) return reject;
  if (v.page_ink_in(xm, xm, y0 + dy / 4, y0 + dy / 4) == 0 && v.page_ink_in(xm, xm, y1 - dy / 4, y1 - dy / 4) == 0 &&
      v.page_ink_in(xm, xm, y0 + dy / 4, y1 - dy / 4) == 1)
    return reject;
  if (v.ink_in(dx / 2, dx / 2, 0, dy / 8) == 0 && v.ink_in(dx / 2, dx / 2, dy / 8, dy / 2) == 1 &&
      v.page_holes(x0, x1, y0 + dy / 8, y1) > 0)
    return reject;

  if (m3 > 0) {
    if (2 * y0 > m2 + m3 && y1 > m3) return reject;
    if (y0 < m2 && 3 * y1 < m2 + 2 * m3) return reject;
    if (3 * y0 >= m2 + 2 * m1 && 3 * y1 >= m3 + 2 * m4) return reject;
  }

  const int left_q = v.left_gap(dy / 4);
  const int right_q = v.right_gap(dy / 4);
  if (v.paper_run(dx / 2, 0, dy / 4, DOWN) >= dy / 4 && left_q < dx / 2 - 1 && right_q < dx / 2 - 1) return reject;
  if (v.paper_run((5 * dx) / 8, 0, dy / 4, DOWN) >= dy / 4 && left_q < (5 * dx) / 8 - 1 && right_q < (3 * dx) / 8 - 1)
    return reject;

  const bool hook = v.paper_run(0, dy - 1, dy / 4, UP) < dy / 4 && v.right_gap(dy - 1) >= dx / 4;
  if (!hook) {
    if (v.left_gap((3 * dy) / 8) <= v.right_gap((3 * dy) / 8) + dx / 6) return reject;
    if (v.left_gap(dy / 6) <= v.right_gap(dy / 6) + dx / 6) return reject;
  }
  if (dx / 5 + v.paper_run(dx / 5, (5 * dy) / 8, dx, RIGHT) <= v.right_gap((5 * dy) / 8) &&
      dx / 5 + v.left_gap(dy / 2) <= v.right_gap(dy / 2))
    return reject;

  int widest = 0;
  for (int y = dy / 32; y < dy; y++) {
    const int t = v.right_gap(y);
    if (t + 1 < widest) return reject;
    widest = std::max(widest, t);
  }
  if (v.page_ink_in(x0, x0 + dx / 4, y0 + dy / 8, y0 + (5 * dy) / 8) == 1) return reject;
  if (v.ink_in(dx - 1, dx - 1, dy - 1, dy - 1) == 1) return reject;
  if (v.page_ink_in(x0, x0 + dx / 2, y1 - dy / 5, y1) != 1) return reject;

  // A J with a mark above it is a j.
  if (v.b->dots == 1) {
    return {'j', 99};
  }
  if (v.b->dots != 0) return reject;

  if (dy > 3 * dx) {
    if (!v.has_paper(0, dx - 1, dy - 1, dy - 1)) return reject;
    if (!v.has_paper(0, dx - 1, dy - 2, dy - 2)) return reject;
    if (v.ink_in(0, 0, 0, 1) == 1 && v.right_gap(dy - 1) <= 1) return reject;
  }
  if (v.right_gap(dy - 1) > (3 * dx) / 4 && v.right_gap(0) > v.right_gap(dy / 4)) return reject;
  if (v.row_cross(dy / 2) != 1) return reject;
  if (v.row_cross(dy / 4) != 1) return reject;

  if (!v.low) {
    if (v.ink_in(0, 0, dy / 2, dy - 1) == 0) weight = 98;
    if (v.left_gap(dy / 2) <= v.right_gap(dy / 2) + 2) lower_weight(weight, 99);
    const int second_last = v.right_gap(dy - 2);
    if (second_last > v.right_gap(dy - 1)) lower_weight(weight, 97);
    if (second_last > dx / 2) lower_weight(weight, 97);
  }
  if (!v.high) lower_weight(weight, 90);
  return {'J', weight};
}

}  // namespace

charcode ocr0p7_stems(const rule_view& v, charcode code) {
  if (v.dy <= 4) return code;
  if (v.dx > 0) {
    if (recorded(v.b, read_plain_i(v))) return 'i';
    recorded(v.b, read_dotted_i(v));
    recorded(v.b, read_j(v));
  }
  if (v.dy > v.dx && 5 * v.dy > 4 * (v.m3 - v.m2) && v.b->dots != 1) {
    const verdict I = read_I(v);
    if (recorded(v.b, I) && I.weight > 98) code = 'I';
  }
  if (!(v.dy >= v.dx && v.dx > 2)) return code;
  // A hooked stem read as j (weight 99) never ends the family; a sure J does.
  return recorded_sure(v.b, read_J(v)) ? charcode('J') : code;
}
