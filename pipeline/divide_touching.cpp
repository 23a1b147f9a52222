// Step 3 of the recognition: unrecognised boxes that hold two or three
// touching characters. The columns where two characters most likely touch
// are ranked, the box is cut there on trial copies, and a division is kept
// only when the engine names every part with a high weight.
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/box.h"
#include "core/codes.h"
#include "core/job.h"
#include "core/list.h"
#include "core/output.h"
#include "core/unicode.h"
#include "engine/candidates.h"
#include "engine/measures.h"
#include "engine/whatletter.h"
#include "pipeline/divide.h"
#include "pipeline/read_ahead.h"

namespace {

constexpr int ASCII_FORMAT = 5;
constexpr int SURE_WEIGHT = 95;  // every part needs this after the factor
constexpr int SLOTS = 3;

// A division is refused when a part reads as one of these: marks that
// a cut through a wider shape easily produces.
constexpr charcode EXCLUDED[] = {NOT_RECOGNIZED, 0x5F, 0x2E, 0x2C, 0x27, 0x21, 0x3B,
                                 0x3F,           0x3A, 0x2D, 0x3D, 0x28, 0x29, 0};

// The bounds and measures of the box under examination, fixed at its turn.
struct examined {
  const pixmap* page;
  int cs;
  int x0, x1, y0, y1;
  int height() const { return y1 - y0 + 1; }
  int row_cross(int y) const { return num_cross(x0, x1, y, y, page, cs); }
  bool is_paper(int x, int y) const { return !is_ink(page, x, y, cs); }
  int top(int x) const { return loop(page, x, y0, height(), cs, paper, DOWN); }
  int bottom(int x) const { return loop(page, x, y1, height(), cs, paper, UP); }
};

// The fewest strokes a row of the box crosses: the middle row, the row
// halfway below it, and the rows between the small-letter top and the
// base line that are not one solid bar.
int crossing_minimum(const examined& e, const box* b) {
  int minimum = e.row_cross((e.y0 + e.y1) / 2);
  const int lower = e.row_cross((3 * e.y1 + e.y0) / 4);
  if (lower < minimum) minimum = lower;
  if (b->m2 == 0) return minimum;
  // Rows outside the box hold none of its strokes; they are not counted.
  const int first = b->m2 + 1 > e.y0 ? b->m2 + 1 : e.y0;
  const int last = b->m3 - 1 < e.y1 ? b->m3 - 1 : e.y1;
  for (int y = first; y <= last; y++) {
    if (loop(e.page, e.x0 + 1, y, e.x1 - e.x0, e.cs, ink, RIGHT) > e.x1 - e.x0 - 2) continue;
    const int crossings = e.row_cross(y);
    if (crossings < minimum) minimum = crossings;
  }
  return minimum;
}

int weight_factor(int minimum) {
  if (minimum == 3) return 98;
  if (minimum == 2) return 98 * 98 / 100;
  return 100;
}

// A shape standing on one foot with wide paper beside it at the bottom
// (a single character above the base line, such as a T or a 7) is not
// a pair of characters.
bool stands_on_one_foot(const examined& e, const box* b) {
  if (!(2LL * e.y1 < static_cast<long long>(b->m3) + b->m4)) return false;
  if (e.row_cross(e.y1 - 1) != 1) return false;
  const int right = num_cross((e.x0 + 2 * e.x1) / 3, (e.x0 + 3 * e.x1) / 4, e.y0, e.y1, e.page, e.cs);
  const int left = num_cross((3 * e.x0 + e.x1) / 4, (2 * e.x0 + e.x1) / 3, e.y0, e.y1, e.page, e.cs);
  if (right > 2 || left > 2) return false;
  const int r = e.y1 - (e.y1 - e.y0) / 32;
  const int span = e.x1 - e.x0;
  const int side_paper = loop(e.page, e.x0, r, span, e.cs, paper, RIGHT) + loop(e.page, e.x1, r, span, e.cs, paper, LEFT);
  return side_paper > (span + 1) / 2;
}

struct slot {
  long long score;
  int column;  // offset from the middle column during the search, absolute after
};

// How likely column x is the joint of two characters: long paper runs from
// the top and the bottom, paper in the column and beside its ink, few
// colour changes along it.
long long column_score(const examined& e, int x) {
  const int half = (e.y1 - e.y0) / 2;
  long long s = e.top(x) + e.bottom(x);
  long long shifted;
  if (e.bottom(x) > half && e.bottom(x + 1) < half)
    shifted = e.top(x + 1) + e.bottom(x);
  else
    shifted = e.top(x) + e.bottom(x - 1);
  if (shifted > s) s = shifted;
  if (2 * e.bottom(x - 2) > e.y1 - e.y0) {
    const long long bent = half + e.top(x) + loop(e.page, x - 1, e.y1 - half, e.height(), e.cs, paper, UP);
    if (bent > s) s = bent;
  }
  s = 8 * s;
  const int change_cost = e.height() / 4;
  bool was_paper = false;
  for (int y = e.y0; y <= e.y1; y++) {
    const bool here = e.is_paper(x, y);
    if (here) {
      s += 4;
    } else {
      s += 2 * e.is_paper(x - 1, y) + 2 * e.is_paper(x + 1, y) + e.is_paper(x - 2, y) + e.is_paper(x + 2, y);
    }
    if (here != was_paper) s -= change_cost;
    was_paper = here;
  }
  return s;
}

// A column is no joint when it is mostly ink, or when the middle row has
// no ink on the side the column is meant to cut off.
bool passed_over(const examined& e, int x, bool left_column) {
  long long ink_pixels = 0;
  for (int y = e.y0; y <= e.y1; y++) ink_pixels += !e.is_paper(x, y);
  if (4 * ink_pixels > 3LL * e.height()) return true;
  const int ym = (e.y0 + e.y1) / 2;
  if (left_column) return num_cross(e.x0, x - 1, ym, ym, e.page, e.cs) == 0;
  return num_cross(x + 1, e.x1, ym, ym, e.page, e.cs) == 0;
}

void swap_slots(slot* a, slot* b) {
  const slot t = *a;
  *a = *b;
  *b = t;
}

// Keeps the three best columns, at most one per neighbourhood of t columns.
void rank(slot* slots, long long s, int o, int t) {
  int target = 2;
  if (std::abs(slots[2].column - o) < t)
    target = 2;
  else if (std::abs(slots[1].column - o) < t)
    target = 1;
  else if (std::abs(slots[0].column - o) < t)
    target = 0;
  if (s > slots[target].score) slots[target] = {s, o};
  if (slots[2].score > slots[1].score) swap_slots(&slots[1], &slots[2]);
  if (slots[1].score > slots[0].score) swap_slots(&slots[0], &slots[1]);
  if (slots[2].score > slots[1].score) swap_slots(&slots[1], &slots[2]);
}

// Searches outward from the middle column; slot columns end up absolute.
void search_columns(const examined& e, slot* slots) {
  for (int i = 0; i < SLOTS; i++) slots[i] = {0, 0};
  const int mid = (e.x0 + e.x1) / 2;
  const int t = (e.x1 - e.x0) / 32 + 2;
  const int reach = (e.x1 - e.x0) / 2 - 2;
  for (int k = 0; k < reach; k++) {
    const int left = mid - k;
    if (!passed_over(e, left, true)) rank(slots, column_score(e, left), -k, t);
    if (k == 0) continue;
    const int right = mid + k;
    if (!passed_over(e, right, false)) rank(slots, column_score(e, right), k, t);
  }
  for (int i = 0; i < SLOTS; i++) slots[i].column += mid;
  if (JOB->verbose & VERBOSE_SHAPES)
    std::fprintf(stderr, " x123= %d %d %d  m123= %lld %lld %lld\n", slots[0].column - e.x0, slots[1].column - e.x0,
                 slots[2].column - e.x0, slots[0].score, slots[1].score, slots[2].score);
}

bool strong_enough(const slot& s, const examined& e) { return 2 * s.score > e.y1 - e.y0; }

// A trial part: a full copy of the box (candidates kept so the engine adds
// to them) over the columns x0..x1, read by the engine.
struct part {
  box b;
  charcode code;
};

part read_part(const box* whole, const examined& e, int x0, int x1) {
  part p{*whole, NOT_RECOGNIZED};
  p.b.x0 = x0;
  p.b.x1 = x1;
  p.b.start_x = x0;
  p.b.start_y = e.y0;
  p.code = whatletter(&p.b, JOB->cs, 0);
  return p;
}

bool sure(part& p, int factor) {
  if (testac(&p.b, p.code) * factor / 100 < SURE_WEIGHT) return false;
  return wcschr(EXCLUDED, p.code) == nullptr;
}

struct division {
  int parts;  // 0 none, 2 or 3
  int cut1, cut2;
  part p[3];
};

division try_two_parts(const box* b, const examined& e, const slot* slots, int factor) {
  division d{};
  for (int i = 0; i < SLOTS; i++) {
    if (!strong_enough(slots[i], e)) continue;
    const int cut = slots[i].column;
    d.p[0] = read_part(b, e, e.x0, cut);
    d.p[1] = read_part(b, e, cut + 1, e.x1);
    if (JOB->verbose & VERBOSE_SHAPES)
      std::fprintf(stderr, " x c12 =%2d %s %s. (%3d) (%3d)\n", cut - e.x0, decode(d.p[0].code, ASCII_FORMAT),
                   decode(d.p[1].code, ASCII_FORMAT), testac(&d.p[0].b, d.p[0].code), testac(&d.p[1].b, d.p[1].code));
    if (sure(d.p[0], factor) && sure(d.p[1], factor)) {
      d.parts = 2;
      d.cut1 = cut;
      return d;
    }
  }
  d.parts = 0;
  return d;
}

division try_three_parts(const box* b, const examined& e, const slot* slots, int factor) {
  static constexpr int PAIRS[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  division d{};
  for (const auto& pair : PAIRS) {
    if (!strong_enough(slots[pair[1]], e)) continue;
    const int a = slots[pair[0]].column, c = slots[pair[1]].column;
    const int cut1 = a < c ? a : c, cut2 = a < c ? c : a;
    if (cut1 - e.x0 <= 1 || cut2 - cut1 <= 1 || e.x1 - cut2 <= 1) continue;
    d.p[0] = read_part(b, e, e.x0, cut1);
    d.p[1] = read_part(b, e, cut1 + 1, cut2);
    d.p[2] = read_part(b, e, cut2 + 1, e.x1);
    if (JOB->verbose & VERBOSE_SHAPES)
      std::fprintf(stderr, " x c123=%2d %2d %s %s %s.\n", cut1 - e.x0, cut2 - e.x0, decode(d.p[0].code, ASCII_FORMAT),
                   decode(d.p[1].code, ASCII_FORMAT), decode(d.p[2].code, ASCII_FORMAT));
    if (sure(d.p[0], factor) && sure(d.p[1], factor) && sure(d.p[2], factor)) {
      d.parts = 3;
      d.cut1 = cut1;
      d.cut2 = cut2;
      return d;
    }
  }
  d.parts = 0;
  return d;
}

// A new box from an accepted part as the engine left it, ending at column
// right, inserted before b. False (the copy released) when it could not
// be made or inserted.
bool insert_part(box* b, const part& p, int right) {
  box* n = malloc_box(&p.b);
  if (!n) return false;
  n->object = nullptr;
  n->x1 = right;
  n->c = p.code;
  n->num = JOB->numC;
  const bool inserted = list_ins(&JOB->boxes, b, n) == 0;
  JOB->numC++;
  if (inserted) return true;
  std::fprintf(stderr, "ERROR list_ins\n");
  free_box(n);
  return false;
}

// The box keeps the last part: its columns from `left`, its trimmed rows,
// and its code as the only candidate.
void keep_last_part(box* b, const part& p, int left, int weight) {
  b->x0 = left;
  b->y0 = p.b.y0;
  b->y1 = p.b.y1;
  b->c = p.code;
  b->cand_count = 0;
  setac(b, p.code, weight);
}

void divide(box* b, const division& d, int factor) {
  const int weight = factor * SURE_WEIGHT / 100;
  if (!insert_part(b, d.p[0], d.cut1)) return;
  if (d.parts == 2) {
    keep_last_part(b, d.p[1], d.cut1 + 1, weight);
    return;
  }
  // Without the middle part the box keeps both remaining parts, still
  // unrecognised, rather than lose one.
  if (!insert_part(b, d.p[1], d.cut2)) {
    b->x0 = d.cut1 + 1;
    return;
  }
  keep_last_part(b, d.p[2], d.cut2 + 1, weight);
}

// The division of a box, worked out on trial copies (the box and the list
// unchanged): parts 0 when the box stays whole.
struct verdict_on_box {
  division d{};
  int factor = 100;
};

verdict_on_box examine(const box* b, const pixmap* page) {
  verdict_on_box v;
  const examined e{page, JOB->cs, b->x0, b->x1, b->y0, b->y1};
  const int minimum = crossing_minimum(e, b);
  if (minimum <= 1) return v;
  v.factor = weight_factor(minimum);
  if (stands_on_one_foot(e, b)) return v;
  if (e.row_cross((e.y0 + e.y1) / 2) <= 1) return v;
  if (JOB->verbose & VERBOSE_SHAPES)
    std::fprintf(stderr, "\n# divide box: %4d %4d %3d %3d\n", e.x0, e.y0, e.x1 - e.x0 + 1, e.height());
  if (JOB->verbose & VERBOSE_PATTERNS)
    out_b(nullptr, const_cast<pixmap*>(page), e.x0, e.y0, e.x1 - e.x0 + 1, e.height(), JOB->cs);
  slot slots[SLOTS];
  search_columns(e, slots);
  v.d = try_two_parts(b, e, slots, v.factor);
  if (v.d.parts == 0 && minimum > 2) v.d = try_three_parts(b, e, slots, v.factor);
  if (v.d.parts == 0 || v.d.cut1 <= e.x0 || v.d.cut1 >= e.x1) v.d.parts = 0;
  return v;
}

bool is_candidate(const box* b) { return b->c == NOT_RECOGNIZED && b->x1 - b->x0 > 5 && b->y1 - b->y0 > 4; }

// Helpers work the divisions out ahead unless the step lists its trials.
int helpers_for_division() {
  return (JOB->verbose & (VERBOSE_SHAPES | VERBOSE_PATTERNS)) ? 0 : ahead_helpers();
}

}  // namespace

int try_to_divide_boxes(pixmap* page, int mode) {
  if (JOB->verbose) std::fprintf(stderr, "# step 3: try to divide unknown chars");
  if (!(mode & MODE_NO_DIVIDE)) {
    std::vector<box*> candidates;
    list_walk(&JOB->boxes, [&](void* data) {
      if (is_candidate(as_box(data))) candidates.push_back(as_box(data));
    });
    read_ahead<verdict_on_box> verdicts(std::move(candidates), [page](const box* b) { return examine(b, page); },
                                        helpers_for_division());
    list_walk(&JOB->boxes, [&](void* data) {
      box* b = as_box(data);
      if (!is_candidate(b)) return;
      const verdict_on_box v = verdicts.take(b);
      if (v.d.parts != 0) divide(b, v.d, v.factor);
    });
  }
  if (JOB->verbose) std::fprintf(stderr, ", numC %d\n", JOB->numC);
  return 0;
}
