#include "pipeline/scan.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/box.h"
#include "core/codes.h"
#include "core/fatal.h"
#include "core/job.h"
#include "pipeline/box_range.h"
#include "core/list.h"
#include "engine/measures.h"

namespace {

constexpr int TRACE_MARK = 7;   // all three marker bits
constexpr int TRACE_TURN = 1;   // 8-connected shapes
constexpr int START_MARK = 1;   // the start pixel counts as marked whatever the trace did
constexpr int MARK_MASK = 7;

struct bounds {
  int x0, x1, y0, y1;
};

// The job's sums are int; a page that could push them past that keeps the
// largest value instead of wrapping.

box* new_page_box(pixmap* page, int x, int y, const bounds& r, int num) {
  box* b = malloc_box(nullptr);
  if (!b) out_of_memory();
  const std::int64_t area = std::int64_t{r.x1 - r.x0 + 1} * (r.y1 - r.y0 + 1);
  b->x0 = r.x0;
  b->x1 = r.x1;
  b->y0 = r.y0;
  b->y1 = r.y1;
  b->start_x = x;
  b->start_y = y;
  b->dots = 0;
  b->c = area >= PICTURE_AREA ? PICTURE : NOT_RECOGNIZED;
  b->ac = NOT_RECOGNIZED;
  b->mod = 0;
  b->num = num;
  b->line = 0;
  b->m1 = b->m2 = b->m3 = b->m4 = 0;
  b->image = page;
  b->cand_count = 0;
  b->object = nullptr;
  return b;
}

// Without a pixel filter a byte starts a shape when its marker bits are 0
// and its grey (byte AND 0xF8) is below cs, that is the byte itself is below
// cs rounded up to a multiple of 8.
struct raw_test {
  int limit;
  bool starts(unsigned char v) const { return (v & MARK_MASK) == 0 && v < limit; }
};

// The first column from x on in the row that starts a shape, or width. The
// scan only ever sets marker bits, so a stretch without a start stays so;
// stretches of CHUNK bytes are tested at once.
int next_raw_start(const unsigned char* row, int x, int width, raw_test t) {
  constexpr int CHUNK = 32;
  while (x + CHUNK <= width) {
    unsigned any = 0;  // branch-free, so that the compiler can test many bytes at once
    for (int i = 0; i < CHUNK; i++) {
      const unsigned v = row[x + i];
      any |= static_cast<unsigned>((v & MARK_MASK) == 0) & static_cast<unsigned>(v < static_cast<unsigned>(t.limit));
    }
    if (any) break;
    x += CHUNK;
  }
  while (x < width && !t.starts(row[x])) x++;
  return x;
}

// The same through the pixel reader, for a page seen through a pixel filter.
int next_filtered_start(const pixmap* page, int x, int y, int cs) {
  while (x < page->x && (marked(page, x, y) || !is_ink(page, x, y, cs))) x++;
  return x;
}

}  // namespace

int scan_boxes(pixmap* page) {
  job_record* job = JOB;
  const bool talk = job->verbose != 0;
  if (talk) std::fputs("# scanning boxes", stderr);
  job->numC = 0;
  job->height_sum = 0;
  job->width_sum = 0;
  const int cs = job->cs;
  if (!page->p || page->x <= 0 || page->y <= 0) return 0;

  clr_bits(page, 0, page->x - 1, 0, page->y - 1);
  const bool raw = pixel_filter_state() == 0;
  const raw_test test{(cs + 7) & ~7};
  const std::size_t width = static_cast<std::size_t>(page->x);
  std::int64_t width_sum = 0, height_sum = 0;
  for (int y = 0; y < page->y; y++) {
    unsigned char* row = page->p + static_cast<std::size_t>(y) * width;
    for (int x = 0;; x++) {
      x = raw ? next_raw_start(row, x, page->x, test) : next_filtered_start(page, x, y, cs);
      if (x >= page->x) break;
      bounds r{x, x, y, y};
      frame_nn(page, x, y, &r.x0, &r.x1, &r.y0, &r.y1, cs, TRACE_MARK, TRACE_TURN);
      row[x] |= START_MARK;
      width_sum += r.x1 - r.x0 + 1;
      height_sum += r.y1 - r.y0 + 1;
      job->numC++;
      box* b = new_page_box(page, x, y, r, job->numC);
      if (list_app(&job->boxes, b) != 0) {
        free_box(b);
        out_of_memory();
      }
    }
  }
  job->width_sum = saturated_sum(width_sum);
  job->height_sum = saturated_sum(height_sum);
  if (job->numC != 0 && talk) std::fprintf(stderr, " %d\n", job->numC);
  return job->numC;
}
