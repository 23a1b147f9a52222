#include "pipeline/glue.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/box.h"
#include "core/codes.h"
#include "core/job.h"
#include "core/list.h"
#include "engine/measures.h"

namespace {

using i64 = std::int64_t;

// The bounds and line rows of a box, widened so that the scaled sums of
// the rules cannot overflow.
struct rows {
  i64 x0, x1, y0, y1, m1, m2, m3, m4;
};

rows rows_of(const box& b) { return {b.x0, b.x1, b.y0, b.y1, b.m1, b.m2, b.m3, b.m4}; }

// Rule set 1: B lies above or below A and covers enough of A's columns.
bool rule_a(const rows& a, const rows& b) {
  const i64 w = a.x1 - a.x0;
  return 4 * b.x1 >= 3 * a.x0 + a.x1 && 2 * b.x0 <= a.x0 + a.x1 + 2 && w - w / 4 <= b.x1 - b.x0 + 1 &&
         a.y1 <= a.m2 && (a.y0 + 2 >= a.m1 || 4 * (a.y1 - a.y0) < a.m4 - a.m1);
}

bool rule_b(const rows& a, const rows& b, i64 mX) {
  return 3 * (a.x1 - a.x0) > 2 * mX && 4 * b.x0 > 3 * a.x0 + a.x1 && 4 * b.x1 < a.x0 + 3 * a.x1;
}

bool rule_c(const rows& a, const rows& b) {
  return 2 * b.x1 >= a.x0 + a.x1 && b.x0 <= a.x1 && a.x1 - a.x0 <= b.x1 - b.x0 + 2 && 2 * a.y0 >= a.m2 + a.m3 &&
         4 * a.y1 >= 3 * a.m3 + a.m2 && 4 * (a.y1 - a.y0) < a.m4 - a.m1 &&
         (8 * b.y1 < 7 * b.m3 + b.m2 || b.m4 - b.m1 <= 15);
}

bool rule_d(const rows& a, const rows& b) {
  const bool covers = 2 * b.x1 >= a.x0 + a.x1 && b.x0 <= a.x1 && a.x1 - a.x0 <= b.x1 - b.x0 + 4 &&
                      a.x0 <= (3 * b.x1 + b.x0) / 4;
  if (!covers) return false;
  if (a.m2 == 0 || b.m2 == 0) return true;
  return a.y1 < a.m3 && 2 * b.y1 > b.m2 + b.m3 && 4 * b.y0 >= 3 * b.m2 + b.m3 && 2 * a.y0 < a.m2 + a.m3 &&
         (4 * b.y1 < 3 * b.m3 + b.m2 || b.y1 > b.m3);
}

// B above A within twice A's height, or below A within twice its own;
// never sharing a row with A.
bool gap_fits(const rows& a, const rows& b) {
  if (b.y1 < a.y0) return a.y0 - b.y1 <= 2 * (a.y1 - a.y0) + 4;
  if (b.y0 > a.y1) return b.y0 - a.y1 <= 2 * (b.y1 - b.y0) + 4;
  return false;
}

bool pieces_one_above_other(const rows& a, const rows& b, i64 mX) {
  const bool matched = rule_a(a, b) || rule_b(a, b, mX) || rule_c(a, b) || rule_d(a, b);
  return matched && gap_fits(a, b);
}

struct gluer {
  pixmap* page;
  list* boxes;
  int cs;
  bool by_line;  // the list is in line order, so a line's boxes follow one another
  int glued = 0;

  bool has_ink(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, page, cs, 1) == 1; }
  void darken(int x, int y) const { put(page, x, y, 0x3F, 0); }

  // a absorbs b: the union of both rectangles; b leaves the list.
  void merge(box* a, box* b) {
    if (b->x0 < a->x0) a->x0 = b->x0;
    if (b->y0 < a->y0) a->y0 = b->y0;
    if (b->x1 > a->x1) a->x1 = b->x1;
    if (b->y1 > a->y1) a->y1 = b->y1;
    JOB->numC--;
    glued++;
    list_del(boxes, b);
    free_box(b);
  }

  // Every box of a's line that the rule accepts (rule(b) true), in list
  // order, is merged into a.
  template <class Rule>
  void absorb(box* a, Rule&& rule) {
    auto take = [&](box* b) {
      if (b == a || b->c == PICTURE || b->line < 0 || b->line != a->line) return;
      if (rule(*b)) merge(a, b);
    };
    if (list_element* here = by_line ? element_of(a) : nullptr) {
      // The boxes of a's line are the run of elements around a's: the walk
      // of the whole list would skip every other box.
      list_element* e = here;
      while (e->prev && as_box(e->prev->data)->line == a->line) e = e->prev;
      while (e && as_box(e->data)->line == a->line) {
        list_element* const next = e->next;  // merge deletes only the box it takes, never a
        take(as_box(e->data));
        e = next;
      }
      return;
    }
    list_walk(boxes, [&](void* data) { take(as_box(data)); });
  }

  // a's element: the one the outer walk stands on.
  list_element* element_of(const box* a) const {
    list_element* e = list_walk_current(boxes, boxes->level);
    return e && e->data == a && !e->removed ? e : nullptr;
  }

  void pieces_above_below(box* a, int mX) {
    if (!(2 * (static_cast<i64>(a->y1) - a->y0) < static_cast<i64>(a->m4) - a->m1)) return;
    absorb(a, [&](const box& b) { return pieces_one_above_other(rows_of(*a), rows_of(b), mX); });
  }

  // A left neighbour ending in the column left of a and touching a's
  // bottom-left corner; the corner is closed by one pixel below it.
  void left_touching_corner(box* a) {
    if (!(2 * static_cast<i64>(a->y1) < static_cast<i64>(a->m2) + a->m3)) return;
    absorb(a, [&](const box& b) {
      const int x0 = a->x0, y1 = a->y1;
      if (!(b.x1 == x0 - 1 && has_ink(x0, x0, y1, y1) && has_ink(x0 - 2, x0 - 1, y1, y1 + 2))) return false;
      darken(x0, y1 + 1);
      return true;
    });
  }

  // A filling the small-letter zone with a bow open to the left (its left
  // column inked only near the top): the piece ending at a's left column
  // on the base line is its missing left part.
  bool open_to_left(const box& a) const {
    const int x0 = a.x0, x1 = a.x1, y0 = a.y0, y1 = a.y1;
    const i64 tolerance = (static_cast<i64>(y1) - y0) / 8;
    if (std::llabs(static_cast<i64>(a.m2) - y0) > tolerance || std::llabs(static_cast<i64>(a.m3) - y1) > tolerance)
      return false;
    const int xq = static_cast<int>((3 * static_cast<i64>(x0) + x1) / 4);
    const int r1 = static_cast<int>((3 * static_cast<i64>(y0) + y1) / 4);
    const int r3 = static_cast<int>((3 * static_cast<i64>(y1) + y0) / 4);
    const int mid = static_cast<int>((static_cast<i64>(y0) + y1) / 2);
    return num_cross(x0, x1, mid, mid, page, cs) == 1 && num_cross(x0, x1, r3, r3, page, cs) == 1 &&
           !has_ink(xq, xq, r1, y1) && !has_ink(x0, xq, r1, r3) && has_ink(x0, x0, y0, r1);
  }

  void left_piece_on_base_line(box* a) {
    if (!open_to_left(*a)) return;
    absorb(a, [&](const box& b) {
      const int x0 = a->x0, y0 = a->y0, y1 = a->y1, m3 = a->m3;
      if (!(x0 - 3 < b.x1 && b.x1 < x0 + 2) || b.y1 < m3 - 1 || b.y1 > m3 + 1) return false;
      const int n = loop(page, x0, y0, y1 - y0, cs, paper, DOWN);
      if (2 * n > y1 - y0) return false;
      darken(x0 - 1, y0 + n);
      darken(x0 - 1, y0 + n + 1);
      return true;
    });
  }
};

// A box off its line's rows (starting below the descender row, or higher
// above the capital row than one small-letter height) is not a piece to glue.
bool within_line(const box& a) {
  if (a.m4 > 0 && a.y0 > a.m4) return false;
  if (a.m1 > 0 && static_cast<i64>(a.y0) < static_cast<i64>(a.m1) - (static_cast<i64>(a.m3) - a.m2)) return false;
  return true;
}

// The list holds the boxes by line (as sorted before gluing): line numbers
// never fall along it.
bool in_line_order(list* boxes) {
  bool ordered = true;
  int line = INT_MIN;
  list_walk(boxes, [&](void* data) {
    const int l = as_box(data)->line;
    if (l < line) ordered = false;
    line = l;
  });
  return ordered;
}

}  // namespace

int glue_broken_chars(pixmap* page) {
  job_record* job = JOB;
  const bool any_verbose = job->verbose != 0;
  if (any_verbose) std::fprintf(stderr, "# glue broken chars ...");
  gluer g{page, &job->boxes, job->cs, in_line_order(&job->boxes)};
  list_walk(&job->boxes, [&](void* data) {
    box* a = static_cast<box*>(data);
    if (!within_line(*a)) return;
    g.pieces_above_below(a, job->mX);
    g.left_touching_corner(a);
    g.left_piece_on_base_line(a);
  });
  if (any_verbose) std::fprintf(stderr, " %3d times glued, remaining boxes %d\n", g.glued, job->numC);
  return 0;
}
