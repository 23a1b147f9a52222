#include "pipeline/serifs.h"

#include <cstdint>
#include <cstdio>

#include "core/box.h"
#include "core/job.h"
#include "core/list.h"
#include "core/output.h"
#include "engine/measures.h"

namespace {

struct serif_counts {
  int corrected = 0;
  int created = 0;
};

// What differs between the scan along the top row and the one along the
// bottom row: the bottom scan is the top scan mirrored in rows.
struct edge {
  bool bottom;
  int row(const box& b) const { return bottom ? b.y1 : b.y0; }
  int inward() const { return bottom ? -1 : 1; }      // row step into the box
  int into() const { return bottom ? UP : DOWN; }     // run direction into the box
  bool more(int x, const box& b) const { return bottom ? x < b.x1 : x + 4 < b.x1; }
};

struct serif_scan {
  pixmap* page;
  list* boxes;
  int cs;
  bool talk;  // VERBOSE_PATTERNS
  serif_counts& counts;

  int run(int x, int y, int max, int colour, int direction) const {
    return loop(page, x, y, max, cs, colour, direction);
  }
  bool clear(int x, int ya, int yb) const { return get_bw(x, x, ya, yb, page, cs, 1) == 0; }

  // Mean depth of the bar over columns x .. xe-1, rounded up; -1 when no
  // column of the bar is shallow enough to count.
  int bar_depth(const box& b, const edge& e, int x, int xe) const {
    const int hh = b.y1 - b.y0;
    std::int64_t sum = 0;
    std::int64_t n = 0;
    for (int c = x; c < xe; c++) {
      const std::int64_t p = run(c, e.row(b), hh, paper, e.into());
      if (8 * p > hh) break;
      const std::int64_t q = run(c, e.row(b) + e.inward() * static_cast<int>(p), hh, ink, e.into());
      if (8 * (p + q) > hh) break;
      if (8 * (p + q) < hh) {
        sum += p + q;
        n++;
      }
    }
    if (n == 0) return -1;
    return static_cast<int>((n + sum - 1) / n);
  }

  // Offset from column j to a column that is clear of ink over more than
  // half the box height, searched outwards from j; 0 when none is found.
  int clear_column_offset(const box& b, const edge& e, int j) const {
    const int hh = b.y1 - b.y0;
    const int h = hh + 1;
    const int ym = (b.y0 + b.y1) / 2;
    int from = b.y0, max = hh, direction = DOWN;
    if (!e.bottom) {
      from = b.y1;
      if (b.m3 > b.y0 && 2 * static_cast<std::int64_t>(b.y1) > static_cast<std::int64_t>(b.m3) + b.m4) from = b.m3;
      max = from - b.y0;
      direction = UP;
    }
    for (int d = 0; d < (b.x1 - b.x0 + 4) / 8; d++) {
      if (run(j - d, from, max, paper, direction) > h / 2 && run(j, ym, d + 1, paper, LEFT) >= d) return -d;
      if (run(j + d, from, max, paper, direction) > h / 2 && run(j, ym, d + 1, paper, RIGHT) >= d) return d;
    }
    return 0;
  }

  // The box row clear in column j on the edge's half and in column j+offset
  // on the other half.
  bool splits_at(const box& b, const edge& e, int j, int offset) const {
    const int ym = (b.y0 + b.y1) / 2;
    if (e.bottom) return clear(j, ym, b.y1) && clear(j + offset, b.y0, ym);
    int yb = b.y1;
    if (b.m3 > b.y0 && 2 * static_cast<std::int64_t>(b.y1) > static_cast<std::int64_t>(b.m3) + b.m4) yb = b.m3;
    return clear(j, b.y0, ym) && clear(j + offset, ym, yb);
  }

  // Cuts off columns x0 .. j-1 as a new box inserted before b; b keeps the
  // columns from right_x0 on. False (b unchanged) when no record could be
  // made or inserted.
  bool split(box* b, int j, int right_x0) const {
    box* left = malloc_box(b);
    if (!left) return false;
    left->object = nullptr;  // the copy must not share the text
    left->x1 = j - 1;
    left->num = JOB->numC;
    if (list_ins(boxes, b, left) != 0) {
      free_box(left);
      return false;
    }
    JOB->numC++;
    counts.created++;
    b->x0 = right_x0;
    return true;
  }

  // One scan along the edge row of b, splitting b where a melted bar
  // joins two stems over a clear column.
  void scan(box* b, const edge& e) const {
    const int hh = b->y1 - b->y0;
    const int h = hh + 1;
    int x = b->x0;
    while (e.more(x, *b)) {
      const int width = b->x1 - b->x0;
      const int ey = e.row(*b);
      x += run(x, ey, width, paper, RIGHT);
      int ink_run = run(x, ey, width, ink, RIGHT);
      const int next_row_run = run(x, ey + e.inward(), width, ink, RIGHT);
      if (next_row_run > ink_run) ink_run = next_row_run;
      const int xe = x + ink_run;
      if (xe > b->x1 + 1) return;
      if (xe <= x) return;  // nothing left on this row (a box off the page)

      const int depth = bar_depth(*b, e, x, xe);
      if (depth < 0) {
        x = xe;
        continue;
      }
      const int yy = ey + e.inward() * (depth + h / 32);
      if (run(x, yy, width, paper, RIGHT) == 0 || num_cross(x, xe, yy, yy, page, cs) <= 1) {
        x = xe;
        continue;
      }

      int j = x + run(x, yy, width, paper, RIGHT);
      j += run(j, yy, width, ink, RIGHT);
      const int gap = run(j, yy, width, paper, RIGHT);
      if (gap <= 1) {
        x = xe;
        continue;
      }
      j += gap / 2;

      const int to_edge = b->x1 - j;
      int k = j + run(j, yy, to_edge, paper, RIGHT);
      const int k2 = j + run(j, yy + e.inward(), to_edge, paper, RIGHT);
      if (k2 > k) k = k2;
      k += run(k, yy, width, ink, RIGHT);
      const int after = run(k, yy, width, paper, RIGHT);
      if (!(after > 1 && k < xe && ink_run > 5)) {
        x = xe;
        continue;
      }
      k += after / 2;

      counts.corrected++;
      for (int i = 0; i < (hh + 5) / 8; i++) put(page, j, ey + e.inward() * i, 0xFF, 0xC0);
      if (talk) {
        std::fprintf(stderr, "\n");
        out_x(b);
        std::fprintf(stderr, "# melted serifs corrected on %d %d j1=%d j3=%d", j - b->x0, yy - b->y0, x - b->x0,
                     k - b->x0);
      }

      const int offset = clear_column_offset(*b, e, j);
      if (!splits_at(*b, e, j, offset) || !split(b, j, e.bottom ? j : j + 1)) {
        x = xe;
        continue;
      }
      if (talk) std::fprintf(stderr, " => splitted");
      x = b->x0;
    }
  }
};

}  // namespace

int remove_melted_serifs(pixmap* page) {
  job_record* job = JOB;
  const bool any_verbose = job->verbose != 0;
  if (any_verbose) std::fprintf(stderr, "# searching melted serifs ...");
  serif_counts counts;
  const serif_scan scanner{page, &job->boxes, job->cs, (job->verbose & VERBOSE_PATTERNS) != 0, counts};
  const edge top{false};
  const edge bottom{true};
  list_walk(&job->boxes, [&](void* data) {
    box* b = static_cast<box*>(data);
    scanner.scan(b, top);
    scanner.scan(b, bottom);
  });
  if (any_verbose) std::fprintf(stderr, " %3d cluster corrected, %d new boxes\n", counts.corrected, counts.created);
  return 0;
}
