#include "pipeline/remove.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/list.h"
#include "engine/measures.h"

namespace {

constexpr int PAINTED_OUT = 0xF8;  // paper, marker bits clear

// The box lies on the page (with `margin` pixels around it), so its rows can
// be read and written straight.
bool on_page(const pixmap* p, const box* b, int margin) {
  return b->x0 - margin >= 0 && b->y0 - margin >= 0 && b->x1 + margin < p->x && b->y1 + margin < p->y &&
         b->x0 <= b->x1 && b->y0 <= b->y1;
}

unsigned char* row_at(const pixmap* p, int x, int y) {
  return p->p + static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(p->x);
}

int ink_count(const pixmap* p, const box* b, int cs) {
  const pixel_reader read(p);
  std::int64_t n = 0;
  if (read.unfiltered() && on_page(p, b, 0)) {
    // Straight from the rows: a pixel is its grey bits.
    for (int y = b->y0; y <= b->y1; y++) {
      const unsigned char* row = row_at(p, b->x0, y);
      for (int i = 0; i <= b->x1 - b->x0; i++) n += (row[i] & 0xF8) < cs;
    }
  } else {
    for (int y = b->y0; y <= b->y1; y++)
      for (int x = b->x0; x <= b->x1; x++)
        if (read.ink(x, y, cs)) n++;
  }
  return static_cast<int>(std::min<std::int64_t>(n, INT_MAX));
}

// Deletes a dust box and paints its whole rectangle out of the page.
void remove_speck(job_record* job, box* b) {
  job->width_sum -= box_width(b);
  job->height_sum -= box_height(b);
  job->numC--;
  if (on_page(&job->page, b, 0)) {
    for (int y = b->y0; y <= b->y1; y++) std::memset(row_at(&job->page, b->x0, y), PAINTED_OUT, box_width(b));
  } else {
    for (int y = b->y0; y <= b->y1; y++)
      for (int x = b->x0; x <= b->x1; x++) put(&job->page, x, y, 0, PAINTED_OUT);
  }
  delete_box(&job->boxes, b);
}

void auto_dust_size(job_record* job) {
  if (job->dust_size >= 0 || job->numC <= 0) return;
  const int mw = job->width_sum / job->numC;
  const int mh = job->height_sum / job->numC;
  job->dust_size = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(mw) * mh / 100 + 1, INT_MAX));
  if (job->verbose)
    std::fprintf(stderr, "# auto dust size = %d (mX=%d,mY=%d)\n", job->dust_size, mw, mh);
}

// Sweeps of growing size: a sweep deletes the boxes counted as clusters by
// the sweep before (at most size - step ink pixels) and counts the boxes of
// at most size ink pixels; it stops at the first band that holds no fewer
// clusters than the band before.
void sweep_dust(job_record* job) {
  const int step = job->dust_size / 16 + 1;
  int previous = 99999;
  bool first = true;
  for (long long size = step; size <= job->dust_size; first = false) {
    if (job->verbose) {
      std::fprintf(stderr, "# searching dust of size %2lld", size);
      if (size > 2) std::fprintf(stderr, " and remove detected dust");
      std::fprintf(stderr, " ...");
    }
    int clusters = 0;
    list_walk(&job->boxes, [&](void* data) {
      box* b = static_cast<box*>(data);
      if (first) b->dots = ink_count(&job->page, b, job->cs);
      if (b->dots <= size - step)
        remove_speck(job, b);
      else if (b->dots <= size)
        clusters++;
    });
    if (job->verbose) std::fprintf(stderr, " %3d cluster detected\n", clusters);
    size += step;
    if (clusters >= previous || size > job->dust_size || clusters <= 0) break;
    previous = clusters;
  }
}

// The stored byte of the page; outside the page it reads as paper.
int stored(const pixmap* p, int x, int y) {
  if (x < 0 || y < 0 || x >= p->x || y >= p->y) return 255;
  return p->p[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * p->x];
}

// The pin holes of one box, its bytes read straight (the pixels tested and
// their neighbours lie on the page), row by row: the same result as column
// by column, for the reason smooth_box_rows gives.
int fill_box_rows(pixmap* page, const box* b, int cs) {
  const std::ptrdiff_t stride = page->x;
  int filled = 0;
  for (int y = b->y0 + 1; y < b->y1; y++) {
    unsigned char* const row = row_at(page, 0, y);  // kept: a byte store could move page->p as far as the compiler knows
    for (int x = b->x0 + 1; x < b->x1; x++) {
      unsigned char* c = row + x;
      if (*c < cs || c[-1] >= cs || c[1] >= cs || c[-stride] >= cs || c[stride] >= cs) continue;
      *c = 0;
      filled++;
    }
  }
  return filled;
}

// Fills single paper pixels whose four neighbours are ink, inside boxes
// more than 17 wide and 31 high; border rows and columns stay.
int fill_pin_holes(job_record* job) {
  int filled = 0;
  const int cs = job->cs;
  pixmap* page = &job->page;
  list_walk(&job->boxes, [&](void* data) {
    box* b = static_cast<box*>(data);
    b->dots = 0;
    if (b->x1 - b->x0 <= 16 || b->y1 - b->y0 <= 30) return;
    if (on_page(page, b, 0)) {
      filled += fill_box_rows(page, b, cs);
      return;
    }
    for (int x = b->x0 + 1; x < b->x1; x++)
      for (int y = b->y0 + 1; y < b->y1; y++) {
        if (stored(page, x, y) < cs) continue;
        if (stored(page, x - 1, y) < cs && stored(page, x + 1, y) < cs &&
            stored(page, x, y - 1) < cs && stored(page, x, y + 1) < cs) {
          put(page, x, y, 0, 0);
          filled++;
        }
      }
  });
  return filled;
}

// A notch to fill or a spur to cut: the pixel and its four neighbours.
bool smoothed(int l, int r, int u, int d, int c, int cs) {
  const bool ci = c < cs;
  const bool li = l < cs, ri = r < cs, ui = u < cs, di = d < cs;
  return (li && ri && !ci && (ui || di)) || (!li && !ri && ci && (!ui || !di)) || (ui && di && !ci && (li || ri)) ||
         (!ui && !di && ci && (!li || !ri));
}

// One pixel of a thick stroke's outline: notches filled, spurs cut. Returns
// whether it changed.
// The reader is the page's (writing pixels leaves its filter as it is).
bool smooth_pixel(pixmap* page, const pixel_reader& read, int x, int y, int cs) {
  const int l = read(x - 1, y), r = read(x + 1, y);
  const int u = read(x, y - 1), d = read(x, y + 1);
  const bool change = smoothed(l, r, u, d, read(x, y), cs);
  if (change) put(page, x, y, 0, ((l + r + u + d) / 4) & ~7);
  return change;
}

// The same for every pixel of a box, reading and writing the rows straight:
// the box and the pixels around it lie on an unfiltered page, so a pixel is
// its grey bits. Row by row instead of column by column, which reads the
// page in the order it is stored and gives the same result: either way a
// pixel sees its left and upper neighbours already done and its right and
// lower ones not yet.
int smooth_box_rows(pixmap* page, const box* b, int cs) {
  const std::ptrdiff_t stride = page->x;
  int changes = 0;
  for (int y = b->y0; y <= b->y1; y++) {
    unsigned char* const row = row_at(page, 0, y);  // kept, as in fill_pin_holes
    for (int x = b->x0; x <= b->x1; x++) {
      unsigned char* c = row + x;
      const int l = c[-1] & 0xF8, r = c[1] & 0xF8, u = c[-stride] & 0xF8, d = c[stride] & 0xF8;
      if (!smoothed(l, r, u, d, *c & 0xF8, cs)) continue;
      *c = static_cast<unsigned char>(((l + r + u + d) / 4) & ~7);
      changes++;
    }
  }
  return changes;
}

bool small_in_height(long long h, const job_record* job) {
  return 2 * h * job->numC < 3LL * job->height_sum;
}

bool in_top_or_bottom_quarter(const box* b) {
  if (!b->image) return false;
  const int height = b->image->y;
  return b->y1 < height / 4 || b->y0 > 3 * height / 4;
}

bool small_in_one_direction(const box* b, const job_record* job) {
  return static_cast<long long>(box_width(b)) * job->numC < 4LL * job->width_sum ||
         static_cast<long long>(box_height(b)) * job->numC < 4LL * job->height_sum;
}

bool inside_of(const box* inner, const box* outer) {
  return inner->x0 >= outer->x0 && inner->x1 <= outer->x1 && inner->y0 >= outer->y0 &&
         inner->y1 <= outer->y1;
}

// The boxes of the list, for finding those inside a given box without walking
// the whole list for each: sorted by left edge, each with its place in the
// list. The boxes it deletes are flagged (and released: their left edges are
// kept here), and it is built when no others are deleted or added, so the
// list and it agree.
struct nested_boxes {
  struct entry {
    box* b;
    int x0;     // b->x0, still there once b is released
    int order;  // place in the list
    bool gone;
  };
  std::vector<entry> by_left;   // boxes with x0 <= x1, by x0
  std::vector<entry> inverted;  // boxes with x0 > x1, checked one by one

  explicit nested_boxes(job_record* job) {
    int order = 0;
    list_walk(&job->boxes, [&](void* data) {
      box* b = static_cast<box*>(data);
      (b->x0 <= b->x1 ? by_left : inverted).push_back(entry{b, b->x0, order++, false});
    });
    std::stable_sort(by_left.begin(), by_left.end(), [](const entry& a, const entry& b) { return a.x0 < b.x0; });
  }

  // The boxes still there that lie inside outer (outer itself not), in list order.
  std::vector<entry*> inside(const box* outer) {
    std::vector<entry*> found;
    auto take = [&](entry& e) {
      if (!e.gone && e.b != outer && inside_of(e.b, outer)) found.push_back(&e);
    };
    // A box inside has outer->x0 <= x0 <= x1 <= outer->x1.
    auto from = std::lower_bound(by_left.begin(), by_left.end(), outer->x0,
                                 [](const entry& e, int x) { return e.x0 < x; });
    for (auto e = from; e != by_left.end() && e->x0 <= outer->x1; ++e) take(*e);
    for (entry& e : inverted) take(e);
    std::sort(found.begin(), found.end(), [](const entry* a, const entry* b) { return a->order < b->order; });
    return found;
  }
};

}  // namespace

int mean_thickness(const box* b) {
  const int w = box_width(b);
  const int cs = JOB->cs;
  int sum = 0;
  for (int y = b->y0 + 1; y < b->y1; y++) {
    const int a = loop(b->image, b->x0, y, w, cs, paper, RIGHT);
    sum += loop(b->image, b->x0 + a, y, w, cs, ink, RIGHT);
  }
  const int n = b->y1 - b->y0 - 1;
  return n > 0 ? (sum + n / 2) / n : 0;
}

int remove_dust(job_record* job) {
  auto_dust_size(job);
  sweep_dust(job);
  const int filled = fill_pin_holes(job);
  if (job->verbose) std::fprintf(stderr, "# %3d white pixels removed, cs=%d\n", filled, job->cs);
  return 0;
}

int smooth_borders(job_record* job) {
  const int cs = job->cs;
  if (job->verbose) std::fprintf(stderr, "# smooth big chars 20x39 cs=%d", cs);
  int changes = 0;
  list_walk(&job->boxes, [&](void* data) {
    box* b = static_cast<box*>(data);
    if (box_width(b) <= 6 || box_height(b) <= 15 || b->c == PICTURE) return;
    if (mean_thickness(b) <= 4) return;
    const pixel_reader read(&job->page);
    if (read.unfiltered() && on_page(&job->page, b, 1)) {
      changes += smooth_box_rows(&job->page, b, cs);
      return;
    }
    for (int x = b->x0; x <= b->x1; x++)
      for (int y = b->y0; y <= b->y1; y++)
        if (smooth_pixel(&job->page, read, x, y, cs)) changes++;
  });
  if (job->verbose) std::fprintf(stderr, " ... %3d changes\n", changes);
  return 0;
}

int remove_rest_of_dust() {
  job_record* job = JOB;
  if (job->verbose) std::fprintf(stderr, "# detect dust2, ... ");
  int off_lines = 0;
  list_walk(&job->boxes, [&](void* data) {
    box* b = static_cast<box*>(data);
    if (b->c != NOT_RECOGNIZED || !small_in_height(box_height(b), job)) return;
    if (!in_top_or_bottom_quarter(b) || job->numC <= 1 || b->m4 != 0) return;
    delete_box(&job->boxes, b);
    job->numC--;
    off_lines++;
  });
  int nested = 0;
  nested_boxes inner_boxes(job);
  list_walk(&job->boxes, [&](void* data) {
    box* outer = static_cast<box*>(data);
    if (outer->c == PICTURE || !small_in_one_direction(outer, job)) return;
    // As a walk of the whole list would: every box inside the outer one, in
    // list order, while more than one box is counted.
    for (nested_boxes::entry* inner : inner_boxes.inside(outer)) {
      if (job->numC <= 1) break;
      inner->gone = true;
      delete_box(&job->boxes, inner->b);
      job->numC--;
      nested++;
    }
  });
  if (job->verbose)
    std::fprintf(stderr, " %3d + %3d boxes deleted, numC= %d\n", off_lines, nested, job->numC);
  return 0;
}
