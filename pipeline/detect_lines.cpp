// Skew estimate and text-line detection.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/box.h"
#include "core/codes.h"
#include "core/job.h"
#include "engine/measures.h"
#include "pipeline/box_range.h"
#include "pipeline/detect.h"
#include "pipeline/zoning.h"

namespace {

constexpr int DEBUG_LINE_MARK = 32;  // marker value of lines in the debug copy
constexpr int KEEP_ALL = 0xFF;
constexpr int TOP_BITS = 0xC0;       // page grey as the debug copy keeps it
constexpr int ROW_STEP = 4;          // rows sampled by the longest-line search
constexpr int MIN_OUTER_BOXES = 4;   // boxes needed in each outer quarter of a row
constexpr int MIN_CROSSES = 11;      // boxes needed across the best row
constexpr int FLAT_MIN_WIDTH = 101;  // pages narrower than this have no flat line

// Writes the page's grey (two top bits) into the debug copy.
void refresh_debug_copy(const pixmap* page, pixmap* ppo) {
  for (int y = 0; y < ppo->y; y++)
    for (int x = 0; x < ppo->x; x++)
      ppo->p[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(ppo->x)] =
          static_cast<unsigned char>(pixel(page, x, y) & TOP_BITS);
}

// Step 2 of the skew search: a long flat box (a rule) means no skew.
bool found_flat_line(job_record* job, pixmap* page) {
  const int width = page->x;
  int record = 0, row = 0;
  for_each_box(&job->boxes, [&](const box& b) {
    if (b.y0 != b.y1 || b.x1 - b.x0 + 1 <= record) return;
    record = b.x1 - b.x0 + 1 - 2;
    row = b.y1;
  });
  if (!(2 * std::int64_t{record} > width && width >= FLAT_MIN_WIDTH)) return false;
  if (verbose_any()) std::fputs("# perfect flat line found, dy=0\n", stderr);
  mark_rotation_angle(page, row);
  return true;
}

struct best_row {
  int count = 0;  // C
  int row = 0;    // Y
  std::int64_t height_sum = 0;
};

// Counts of the boxes crossing one sampled row.
struct row_count {
  int n = 0, nl = 0, nr = 0;
  std::int64_t height_sum = 0;
};

// Step 3: the sampled row crossing most boxes, with enough in both outer
// quarters; the first such row of the largest count. Every box adds itself
// to the sampled rows it spans, so the boxes are visited once.
best_row longest_line(const job_record* job, int width, int height) {
  best_row best;
  if (height <= 0) return best;
  const int left_edge = width / 4, right_edge = (3 * width) / 4;
  std::vector<row_count> rows(static_cast<std::size_t>((height - 1) / ROW_STEP + 1));
  for_each_box(&job->boxes, [&](const box& b) {
    const int first = b.y0 <= 0 ? 0 : (b.y0 + ROW_STEP - 1) / ROW_STEP;
    const int last = b.y1 < 0 ? -1 : std::min(b.y1, height - 1) / ROW_STEP;
    for (int k = first; k <= last; k++) {
      row_count& r = rows[static_cast<std::size_t>(k)];
      r.n++;
      if (b.x1 < left_edge) r.nl++;
      if (b.x0 > right_edge) r.nr++;
      r.height_sum += b.y1 - b.y0 + 1;
    }
  });
  for (std::size_t k = 0; k < rows.size(); k++) {
    const row_count& r = rows[k];
    if (r.n > best.count && r.nl >= MIN_OUTER_BOXES && r.nr >= MIN_OUTER_BOXES)
      best = {r.n, static_cast<int>(k) * ROW_STEP, r.height_sum};
  }
  return best;
}

struct side {
  int count = 0;
  std::int64_t y1_sum = 0;
  const box* highest_bottom = nullptr;  // the box with the smallest y1, the first on ties

  void take(const box& b) {
    count++;
    y1_sum += b.y1;
    if (!highest_bottom || b.y1 < highest_bottom->y1) highest_bottom = &b;
  }
  std::int64_t mean_y1() const { return y1_sum / count; }
};

// Step 4: the skew from the outer boxes of the best row; C is recounted.
int skew_from_row(const job_record* job, int width, int row, int my, int* count) {
  side left, right;
  const int left_edge = width / 4, right_edge = (3 * width) / 4;
  *count = 0;
  for_each_box(&job->boxes, [&](const box& b) {
    if (b.y0 > row || row > b.y1 || !(b.y1 - b.y0 > (2 * my) / 3)) return;
    (*count)++;
    if (b.x1 < left_edge) left.take(b);
    if (b.x0 > right_edge) right.take(b);
  });
  if (!left.highest_bottom || !right.highest_bottom) return 0;
  const box& L = *left.highest_bottom;
  const box& R = *right.highest_bottom;
  const int q = my / 4;
  const std::int64_t span = R.x1 - L.x0;  // over half the page: L ends left of W/4, R starts right of 3W/4
  if (span <= 0) return 0;
  const bool bottoms_agree = L.y1 > left.mean_y1() - q && R.y1 > right.mean_y1() - q;
  const std::int64_t dy1 = bottoms_agree ? std::int64_t{R.y1 - L.y1} * width / span : 0;
  const std::int64_t dy2 = std::int64_t{R.y0 - L.y0} * width / span;
  return static_cast<int>(std::llabs(dy2) < std::llabs(dy1) ? dy2 : dy1);
}

// The running state of one band of detect_lines1.
struct band {
  int m1, m2, m3, m4;
  int u;               // top of the highest mark above the line
  int k1, k2, k3, k4;  // members of the four refinement groups
};

struct zone {
  int x, y, w, h;
  int width;  // page width W
  int dy;

  int shift_of(const box& b) const { return skew_shift(b.x0, dy, width); }  // the skew at b's left edge
  bool holds(const box& b) const { return b.x0 >= x && b.x1 < x + w && b.y1 < y + h && b.c != PICTURE; }
  bool below(const box& b, int row) const { return b.y0 >= row + shift_of(b); }
};

bool typical(const box& b, int d) {
  const int h = box_y_span(&b);
  return 2 * d < 3 * h && h < 3 * d && h > 4;
}

// Mean of h(b)+1 over the non-picture boxes higher than 4 lying in the zone
// with inclusive bounds; 0 when there is none.
int mean_height(const job_record* job, const zone& z) {
  std::int64_t sum = 0, n = 0;
  for_each_box(&job->boxes, [&](const box& b) {
    if (b.c == PICTURE || box_y_span(&b) <= 4) return;
    if (b.y0 < z.y || b.y1 > z.y + z.h || b.x0 < z.x || b.x1 > z.x + z.w) return;
    sum += box_y_span(&b) + 1;
    n++;
  });
  return n ? static_cast<int>(sum / n) : 0;
}

// Whether b's bottom is kept from setting the base line: there is ink in
// its columns right below it that ends before d/2 rows, and the box crosses
// at most two strokes half-way up.
bool bottom_hangs(const box& b, int d, int cs) {
  const int below = b.y1 + d / 2;
  const int middle = (b.y0 + b.y1) / 2;
  return get_bw(b.x0, b.x1, b.y1 + 1, below, b.image, cs, 1) == 1 &&
         get_bw(b.x0, b.x1, below, below, b.image, cs, 1) == 0 &&
         num_cross(b.x0, b.x1, middle, middle, b.image, cs) <= 2;
}

// Steps 4.1-4.4 for the band starting at or below row Y; false when no typical box is left.
bool find_band(const job_record* job, const zone& z, int Y, int d, band* out) {
  bool any = false;
  int m1 = 0;
  for_each_box(&job->boxes, [&](const box& b) {
    if (!z.holds(b) || !z.below(b, Y) || !typical(b, d)) return;
    const int top = b.y0 - z.shift_of(b);
    if (!any || top < m1) m1 = top;
    any = true;
  });
  if (!any) return false;

  band guides{m1, m1, m1 + 2 * d, m1, m1 + d, 0, 0, 0, 0};
  const int cs = job->cs;
  for_each_box(&job->boxes, [&](const box& b) {
    if (!z.holds(b) || !z.below(b, Y)) return;
    const int s = z.shift_of(b);
    if (box_y_span(&b) < d && b.y0 >= Y && b.y1 < guides.m1 + s + d / 4 && b.y0 < guides.u + s) guides.u = b.y0 - s;
    const bool of_line = typical(b, d) && b.y0 >= guides.m1 && b.y0 <= guides.m1 + s + (7 * d) / 8 &&
                         b.y1 <= guides.m1 + s + (5 * d) / 2 && b.y1 >= guides.m1 + s + d / 2;
    if (!of_line) return;
    if (b.y0 - s > guides.m2) guides.m2 = b.y0 - s;
    if (b.y1 - s > guides.m4) guides.m4 = b.y1 - s;
    if (b.y1 < guides.m3 + s && 2 * b.y1 > guides.m2 + guides.m4 + s && !bottom_hangs(b, d, cs)) guides.m3 = b.y1 - s;
    const int M = guides.m3 + s;
    if (b.y0 + b.y1 > 2 * M && b.y1 < guides.m4 + s - d / 4 - 1 && b.y1 >= (guides.m2 + guides.m4) / 2)
      guides.m3 = b.y1 - s;
  });

  // Refinement: each guide row becomes the mean of the box edges nearest to it.
  std::int64_t sum1 = 0, sum2 = 0, sum3 = 0, sum4 = 0;
  const int q = d / 4;
  for_each_box(&job->boxes, [&](const box& b) {
    if (!z.holds(b) || !z.below(b, Y)) return;
    if (!(2 * box_y_span(&b) > d && box_y_span(&b) < 4 * d)) return;
    const int s = z.shift_of(b);
    const int Y0 = b.y0 - s, Y1 = b.y1 - s;
    if (!(guides.m1 - q <= Y0 && Y0 <= guides.m2 + q && guides.m3 - q <= Y1 && Y1 <= guides.m4 + q)) return;
    const bool small_top = std::abs(Y0 - guides.m2) < std::abs(Y0 - guides.m1);
    const bool base_line = std::abs(Y1 - guides.m3) < std::abs(Y1 - guides.m4);
    (small_top ? sum2 : sum1) += Y0;
    (small_top ? guides.k2 : guides.k1)++;
    (base_line ? sum3 : sum4) += Y1;
    (base_line ? guides.k3 : guides.k4)++;
  });
  if (guides.k1) guides.m1 = static_cast<int>(sum1 / guides.k1);
  if (guides.k2) guides.m2 = static_cast<int>(sum2 / guides.k2);
  if (guides.k3) guides.m3 = static_cast<int>(sum3 / guides.k3);
  if (guides.k4) guides.m4 = static_cast<int>(sum4 / guides.k4);
  *out = guides;
  return true;
}

constexpr int TOPS_COLLAPSED = 1;     // capital and small-letter tops fell together
constexpr int BOTTOMS_COLLAPSED = 2;  // base line and descender bottom fell together
constexpr int ALL_COLLAPSED = TOPS_COLLAPSED | BOTTOMS_COLLAPSED;

int trouble_flags(const band& guides) {
  int f = 0;
  if (5 * (guides.m2 - guides.m1) + 5 < guides.m3 - guides.m2 || guides.m2 - guides.m1 < 2) f |= TOPS_COLLAPSED;
  if (5 * (guides.m4 - guides.m3) + 5 < guides.m3 - guides.m2 || guides.m4 - guides.m3 < 2) f |= BOTTOMS_COLLAPSED;
  return f;
}

void report_trouble(const band& guides, int i, int d, int f) {
  static const char* const what[] = {"", "#  all boxes of same upper bound!\n", "#  all boxes of same lower bound!\n",
                                     "#  all boxes of same high!\n"};
  std::fprintf(stderr, "# trouble on line %d:\n", i);
  std::fprintf(stderr, "#  bounds: m1=%4d m2=%4d m3=%4d m4=%4d  my=%4d\n", guides.m1, guides.m2 - guides.m1,
               guides.m3 - guides.m1, guides.m4 - guides.m1, d);
  std::fprintf(stderr, "#  counts: i1=%4d i2=%4d i3=%4d i4=%4d\n", guides.k1, guides.k2, guides.k3, guides.k4);
  std::fputs(what[f], stderr);
}

// Guesses guide rows that the boxes of the band could not tell apart.
void repair(band* guides, int f, int d, int lastm3, int lastm4) {
  if (f == ALL_COLLAPSED) {
    if (guides->m4 - guides->m1 > d) {
      f = 0;
      guides->m2 = guides->m1 + d / 8 + 1;
      guides->m4 = guides->m3 + d / 8 + 1;
    }
    if (f == ALL_COLLAPSED && 0 < guides->u && guides->u < guides->m1 && guides->u > lastm4) {
      guides->m1 = guides->u;  // a mark above the line shows where capitals would reach
      f = BOTTOMS_COLLAPSED;
    }
  }
  if (f == TOPS_COLLAPSED) {
    const int G = guides->m2 - (guides->m3 - guides->m2) / 4;
    if (G > lastm3) guides->m1 = (lastm4 + G) / 2;
  }
  if (f == ALL_COLLAPSED) guides->m2 = guides->m1 + (guides->m3 - guides->m1) / 4 + 1;
  if (guides->m2 - guides->m1 < 2) guides->m2 = guides->m1 + 2;
  if (f == BOTTOMS_COLLAPSED || f == ALL_COLLAPSED) guides->m4 = guides->m3 + (guides->m4 - guides->m1) / 4 + 1;
}

void warn_full_table() { std::fputs("Warning: lines>MAXlines\n", stderr); }

// Dots every line of the table into the debug copy: m1 and m4 sparse, m3 dense.
void draw_table(pixmap* ppo, const text_line_table& t) {
  for (int i = 0; i < t.line_count; i++) {
    for (int x = t.x0[i]; x < t.x1[i]; x++) {
      const int s = skew_shift(x, t.dy, ppo->x);
      if (x % 8 == 4) put(ppo, x, t.m1[i] + s, KEEP_ALL, DEBUG_LINE_MARK);
      if (x % 4 == 2) put(ppo, x, t.m2[i] + s, KEEP_ALL, DEBUG_LINE_MARK);
      if (x % 2 == 1) put(ppo, x, t.m3[i] + s, KEEP_ALL, DEBUG_LINE_MARK);
      if (x % 8 == 4) put(ppo, x, t.m4[i] + s, KEEP_ALL, DEBUG_LINE_MARK);
    }
  }
}

}  // namespace

int detect_rotation_angle(job_record* job) {
  pixmap* page = &job->page;
  text_line_table& t = job->lines;
  t.line_count = 0;
  t.dy = 0;
  if (found_flat_line(job, page)) return 0;

  const int width = page->x, height = page->y;
  if (verbose_any()) std::fputs("# detect longest line", stderr);
  const best_row best = longest_line(job, width, height);
  const int my = best.count ? static_cast<int>(best.height_sum / best.count) : 0;
  if (verbose_any()) std::fprintf(stderr, " - at y=%d crosses=%3d my=%d", best.row, best.count, my);
  int count = best.count;
  int dy = 0;
  if (best.count >= MIN_CROSSES) dy = skew_from_row(job, width, best.row, my, &count);
  t.dy = dy;
  if (verbose_any()) std::fprintf(stderr, " - at crosses=%3d dy=%d\n", count, dy);
  mark_rotation_angle(page, best.row);
  return 0;
}

int mark_rotation_angle(pixmap* page, int row) {
  if (!(JOB->verbose & VERBOSE_IMAGES)) return 0;
  pixmap* ppo = &JOB->tmp.ppo;
  if (!ppo->p) return 0;
  refresh_debug_copy(page, ppo);
  for (int x = 0; x < ppo->x; x++)
    if ((x & 0x23) > 0x20) put(ppo, x, row + skew_shift(x, JOB->lines.dy, ppo->x), KEEP_ALL, DEBUG_LINE_MARK);
  return 0;
}

int detect_text_lines(pixmap* page, int mode) {
  const bool report = verbose_any();
  if (report) std::fputs("# scanning lines ", stderr);
  if (mode & MODE_ZONING) {
    if (report) std::fputs("(zoning) ", stderr);
    detect_lines2(page, 0, 0, page->x, page->y, 0);
  } else {
    detect_lines1(page, 0, 0, page->x, page->y);
  }
  pixmap* ppo = &JOB->tmp.ppo;
  if ((JOB->verbose & VERBOSE_IMAGES) && ppo->p) draw_table(ppo, JOB->lines);
  if (report) std::fputs("\n", stderr);
  return 0;
}

int detect_lines1(pixmap* page, int x, int y, int w, int h) {
  job_record* job = JOB;
  text_line_table& t = job->lines;
  if (t.line_count == 0) {
    t.m1[0] = t.m2[0] = t.m3[0] = t.m4[0] = 0;
    t.x0[0] = 0;
    t.x1[0] = page->x;
    t.line_count = 1;
  }
  int i = t.line_count;
  if (h <= 4) return 0;
  const zone z{x, y, w, h, page->x, t.dy};
  const int d = mean_height(job, z);
  if (d <= 2) return 0;

  int lastm3 = y, lastm4 = y;
  for (int Y = y; Y < y + h; Y++) {
    band guides;
    if (!find_band(job, z, Y, d, &guides)) break;
    if (guides.m4 == guides.m1) {
      if ((guides.m3 + guides.m4) / 2 > Y) Y = (guides.m3 + guides.m4) / 2;
      continue;
    }
    if (i >= MAXlines) {  // a full table takes no more lines
      warn_full_table();
      break;
    }
    const int f = trouble_flags(guides);
    if (f != 0 && verbose_any()) report_trouble(guides, i, d, f);
    repair(&guides, f, d, lastm3, lastm4);
    t.m1[i] = guides.m1;
    t.m2[i] = guides.m2;
    t.m3[i] = guides.m3;
    t.m4[i] = guides.m4;
    t.x0[i] = x;
    t.x1[i] = x + w - 1;
    if (job->verbose & VERBOSE_LINES)
      std::fprintf(stderr, "\n# line= %3d m= %4d %2d %2d %2d", i, guides.m1, guides.m2 - guides.m1,
                   guides.m3 - guides.m1, guides.m4 - guides.m1);
    if (guides.m4 - guides.m1 > 4) i++;
    if (i >= MAXlines) {
      warn_full_table();
      break;
    }
    if ((guides.m3 + guides.m4) / 2 > Y) Y = (guides.m3 + guides.m4) / 2;
    if (guides.m3 > lastm3) lastm3 = guides.m3;
    if (guides.m4 > lastm4) lastm4 = guides.m4;
  }
  t.line_count = i;
  if (verbose_any()) std::fprintf(stderr, " - lines= %d", i - 1);
  return 0;
}
