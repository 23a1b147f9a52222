/*
 * Matches the boxes of the job's list to entries of the line table, with the table's rows shifted
 * for the skew at each box's centre column. Boxes that end up too far from the rows they received
 * lose their line again. The sort comparator relies on the line numbers set here, so add_line_info
 * has to run before the list is sorted with it.
 */
#include "pipeline/lineinfo.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/box.h"
#include "core/job.h"
#include "core/list.h"
#include "pipeline/detect.h"

namespace {

void clear_line(box& b) { b.line = b.m1 = b.m2 = b.m3 = b.m4 = 0; }

// Gives b the entry of the table whose shifted small-letter top lies nearest
// to b's top, among the lines whose zone holds b; the earlier entry on ties.
void take_nearest_line(box& b, const text_line_table& t, int width) {
  const std::int64_t xc = (b.x0 + b.x1) / 2;
  const int shift = skew_shift(xc, t.dy, width);
  for (int i = 0; i < t.line_count; i++) {
    if (t.m4[i] == t.m1[i]) continue;
    if (b.x0 < t.x0[i] || b.x1 > t.x1[i]) continue;
    // An m2 of 0 counts as no line yet. With b.y0 = 100, shifted m2 rows of 96 and then 103 leave
    // b with the second entry, 3 rows away against 4.
    if (b.m2 != 0 && !(std::abs(b.y0 - (t.m2[i] + shift)) < std::abs(b.y0 - b.m2))) continue;
    b.m1 = t.m1[i] + shift;
    b.m2 = t.m2[i] + shift;
    b.m3 = t.m3[i] + shift;
    b.m4 = t.m4[i] + shift;
    b.line = i;
  }
}

}  // namespace

int add_line_info() {
  job_record* job = JOB;
  const bool talk = job->verbose & VERBOSE_INFO;
  if (talk) std::fputs("# add line infos to boxes ...", stderr);
  const std::int64_t reach = 2 * std::int64_t{job->mY};
  list_walk(&job->boxes, [&](void* data) {
    box& b = *static_cast<box*>(data);
    take_nearest_line(b, job->lines, job->page.x);
    if (b.y1 + reach < b.m1 || b.y0 - reach > b.m4) clear_line(b);
  });
  if (talk) std::fputs(" done\n", stderr);
  return 0;
}

int sort_box_func(const void* a, const void* b) {
  const box& p = *static_cast<const box*>(a);
  const box& q = *static_cast<const box*>(b);
  return p.line > q.line || (p.line == q.line && p.x0 > q.x0) ? 1 : -1;
}
