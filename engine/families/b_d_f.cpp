// Rule family ocr0p2: the letters B, b, D, d and F.
// B (two bowls on a straight stem), D (one bowl with rounded right corners)
// and d (a bowl with its stem on the right) are only recorded; b (a bowl low
// on a left stem) and F (a stem with a top bar and a shorter middle bar) end
// the family. The D block can shorten the height for the blocks after it.
#include <algorithm>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace {

// The box as the blocks read it (rules.h). The D block may shorten the
// height the blocks after it read: they take dy_in_force, not dy.
struct view : rule_view {
  int dy_in_force;  // the height in force, at first the box's dy
  int height;       // the shape's own height
};

// A B, or reject.
verdict read_B(const view& v, int weight) {
  const int dx = v.dx, dy = v.dy_in_force, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;

  // A stem on the left all the way down.
  for (int y = y0; y < y1 - dy / 2; y++)
    if (!v.page_ink_in(x0, x0 + dx / 2, y, y)) return reject;
  for (int y = y1 - dy / 2; y < y1; y++)
    if (!v.page_ink_in(x0, x0 + dx / 3, y, y)) return reject;
  if (v.page_is_ink(x1, y0)) return reject;

  // Three bars crossed top to bottom, two strokes across each bowl.
  if (v.page_cross(x0 + dx / 2, x0 + dx / 2, y0, y1) != 3 && v.page_cross(x1 - dx / 3, x1 - dx / 3, y0, y1) != 3)
    return reject;
  if (v.row_cross(3 * dy / 4) != 2 && v.row_cross(3 * dy / 4 + 1) != 2) return reject;
  if (v.row_cross(dy / 4) != 2 && v.row_cross(dy / 4 - 1) != 2) return reject;

  // Waist: the first row between the bowls crossed once.
  int yw = dy / 4;
  while (yw < 3 * dy / 4 && v.row_cross(yw) != 1) yw++;
  if (yw >= 3 * dy / 4) return reject;

  const int dent = dx / 32;
  if (v.page_left_gap(y0 + yw) > v.page_left_gap(y0 + dy / 4) + dent && !v.page_is_ink(x0, y0) &&
      !v.page_is_ink(x0, y1))
    return reject;

  // A left side bulging in the middle with all four left corners rounded.
  const int p = v.page_left_gap(y0 + dy / 4), q = v.page_left_gap(y0 + dy / 2), r = v.page_left_gap(y1 - dy / 4);
  if (dy > 16 && r < q && p + r < 2 * q && v.page_left_gap(y0 + 1) >= v.page_left_gap(y0 + 3) + dent &&
      v.page_left_gap(y0) > v.page_left_gap(y0 + 3) + dent && v.page_left_gap(y1) > v.page_left_gap(y1 - 3) + dent &&
      v.page_left_gap(y1 - 1) > v.page_left_gap(y1 - 3) + dent)
    return reject;

  // One hole above and one below the waist.
  if (v.holes(0, dx - 1, 0, yw + 1) != 1 || v.holes(0, dx - 1, yw - 1, dy - 1) != 1) return reject;

  // Straight left side.
  int m = dx;
  for (int y = dy / 6; y < dy - dy / 8; y++) {
    const int left_paper = v.page_left_gap(y0 + y);
    if (left_paper > m + dx / 9) return reject;
    m = std::min(m, left_paper);
  }

  // Lower right curve: the right indent only shrinks going up.
  m = dx;
  for (int i = 1; i < dy / 4; i++) {
    const int right_paper = v.right_gap(dy - i);
    if (right_paper < m) m = right_paper;
    if (right_paper > m) return reject;
  }

  m = std::max({v.left_gap(dy / 2 - 1), v.left_gap(dy / 2), v.left_gap(dy / 2 + 1)});
  if (v.left_gap(dy / 8) + v.left_gap(7 * dy / 8) > 2 * m + 1) return reject;

  if (!v.high) {
    weight = 99;
    if (v.left_gap(dy / 2) > v.left_gap(dy / 4) + dx / 8) weight = 96;
    if (dx <= 10 || dy <= 10) lower_weight(weight, 96);
  }
  if (v.low) {
    lower_weight(weight, 98);
    if (dx <= 15) lower_weight(weight, 98);
  }
  return {'B', weight};
}

// A b: a bowl low on a left stem, or reject.
verdict read_b(const view& v) {
  const int dx = v.dx, dy = v.dy_in_force, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;

  int y = y0;
  while (y < y1 && v.page_ink_in(x0, x0 + dx / 2, y, y)) y++;
  if (y < y1 - dy / 32 - 1) return reject;

  if (!v.page_ink_in(x0 + dx / 2, x0 + dx / 2, y1 - dy / 3, y1)) return reject;
  if (!v.page_ink_in(x1 - dx / 2, x1, y1 - dy / 3, y1 - dy / 3)) return reject;
  // The upper right is empty.
  if (v.page_ink_in(x1 - dx / 3, x1, y0, y0 + dy / 5)) return reject;
  if (v.page_ink_in(x1 - 4 * dx / 9, x1, y0 + dy / 5, y0 + dy / 5)) return reject;

  if (v.page_row_cross(y0 + dy / 4) > 1 && v.page_row_cross(y0 + dy / 4 - 1) > 1) {
    if (dy <= 15) return reject;
    if (v.page_row_cross(y0 + dy / 5) > 1) return reject;
  }

  // The lower half is mostly crossed twice.
  int two = 0, other = 0;
  for (int yy = dy / 2; yy < dy - dy / 8; yy++) (v.row_cross(yy) == 2 ? two : other)++;
  if (two < 2 * other) return reject;

  if (v.page_holes(x0, x1, y0 + dy / 4, y1) != 1) return reject;
  if (v.right_gap(dy - dy / 8 - 1) > v.right_gap(dy - 1)) return reject;
  return {'b', 100};
}

// Right indents over rows walked from `from` while `more`, in steps of
// `step`: the indent may grow by at most dx/16 over the least seen so far.
template <typename More>
bool right_side_curves(const view& v, int from, int step, More more) {
  const int dx = v.dx, max = v.x1 - v.x0;
  int m = dx;
  for (int y = from; more(y); y += step) {
    const int r = v.run(dx - 1, y, max, paper, LEFT);
    if (r > m + dx / 16) return false;
    m = std::min(m, r);
  }
  return true;
}

// A D, or reject. May shorten v.dy_in_force for the rest of the family.
verdict read_D(view& v, const box* b, int weight) {
  const int dx = v.dx, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  const int h = v.height;
  int& dy = v.dy_in_force;

  const int mid_row = y0 + dy / 2;
  if (!v.page_ink_in(x0, x0 + dx / 3, mid_row, mid_row)) return reject;
  if (!v.page_ink_in(x1 - dx / 3, x1, mid_row, mid_row)) return reject;
  if (v.page_ink_in(x1, x1, y0, y0 + dy / 16)) return reject;
  if (!v.page_ink_in(x1 - dx / 2, x1, y0 + dy / 4, y0 + dy / 4)) return reject;
  if (v.page_cross(x0 + dx / 2, x0 + dx / 2, y0, y1) != 2 && v.page_cross(x1 - dx / 3, x1 - dx / 3, y0, y1) != 2)
    return reject;
  if (v.page_row_cross(y0 + dy / 3) != 2 || v.page_row_cross(y1 - dy / 3) != 2) return reject;
  if (v.page_holes(x0, x1, y0, y1) != 1) return reject;

  // Straight left side, seen from below.
  int m = 0;
  for (int y = h - dy / 8 - 1; y >= dy / 5; y--) {
    const int left_paper = v.run(0, y, x1 - x0, paper, RIGHT);
    if (left_paper + dx / 16 + 2 <= m) return reject;
    m = std::max(m, left_paper);
  }

  // Upper and lower right curves.
  if (!right_side_curves(v, 0, 1, [&](int y) { return y < dy / 3; })) return reject;
  if (!right_side_curves(v, h - 1, -1, [&](int y) { return y > 2 * dy / 3; })) return reject;
  if (v.right_gap(dy - 1) <= v.right_gap(dy - dy / 16 - 2)) return reject;

  // Paper under the bottom stroke in the middle column.
  const int u = v.run(dx / 2, dy - 1, dy, paper, UP);
  if (u - 1 > dy / 16) dy = dy - dy / 16;
  if (u >= 1 && v.ink_in(dx / 2, dx - 1, dy - u, dy - u)) return reject;

  const int a = v.run(0, dy - 1, dy, paper, UP);
  const int c = v.run(dx / 16 + 1, dy - 1, dy, paper, UP);
  if (dy / 16 < a && a < dy / 2 && a > c) return reject;

  // Top starting in the right half, bottom ending in the left half.
  if (v.left_gap(0) >= dx / 2 && v.right_gap(dy - 1) >= dx / 2 && v.left_gap(dy / 2) <= 1) weight = 96;

  if (b->dots != 0) lower_weight(weight, 94);
  if (v.low) lower_weight(weight, 99);
  if (!v.high) lower_weight(weight, 99);
  return {'D', weight};
}

// A d, or reject.
verdict read_d(const view& v) {
  const int dx = v.dx, dy = v.dy_in_force, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  const int h = v.height;
  int weight = 100;

  if (!v.page_ink_in(x0, x0 + dx / 2, y1 - dy / 6, y1 - dy / 9)) return reject;
  const int bowl_row = y1 - dy / 3;
  if (!v.page_ink_in(x0, x0 + dx / 2, bowl_row, bowl_row) || !v.page_ink_in(x0 + dx / 2, x1, bowl_row, bowl_row))
    return reject;
  // The stem on the right.
  if (!v.page_ink_in(x1 - dx / 4, x1, y0 + dy / 8, y0 + dy / 8)) return reject;
  if (!v.page_ink_in(x0 + dx / 2, x0 + dx / 2, y1 - dy / 4, y1)) return reject;
  // The upper left is empty.
  if (dy > 19 && v.page_ink_in(x0, x0 + dx / 3, y0, y0 + dy / 5)) return reject;
  if (v.page_ink_in(x0, x0 + dx / 3, y0, y0 + dy / 6)) return reject;
  if (!v.page_ink_in(x0, x0 + dx / 4, y1 - dy / 8, y1) || !v.page_ink_in(x0 + dx / 2 - 1, x0 + dx / 2, y1 - dy / 8, y1))
    return reject;

  if (v.run(dx - 1, h / 4, x1 - x0, paper, LEFT) > v.run(dx - 1, 3 * h / 4, x1 - x0, paper, LEFT) + 1) return reject;

  // Columns through bowl top and bowl bottom.
  int twice = 0;
  for (int x = 0; x < dx && twice < dx / 8 + 1; x++)
    if (v.cross(x, x, 0, dy - 1) == 2) twice++;
  if (twice < dx / 8 + 1) return reject;

  // Bowl rows: enough rows of the lower part crossed twice.
  bool bowl = false;
  int n = dy / 6 + 1;
  for (int y = dy / 4; y < dy && !bowl; y++) {
    const int crossings = v.row_cross(y);
    if (crossings == 2) n--;
    if (crossings > 2) n++;
    bowl = n == 0;
  }
  if (!bowl) return reject;

  // Stem rows: enough rows of the upper half crossed once, on the right.
  bool stem = false;
  n = dy / 8 + 1;
  for (int y = 0; y < dy / 2 && !stem; y++) {
    if (v.row_cross(y) == 1 && v.cross(dx / 2, dx - 1, y, y) == 1) n--;
    stem = n == 0;
  }
  if (!stem) return reject;

  if (v.page_holes(x0, x1, y0 + dy / 4, y1) != 1) return reject;
  if (v.row_cross(dy - dy / 4 - 1) != 2) {
    if (dy > 15) return reject;
    weight = 96;
  }
  return {'d', weight};
}

// The F blocks read the height in force. The lower right quarter of the
// rows is free: every right gap there is over a third of the width and the
// widest over half.
bool free_lower_right(const view& v) {
  const int dx = v.dx, dy = v.dy_in_force;
  int widest = 0;
  for (int y = dy - 1; y >= dy - dy / 4; y--) {
    const int r = v.right_gap(y);
    if (r <= 2 || 3 * r < dx) return false;
    widest = std::max(widest, r);
  }
  return widest >= dx / 2;
}

// A top bar over half the width in the top quarter, and a middle bar over
// a third of the width, wider than the stem low down.
bool top_and_middle_bars(const view& v) {
  const int dx = v.dx, dy = v.dy_in_force;
  bool top_bar = false;
  for (int y = 0; y < dy / 4 && !top_bar; y++) top_bar = v.first_stroke(y) > dx / 2;
  if (!top_bar) return false;
  const int s = v.first_stroke(dy - dy / 4 - 1);
  for (int y = dy / 3; y < dy - dy / 3 - 1; y++) {
    const int w = v.first_stroke(y);
    if (w > dx / 3 && w > s + 1) return true;
  }
  return false;
}

// The gap between the bars: from the paper next to the ink, up through the
// paper, then leftwards from there, a third of the width.
bool gap_between_bars(const view& v) {
  const int dx = v.dx, dy = v.dy_in_force;
  for (int y = std::max(dy / 8, 1); y < dy - dy / 2 - 1; y++) {
    const int r = v.right_gap(y);
    if (r <= 1) continue;
    const int u = v.run(dx - r, y, dy / 4, paper, UP);
    if (r + v.run(dx - r, y - u + 1, dx, paper, LEFT) >= dx / 3) return true;
  }
  return false;
}

// The stem on the left: ink in the left half of every upper row and in the
// left third of every lower row.
bool left_stem(const view& v) {
  const int dx = v.dx, dy = v.dy_in_force;
  for (int y = 1; y <= dy / 2; y++)
    if (!v.ink_in(0, dx / 2, y, y)) return false;
  for (int y = dy / 2; y <= dy - 1; y++)
    if (!v.ink_in(0, dx / 3, y, y)) return false;
  return true;
}

// Ink at the right end of row h/4 from a bar that hangs down: lowers the
// weight, true (not an F) when the top row stands back too far.
bool hanging_bar_rejects(const view& v, int& weight) {
  const int dx = v.dx, dy = v.dy_in_force, h = v.height;
  if (v.right_gap(h / 4) != 0) return false;
  const int a = v.run(dx - 1, h / 4, dx, ink, LEFT);
  const int below = v.run(dx - 1 - a, h / 4, 3 * dy / 4, paper, DOWN);
  if (below > dy / 2) return false;
  lower_weight(weight, 98);
  if (v.right_gap(0) > dx / 8) return true;
  if (v.right_gap(0) > 0) lower_weight(weight, 98);
  return false;
}

// An F, or reject. The family's weight comes in.
verdict read_F(const view& v, int weight) {
  const int dx = v.dx, dy = v.dy_in_force, x0 = v.x0, x1 = v.x1, y0 = v.y0, y1 = v.y1;
  const int h = v.height;

  if (!v.page_ink_in(x0 + dx / 2, x0 + dx / 2, y0, y0 + dy / 8)) return reject;
  if (!v.page_ink_in(x0, x0 + dx / 4, y1 - dy / 4, y1 - dy / 4)) return reject;
  if (!v.page_ink_in(x0, x0 + dx / 2, y0 + dy / 4, y0 + dy / 4)) return reject;

  if (!free_lower_right(v)) return reject;
  if (!top_and_middle_bars(v)) return reject;
  if (!gap_between_bars(v)) return reject;
  if (!left_stem(v)) return reject;

  // Foot reaching to the right.
  if (v.right_gap(dy - 1) <= dx / 3) {
    if (v.right_gap((dy + 4) / 8) > dx / 8 || v.left_gap(dy - 3) == 0) return reject;
    weight = 99;
  }

  if (v.ink_in(dx - dx / 4 - 1, dx - 1, dy - dy / 4 - 1, dy - 1)) return reject;
  if (!v.ink_in(dx - 1, dx - 1, 0, dy / 3)) return reject;
  if (v.left_gap(h / 4) < v.left_gap(3 * h / 4) - 1) return reject;
  if (v.page_holes(x0, x1, y0, y1) > 0) return reject;

  bool crossed_twice = false;
  for (int x = dx / 4; x < dx - 1 && !crossed_twice; x++) crossed_twice = v.cross(x, x, 0, dy - 2) == 2;
  if (!crossed_twice) return reject;

  // A small shape whose top left corner is rounded.
  if (dy <= 19 && v.is_ink(1, 1) && v.is_ink(0, 2) && !v.is_ink(0, 0) && !v.is_ink(1, 0) && !v.is_ink(0, 1) &&
      !v.is_ink(dx - 2, 0) && !v.is_ink(dx - 1, 0))
    return reject;

  // Something left of the stem at the bottom.
  const int c = v.left_gap(3 * h / 4) - 1;
  if (c >= 0 && v.run(c, dy - 1, dy, paper, UP) <= 3 * dy / 4) lower_weight(weight, 98);

  if (hanging_bar_rejects(v, weight)) return reject;

  if (!v.high && 8 * (v.m2 - y0) >= dy && v.cross(2 * dx / 3, 2 * dx / 3, 0, dy - 1) <= 1) lower_weight(weight, 90);
  return {'F', weight};
}

}  // namespace

charcode ocr0p2(box* b, pixmap* shape, int cs) {
  const rule_view rv = read_view(b, shape, cs);
  view v{rv, rv.dy, shape->y};
  const int dx = v.dx;
  charcode code = NOT_RECOGNIZED;

  int weight = 100;
  if (dx > 2 && v.dy_in_force > 4) {
    recorded(b, read_B(v, weight));
  }

  if (dx > 3 && v.dy_in_force > 4 && recorded(b, read_b(v))) return 'b';

  weight = 100;
  if (dx > 2 && v.dy_in_force > 3) {
    recorded(b, read_D(v, b, weight));
  }

  if (dx > 2 && v.dy_in_force > 3) {
    recorded(b, read_d(v));
  }

  weight = 100;
  if (dx > 2 && v.dy_in_force > 4) {
    if (recorded(b, read_F(v, weight))) return 'F';
  }
  return code;
}
