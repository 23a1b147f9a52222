// Rule family ocr0p9: the letter g, the sharp s (0xDF), slash and backslash,
// parentheses, angle, square and curly brackets, + $ & ? ! *, the commercial
// at and the section sign (0xA7).
// A sure g, a plus, a dollar, the ampersand told by its crossings and a
// question mark end the family at once. The sharp s, the brackets, the
// slashes and the open ampersand become the family's code, which keeps the
// plus, the dollar, the second ampersand, the question mark and the signs
// after the exclamation mark from being tried. This file holds the head and
// the rules up to the dollar; engine/families/amp_question_star_at.cpp holds the rest.
#include <algorithm>
#include <cstdlib>

#include "core/job.h"
#include "engine/candidates.h"
#include "engine/families.h"
#include "engine/families/g_brackets_signs.h"

using namespace ocr0p9_rules;

namespace {

constexpr charcode SHARP_S = 0xDF;

// Letter g: a closed bowl over an opening on the left and a tail that comes
// back into the left third at the bottom. A sure g (weight above 99) ends
// the family.
verdict read_g(const view& v) {
  const int dx = v.dx, dy = v.dy, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  int weight = 100;

  if (v.page_cross(x0 + dx / 2, x0 + dx / 2, y0, y1) != 3 && v.page_cross(x0 + dx / 4, x1 - dx / 4, y0, y1) != 3)
    return reject;

  // The widest paper run from the left under the bowl, continued on the next
  // row from two pixels before its end.
  int m = 0, yw = y0 + dy / 2;
  for (int y = y0 + dy / 2; y <= y1 - dy * 3 / 16; y++) {
    int t = v.page_left_gap(y);
    if (t > 2 && t > dx / 4 && y < y1 - 3 && t < dx / 2) t = t - 2 + v.page_run(x0 + t - 2, y + 1, dx, paper, RIGHT);
    if (t > m) {
      m = t;
      yw = y;
    }
  }
  if (m < dx / 2) return reject;

  if (v.page_cross(x0 + dx / 2, x1, yw, y1) != 1 && v.page_cross(x0 + dx / 2, x1, yw + 1, y1) != 1) return reject;
  if (v.page_holes(x0, x1, y0, yw + 1) != 1) return reject;
  if (v.page_holes(x0, x1, yw - 1, y1) != 0) return reject;
  // The tail reaches into the left third at the bottom.
  if (v.page_run(x0, y1, dy, paper, RIGHT) > dx / 3 && v.page_run(x0, y1 - 1, dy, paper, RIGHT) > dx / 3) return reject;

  int right_gap = 0;
  for (int y = y0 + dy / 3; y <= y1 - dy / 3; y++) right_gap = std::max(right_gap, v.page_right_gap(y));
  if (right_gap > dx / 2) return reject;

  // The right side: no deep notch at the top, no bulge in the middle.
  const int top_gap = v.right_gap(dy / 8);
  if (top_gap > dx / 2) return reject;
  const int low_gap = v.right_gap(dy - dy / 8 - 1);
  if (top_gap + low_gap - 2 * v.right_gap(dy / 2) < 0) return reject;

  const int upper_gap = v.right_gap(dy / 4);
  if (upper_gap > dx / 2) return reject;
  for (int y = dy / 4; y < dy - dy / 4 - 1; y++)
    if (upper_gap + low_gap - 2 * v.right_gap(y) < -(dx / 16) - 1) return reject;

  const int t = v.right_gap(dy * 6 / 8);
  if (t > 0 && v.bottom_gap(dx - t) < dy / 8) return reject;

  if (v.page_row_cross(y0 + dy / 4) > 2) weight = 90;
  // These rows reach a quarter width beyond the box.
  if (v.page_cross(x0, x1 + dx / 4, y1 - dy / 4, y1 - dy / 4) > 2 ||
      v.page_cross(x0, x1 + dx / 4, y1 - dy / 8, y1 - dy / 8) > 2)
    lower_weight(weight, 90);
  if (v.high) lower_weight(weight, 96);
  if (!v.low) lower_weight(weight, 96);

  return {'g', weight};
}

// Sharp s: two strokes across the body, a notch on the right side, a top
// closed from the stem over two thirds of the width.
verdict read_sharp_s(const view& v) {
  const int dx = v.dx, dy = v.dy, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;

  if (v.page_row_cross(y0 + dy / 4) != 2 && v.page_row_cross(y0 + dy / 4 + 1) != 2) return reject;

  // Faults in the body.
  const int too_many = dy / 16 + 1;
  int faults = 0;
  for (int y = y0 + dy / 8; y < y1 - dy / 4; y++) {
    const int n = v.page_row_cross(y);
    if (y < y1 - dy * 6 / 16 ? n != 2 : n < 2) faults++;
    if (!v.page_has_ink(x0, x0 + dx / 2, y, y)) faults++;
    if (y < y1 - dy * 5 / 16 && !v.page_has_ink(x1 - dx / 2, x1, y, y)) faults++;
    if (faults >= too_many) return reject;
  }

  bool notch = false;
  for (int y = y0 + dy / 3; y < y1 - dy / 3 && !notch; y++) {
    const int a = v.page_right_gap(y);
    notch = a >= dx / 8 || a + v.page_run(x1 - a, y, dx, ink, LEFT) >= dx / 2;
  }
  if (!notch) return reject;

  bool upper_right = false;
  for (int y = y0 + dy / 5; y < y0 + dy / 3 && !upper_right; y++) upper_right = v.page_has_ink(x1 - dx / 6, x1, y, y);
  if (!upper_right) return reject;

  bool lower_right = false;
  for (int y = y0 + dy / 2; y < y1 && !lower_right; y++) lower_right = v.page_has_ink(x1 - dx / 6, x1, y, y);
  if (!lower_right) return reject;

  for (int y = y1 - dy / 3; y < y1 - dy / 8; y++)
    if (v.page_right_gap(y) > dx / 4 && v.page_has_ink(x1 - dx / 8, x1 - dx / 8, y, y1)) return reject;

  // The bottom right corner pixel is ink.
  if ((v.m3 == 0 || !v.low) && v.page_right_gap(y1) == 0 && v.page_right_gap(y1 - dy / 4) > dx / 8) return reject;

  bool three = false;
  for (int x = x0 + dx / 4; x < x1 - dx / 4 && !three; x++) three = v.page_cross(x, x, y0, y1) == 3;
  if (!three) return reject;

  const int t = v.bottom_gap(dx / 2) + dy / 64;
  bool deeper = false;
  for (int x = dx / 5; x < dx / 2 && !deeper; x++) deeper = v.bottom_gap(x) > t;
  if (!deeper) return reject;

  // The top is closed from the stem to two thirds of the width.
  for (int x = x0 + v.left_gap(dy / 4); x < x1 - dx / 3; x++)
    if (!v.page_has_ink(x, x, y0, y0 + dy / 4)) return reject;

  if (!v.low && v.page_holes(x0, x1, y0, y1) != 0) return reject;

  return {SHARP_S, 98};
}

// Records c with weight and hands it back as the family's code.
charcode record_sign(const view& v, charcode c, int weight) {
  setac(v.b, c, weight);
  return c;
}

// The angle brackets of a box at least half as wide as high, or NOT_RECOGNIZED. The
// runs come from the rows dy/16, ym and dy - dy/16 - 1.
charcode read_angle(const view& v, int ym, int r1, int r2, int r3, int l1, int l2, int l3) {
  const int dx = v.dx, dy = v.dy;
  int weight = dx > 7 ? 98 : 97;
  if (dx <= 5) lower_weight(weight, 96);
  if (2 * dx > JOB->mX && 4 * dx > dy) weight = 98;

  const int upper = ym / 2, lower = dy - ym / 2 - 1;
  if (l2 == 0 && r1 <= dx / 8 + 1 && r3 <= dx / 8 + 1 && r1 + r3 <= dx / 8 + 1 && r2 >= dx / 2 && l1 >= dx * 3 / 4 &&
      l3 >= dx * 3 / 4) {
    // The arms run straight: half way up they are half as far in.
    if (2 * v.left_gap(upper) + dx / 16 + 1 < l1) lower_weight(weight, 95);
    if (2 * v.left_gap(lower) + dx / 16 + 1 < l3) lower_weight(weight, 95);
    return record_sign(v, '<', weight);
  }
  if (r2 == 0 && l1 <= dx / 8 && l3 <= dx / 8 && l2 >= dx / 2 && r1 >= dx * 3 / 4 && r3 >= dx * 3 / 4) {
    if (2 * v.right_gap(upper) + dx / 16 + 1 < r1) lower_weight(weight, 95);
    if (2 * v.right_gap(lower) + dx / 16 + 1 < r3) lower_weight(weight, 95);
    return record_sign(v, '>', weight);
  }
  return NOT_RECOGNIZED;
}

// Slash and backslash from the runs of rows dy/16 (right), 0 (left), dy/2
// and dy-1; the edges must run smoothly.
charcode read_slash(const view& v, int r1, int r2, int r3, int l1, int l2, int l3) {
  const int dx = v.dx, dy = v.dy;
  const int step = dx / 6 + 1;
  for (int y = 0, p = l1; y < dy; y++) {
    const int t = v.left_gap(y);
    if (std::abs(t - p) > step) return NOT_RECOGNIZED;
    p = t;
  }
  for (int y = 0, p = r1; y < dy; y++) {
    const int t = v.right_gap(y);
    if (std::abs(t - p) > step) return NOT_RECOGNIZED;
    p = t;
  }

  charcode code = NOT_RECOGNIZED;
  const bool rises = l1 - (dx - r3) > dx / 4;  // the top lies right of the bottom
  const bool falls = l3 - (dx - r1) > dx / 4;  // the bottom lies right of the top
  const bool middle_in = r2 >= dx / 4 && l2 >= dx / 4;
  if (r1 <= dx / 8 && middle_in && l3 <= dx / 8 && rises) code = record_sign(v, '/', 96);
  if (l1 <= dx / 8 && middle_in && r3 <= dx / 8 && falls) code = record_sign(v, 0x5C, 96);
  const bool middle_well_in = r2 > dx / 4 && l2 > dx / 4;
  if (r1 <= dx / 10 && middle_well_in && l3 <= dx / 10 && rises) return record_sign(v, '/', 99);
  if (l1 <= dx / 10 && middle_well_in && r3 <= dx / 10 && falls) return record_sign(v, 0x5C, 99);
  return code;
}

// Parentheses, angle brackets and slashes: thin strokes, told by where the
// stroke lies at the top, the middle and the bottom.
charcode read_bracket_or_slash(const view& v) {
  const int dx = v.dx, dy = v.dy;

  // Thin strokes: every row has paper beside it.
  int k = 0;
  for (int y = 0; y < dy; y++) {
    if (v.row_cross(y) != 1) k++;
    if (v.left_gap(y) + v.right_gap(y) < dx * 3 / 8) return NOT_RECOGNIZED;
  }
  if (k > 2 || (k > 0 && dy <= 15)) return NOT_RECOGNIZED;

  // The middle of the narrowest rows around half height.
  int m = dx, yf = dy / 2 - dy / 8, yl = yf;
  for (int y = dy / 2 - dy / 8; y <= dy / 2 + dy / 8; y++)
    for (int t : {v.left_gap(y), v.right_gap(y)}) {
      if (t == m) yl = y;
      if (t < m) {
        m = t;
        yf = yl = y;
      }
    }
  const int ym = (yf + yl) / 2;

  const int top = dy / 16, bottom = dy - dy / 16 - 1;
  int r1 = v.right_gap(top), r2 = v.right_gap(ym), r3 = v.right_gap(bottom);
  int l1 = v.left_gap(top), l2 = v.left_gap(ym), l3 = v.left_gap(bottom);

  if (dx > dy) {
    if (r2 == 0 && 3 * l2 > dx && l1 <= dx / 8 && l3 <= dx / 8) return record_sign(v, '>', 98);
    if (l2 == 0 && 3 * r2 > dx && r1 <= dx / 8 && r3 <= dx / 8) return record_sign(v, '<', 98);
  }
  if (dx > 4 && 2 * dx >= dy) {
    const charcode angle = read_angle(v, ym, r1, r2, r3, l1, l2, l3);
    if (angle != NOT_RECOGNIZED) return angle;
  }

  // Measured again: r1 on row dy/16 but l1 on row 0.
  r1 = v.right_gap(dy / 16);
  r2 = v.right_gap(dy / 2);
  r3 = v.right_gap(dy - 1);
  l1 = v.left_gap(0);
  l2 = v.left_gap(dy / 2);
  l3 = v.left_gap(dy - 1);
  const int h = (v.m3 + v.m4) / 2 - v.m2;
  const bool tall = 2 * dx < dy && dy >= h;

  if (2 * r2 < r1 + r3 && 2 * l2 > l1 + l3 && tall) return record_sign(v, ')', 98);
  if (2 * r2 > r1 + r3 && 2 * l2 < l1 + l3 && tall) {
    // The left edge of the top quarter comes further in somewhere below.
    int widest = 0;
    for (int y = 0; y < dy / 4; y++) widest = std::max(widest, v.left_gap(y));
    bool further_in = false;
    for (int i = 0; i < dy / 4 && !further_in; i++) further_in = v.left_gap(i + dy / 8) < widest;
    if (!further_in) return NOT_RECOGNIZED;
    return record_sign(v, '(', 98);
  }
  return read_slash(v, r1, r2, r3, l1, l2, l3);
}

// Square brackets, first form: one stroke per row, full top and bottom
// bars, a full stem on one side and nothing in the middle of the other.
charcode read_square_solid(const view& v) {
  const int dx = v.dx, dy = v.dy, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  const int weight = v.high ? 98 : 95;

  for (int y = 0; y < dy; y++)
    if (v.row_cross(y) != 1) return NOT_RECOGNIZED;
  auto full_row = [&](int y) { return !v.page_has_paper(x0, x1, y, y); };
  if (!full_row(y0) && !full_row(y0 + 1)) return NOT_RECOGNIZED;
  if (!full_row(y1) && !full_row(y1 - 1)) return NOT_RECOGNIZED;

  auto full_column = [&](int x) { return !v.page_has_paper(x, x, y0, y1); };
  const int ya = y0 + dy / 4, yb = y1 - dy / 4;
  if (full_column(x0) || full_column(x0 + 1)) {
    if (!v.page_has_ink(x0 + dx / 2, x1, ya, yb)) return record_sign(v, '[', weight);
    return NOT_RECOGNIZED;
  }
  if ((full_column(x1) || full_column(x1 - 1)) && !v.page_has_ink(x0, x1 - dx / 2, ya, yb))
    return record_sign(v, ']', weight);
  return NOT_RECOGNIZED;
}

// Square brackets, second form: single top and bottom rows, two strokes
// across the middle rows, the ink on one side of the middle.
charcode read_square_outlined(const view& v) {
  const int dx = v.dx, dy = v.dy, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  const int weight = v.high ? 98 : 95;

  if (v.row_cross(0) != 1 || v.row_cross(dy - 1) != 1) return NOT_RECOGNIZED;
  if (v.right_gap(dy / 2) + v.left_gap(dy / 2) <= dx / 4) return NOT_RECOGNIZED;
  for (int y = dy / 8; y < dy - dy / 8; y++)
    if (v.cross(0, dx, y, y) != 2) return NOT_RECOGNIZED;

  if (v.page_has_ink((x0 + x1 + 1) / 2, x1, y0 + dy / 8, y1 - dy / 8)) return record_sign(v, '[', weight);
  if (v.page_has_ink(x0, (x0 + x1) / 2, y0 + dy / 8, y1 - dy / 8)) return record_sign(v, ']', weight);
  return NOT_RECOGNIZED;
}

charcode read_square(const view& v) {
  const int dx = v.dx, dy = v.dy;
  if (dx > 3 && dy > 4 && dy > 2 * dx) {
    const charcode c = read_square_solid(v);
    if (c != NOT_RECOGNIZED) return c;
  }
  if (dx > 5 && dy > 7 && 2 * dy > 3 * dx) return read_square_outlined(v);
  return NOT_RECOGNIZED;
}

// Curly brackets: one stroke per row, two arms over the half away from the
// point, the point half way down. closing reads '}', the mirror image of '{'.
charcode read_brace(const view& v, bool closing) {
  const int dx = v.dx, dy = v.dy, y0 = v.y0, y1 = v.y1;
  // Column i counted from the point's side: from the left for '{', from the
  // right for '}'; the runs from that side.
  auto col = [&](int i) { return closing ? dx - 1 - i : i; };
  auto from_point = [&](int y) { return closing ? v.right_gap(y) : v.left_gap(y); };
  int weight = v.high ? 99 : 96;

  for (int y = 0; y < dy; y++)
    if (v.row_cross(y) != 1) return NOT_RECOGNIZED;
  // The upper and the lower arm over the half away from the point.
  for (int i = dx - 1; i >= dx - dx / 2; i--)
    if (v.column_cross(col(i)) != 2) return NOT_RECOGNIZED;
  if (v.cross(col(dx - 2), col(dx - 2), dy / 4, dy - dy / 4 - 1) != 0) return NOT_RECOGNIZED;
  if (v.cross(col(0), col(0), dy / 4, dy - dy / 4 - 1) != 1) return NOT_RECOGNIZED;

  if (from_point(dy - 1) > dx * 3 / 4) lower_weight(weight, 99);
  if (from_point(0) > dx * 3 / 4) lower_weight(weight, 99);
  if (v.top_gap(col(1)) < dy / 2 - 1) lower_weight(weight, 98);
  if (v.bottom_gap(col(1)) < dy / 2 - 2) lower_weight(weight, 98);

  if (v.bottom_gap(col(dx - 2)) > dy / 4) return NOT_RECOGNIZED;
  const int xp = closing ? v.x1 : v.x0;
  if (v.page_has_ink(xp, xp, y0, y0 + dy / 4) || v.page_has_ink(xp, xp, y1 - dy / 4, y1)) return NOT_RECOGNIZED;
  return record_sign(v, closing ? '}' : '{', weight);
}

// Plus: empty corners and a bar across the middle third.
verdict read_plus(const view& v) {
  const int dx = v.dx, dy = v.dy, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  const int a = (dx + 1) / 3 - 1, b = (dy + 1) / 3 - 1, q = (dx + 1) / 4;

  if (v.page_has_ink(x0, x0 + a, y0, y0 + b)) return reject;
  if (v.page_has_ink(x0, x0 + a, y1 - b, y1)) return reject;
  if (v.page_has_ink(x1 - q, x1, y0, y0 + b)) return reject;
  if (v.page_has_ink(x1 - a, x1, y1 - b, y1)) return reject;

  bool bar = false;
  for (int y = y0 + b; y <= y1 - b && !bar; y++) bar = !v.page_has_paper(x0 + dx / 9, x1 - dx / 9, y, y);
  if (!bar) return reject;
  return {'+', 100};
}

// Dollar: an S with two holes, cut by a stroke from top to bottom.
verdict read_dollar(const view& v) {
  const int dx = v.dx, dy = v.dy, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;

  if (v.page_holes(x0, x1, y0, y1) != 2) return reject;
  // Empty corners.
  if (v.page_has_ink(x0, x0 + dx / 5, y0, y0 + dy / 18)) return reject;
  if (v.page_has_ink(x0, x0 + dx / 9, y1 - dy / 23, y1)) return reject;
  if (v.page_has_ink(x1 - dx / 9, x1, y0, y0 + dy / 18)) return reject;
  if (v.page_has_ink(x1 - dx / 5, x1, y1 - dy / 23, y1)) return reject;
  // The S: ink upper left and lower right.
  if (!v.page_has_ink(x0, x0 + dx / 3, y0 + dy / 3, y0 + dy / 2)) return reject;
  if (!v.page_has_ink(x1 - dx / 3, x1, y1 - dy / 2, y1 - dy / 3)) return reject;

  const int xt = x0 + v.page_left_gap(y0);
  if (xt < x0 + dx / 3 || xt > x1 - dx / 5) return reject;
  const int xb = x0 + v.page_left_gap(y1);
  if (xb < x0 + dx / 5 || xb > xt) return reject;
  for (int y = y0; y <= y1; y++)
    if (!v.page_has_ink(xb, xt + 2, y, y)) return reject;
  return {'$', 100};
}

}  // namespace

charcode ocr0p9(box* b, pixmap* shape, int cs) {
  const view v{read_view(b, shape, cs)};
  const int dx = v.dx, dy = v.dy;
  charcode code = NOT_RECOGNIZED;
  auto use_if_read = [&code](charcode c) {
    if (c != NOT_RECOGNIZED) code = c;
  };
  auto code_free = [&code] { return code == NOT_RECOGNIZED; };

  if (dx > 2 && dy > 4 && recorded_sure(b, read_g(v))) return 'g';
  if (v.high && dx > 3 && dy > 6 && recorded(b, read_sharp_s(v))) code = SHARP_S;
  if (dx > 2 && dy > 4) use_if_read(read_bracket_or_slash(v));
  if (code_free()) use_if_read(read_square(v));
  if (dx > 4 && dy > 5 && 2 * dy > 3 * dx) {
    use_if_read(read_brace(v, false));
    use_if_read(read_brace(v, true));
  }
  if (code_free() && dx > 4 && dy > 4 && recorded(b, read_plus(v))) return '+';
  if (code_free() && dx > 3 && dy > 5 && recorded(b, read_dollar(v))) return '$';

  if (dx > 4 && dy > 6 && recorded(b, read_ampersand(v))) code = '&';
  if (code_free() && dx > 7 && dy > 7 && recorded(b, read_ampersand_loops(v))) return '&';
  if (code_free() && dx > 3 && dy > 5 && recorded(b, read_question(v))) return '?';
  if (dy > 4 && dy > 2 * dx) recorded(b, read_exclamation(v));

  // The remaining signs only add candidates, so they run only while no
  // code was set.
  if (!code_free()) return code;
  if (dx > 4 && dy > 4) recorded(b, read_asterisk_five(v));
  if (dx > 4 && dy > 4) recorded(b, read_asterisk_six(v));
  if (dx > 5 && dy > 7) recorded(b, read_at(v));
  if (v.high && dx > 4 && dy > 15) recorded(b, read_section(v));
  return code;
}
