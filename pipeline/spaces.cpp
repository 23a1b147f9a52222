/*
 * Inserts space and newline boxes into the sorted box list. The text line table first yields a
 * typical line height, and one walk over the list then compares the gap between neighbouring boxes
 * with a threshold scaled by the height of the current line. The walk depends on the boxes being
 * in reading order, since a rise in the line number is what triggers a newline.
 */
#include "pipeline/spaces.h"

#include <cstdio>

#include "core/box.h"
#include "core/fatal.h"
#include "core/job.h"
#include "core/list.h"
#include "pipeline/pitch.h"

namespace {

int line_height(const text_line_table& t, int i) { return t.m4[i] - t.m1[i] + 1; }

// Mean height of the text lines, then the mean of the heights within 80..120
// percent of it (when that mean is above 7); 0 without text lines.
int mean_line_height(const text_line_table& t) {
  const int count = t.line_count < MAXlines ? t.line_count : MAXlines;
  long long sum = 0;
  int n = 0;
  // Entry 0 of the table is left out of both means, so a table with only that entry gives 0.
  for (int i = 1; i < count; i++, n++) sum += line_height(t, i);
  if (n == 0) return 0;
  const int hm = static_cast<int>(sum / n);
  const int lo = (80 * hm) / 100;
  const int hi = (120 * hm) / 100;
  long long typical_sum = 0;
  int typical = 0;
  for (int i = 1; i < count; i++) {
    const int h = line_height(t, i);
    if (h < lo || h > hi) continue;
    typical_sum += h;
    typical++;
  }
  // Happens when outliers pull the mean away from every height: 20, 20, 20 and 4 give 16, and the
  // band 12..19 holds none of them.
  if (typical == 0) return hm;
  const int typical_mean = static_cast<int>(typical_sum / typical);
  return typical_mean > 7 ? typical_mean : hm;
}

// A space (' ') or newline ('\n') box before `next`, after `prev`; owned by
// no one until inserted. Fields the table of the pass does not name stay 0.
box* make_break_box(charcode c, const box& prev, const box& next, int x0, pixmap* page) {
  box* s = malloc_box(nullptr);
  if (!s) out_of_memory();
  s->c = c;
  s->x0 = x0;
  s->x1 = next.x0 - 2;
  s->y0 = c == '\n' ? prev.y1 : next.y0;
  s->y1 = c == '\n' ? next.y0 : next.y1;
  s->start_x = next.x0 - 1;
  s->start_y = next.y0;
  s->line = next.line;
  s->m1 = next.m1;
  s->m2 = next.m2;
  s->m3 = next.m3;
  s->m4 = next.m4;
  s->num = -1;
  s->image = page;
  s->cand_count = 0;
  s->object = nullptr;
  return s;
}

void insert_before(list* boxes, box* next, box* s) {
  if (list_ins(boxes, next, s) == 0) return;
  free_box(s);
  out_of_memory();
}

}  // namespace

int list_insert_spaces(pixmap* page, int spacewidth) {
  job_record* job = JOB;
  const text_line_table& table = job->lines;
  int hm = mean_line_height(table);
  if (job->verbose & VERBOSE_INFO)
    std::fprintf(stderr, "# insert space between words (dy=%d) ...", hm);
  // Also keeps the divisor of the threshold from being 0; mY = 20 gives 23.
  if (hm == 0) hm = (110 * job->mY) / 100 + 1;

  int inserted = 0;
  int current_line = -1;
  long long threshold = 0;  // 64-bit: the width comes from the command line
  const box* prev = nullptr;
  list_walk(&job->boxes, [&](void* data) {
    box* b = static_cast<box*>(data);
    bool newline_due = false;
    if (b->line > current_line) {
      newline_due = current_line != -1;
      current_line = b->line;
      const int height = current_line < MAXlines ? line_height(table, current_line) : hm;
      threshold = static_cast<long long>(spacewidth) * height / hm;
    }
    box* s = nullptr;
    if (newline_due) {
      const int zone_x0 = current_line < MAXlines ? table.x0[current_line] : 0;
      s = make_break_box('\n', *prev, *b, zone_x0, page);
    } else if (prev) {
      const bool leaves_line = b->line == 0 && current_line > 0;
      if (leaves_line || a0(b->x0 - prev->x1) >= threshold - 1)
        s = make_break_box(' ', *prev, *b, prev->x1 + 2, page);
    }
    if (s) {
      insert_before(&job->boxes, b, s);
      inserted++;
    }
    prev = b;
  });

  if (job->verbose & VERBOSE_INFO) std::fprintf(stderr, " found %d\n", inserted);
  return 0;
}
