#include "pipeline/divide.h"

#include <cstdio>

#include "core/box.h"
#include "core/job.h"
#include "core/list.h"
#include "core/output.h"

namespace {

constexpr int FLAG_SAME_LINE = 1;
constexpr int FLAG_NEXT_LINE = 2;
constexpr int BOTH_LINES = FLAG_SAME_LINE | FLAG_NEXT_LINE;

// Taller than two mean heights (but not a picture-sized six), starting near
// the top of its line and reaching well below its descender row.
bool spans_two_lines(const box* b) {
  const long long h = b->y1 - b->y0 + 1;
  const long long mY = JOB->mY;
  if (!(2 * mY < h && h < 6 * mY)) return false;
  if (b->m1 == 0) return false;
  if (b->y0 < b->m1 - 2 || b->y0 > b->m2 + 2) return false;
  return static_cast<long long>(b->y1) >= static_cast<long long>(b->m4) + mY - 2;
}

// Looks for boxes of the candidate's line and of the next one within d
// columns of it. Returns the flags found; *stop is the box at which both
// were complete.
int neighbour_lines(const box* candidate, box** stop) {
  const long long d = 4LL * (candidate->x1 - candidate->x0 + 1 + JOB->mX);
  int flags = 0;
  *stop = nullptr;
  list_walk(&JOB->boxes, [&](void* data) -> bool {
    box* b = as_box(data);
    if (b->x1 < candidate->x0 - d || b->x0 > candidate->x1 + d) return true;
    if (b->line == candidate->line) flags |= FLAG_SAME_LINE;
    if (b->line == candidate->line + 1) flags |= FLAG_NEXT_LINE;
    if (flags != BOTH_LINES) return true;
    *stop = b;
    return false;
  });
  return flags;
}

// Cuts b below row m4: a copy above becomes the upper part, b itself the
// lower part on the next line.
void cut_at_descender_row(box* b, const box* stop) {
  // Both parts must keep at least one row; a cut row outside the box
  // would leave a part with inverted bounds.
  if (b->m4 < b->y0 || b->m4 >= b->y1) return;
  if (JOB->verbose & VERBOSE_SHAPES) {
    std::fprintf(stderr, "\n# divide box at y=%4d", b->m4 - b->y0);
    out_x(b);
  }
  box* upper = malloc_box(b);
  if (!upper) return;
  upper->object = nullptr;
  upper->y1 = b->m4;
  upper->num = JOB->numC;
  const bool inserted = list_ins(&JOB->boxes, b, upper) == 0;
  JOB->numC++;
  if (!inserted) {
    std::fprintf(stderr, "ERROR list_ins\n");
    free_box(upper);
    return;
  }
  b->y0 = b->m4 + 1;
  b->line++;
  if (stop->line != b->line) return;
  b->m1 = stop->m1;
  b->m2 = stop->m2;
  b->m3 = stop->m3;
  b->m4 = stop->m4;
}

}  // namespace

int divide_vert_glued_boxes(pixmap*, int) {
  if (JOB->verbose) std::fprintf(stderr, "# divide vertical glued boxes");
  list_walk(&JOB->boxes, [&](void* data) {
    box* b = as_box(data);
    if (!spans_two_lines(b)) return;
    box* stop = nullptr;
    if (neighbour_lines(b, &stop) != BOTH_LINES) return;
    cut_at_descender_row(b, stop);
  });
  if (JOB->verbose) std::fprintf(stderr, ", numC %d\n", JOB->numC);
  return 0;
}
