#include "engine/whatletter.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "core/ahead.h"
#include "core/job.h"
#include "core/unicode.h"
#include "engine/measures.h"
#include "engine/ocr0.h"
#include "engine/umlaut.h"

pixel_filter_raise::pixel_filter_raise(int by) : saved(pixel_filter_state()) { pixel_filter_state() += by; }
pixel_filter_raise::~pixel_filter_raise() { pixel_filter_state() = saved; }

namespace {

// Each thread's shape, allocated on first use: only the part a shape takes
// becomes resident.
thread_local std::unique_ptr<unsigned char[]> shape_buffer;

constexpr int OUTSIDE_GREY = 248;
constexpr int CUT_GREY = 176;
constexpr int RETRY_STEP = 32;

struct bounds {
  int x0, x1, y0, y1;
};

bool is_mark(charcode modifier) { return modifier != 0 && modifier != ' '; }

bool row_ink(const pixmap* page, int cs, int xa, int xb, int y) { return get_bw(xa, xb, y, y, page, cs, 1) == 1; }
bool column_ink(const pixmap* page, int cs, int x, int ya, int yb) { return get_bw(x, x, ya, yb, page, cs, 1) == 1; }

void trim_rows(const pixmap* page, int cs, bounds& b) {
  while (!row_ink(page, cs, b.x0, b.x1, b.y0) && b.y0 + 1 < b.y1) b.y0++;
  while (!row_ink(page, cs, b.x0, b.x1, b.y1) && b.y0 + 1 < b.y1) b.y1--;
}

void trim_columns(const pixmap* page, int cs, bounds& b) {
  while (!column_ink(page, cs, b.x0, b.y0, b.y1) && b.x0 + 1 < b.x1) b.x0++;
  while (!column_ink(page, cs, b.x1, b.y0, b.y1) && b.x0 + 1 < b.x1) b.x1--;
}

// The start of the main shape: the scanner's pixel when it still lies on the
// body, else the first ink pixel with an ink neighbour right or below,
// searched from the bottom row up and from the middle column outwards (off
// an accent mark).
// The i-th column of the seed search: mid, mid + 1, mid - 1, mid + 2, ...
int search_column(int mid, int i) { return i % 2 ? mid + (i + 1) / 2 : mid - i / 2; }

void find_seed(const box* b, const pixmap* page, int cs, const bounds& w, int& sx, int& sy) {
  const bool inside = sx >= w.x0 && sx <= w.x1 && sy >= w.y0 && sy <= w.y1;
  if (inside && is_ink(page, sx, sy, cs) && b->dots <= 0) return;
  const int mid = (w.x0 + w.x1) / 2;
  const int columns = 2 * (w.x1 - w.x0) + 1;  // enough to reach both sides from mid
  for (int y = w.y1; y >= w.y0; y--) {
    for (int i = 0; i < columns; i++) {
      const int x = search_column(mid, i);
      if (x < w.x0 || x > w.x1) continue;
      if (is_ink(page, x, y, cs) && (is_ink(page, x + 1, y, cs) || is_ink(page, x, y + 1, cs))) {
        sx = x;
        sy = y;
        return;
      }
    }
  }
}

void mark_unmarked_ink(pixmap* shape, int cs, int x, int y) {
  if (is_ink(shape, x, y, cs) && !marked(shape, x, y)) mark_nn(shape, x, y, cs, 1);
}

bool touches_marked_ink(const pixmap* shape, int cs, int x, int y) {
  static constexpr int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& s : steps) {
    const int nx = x + s[0], ny = y + s[1];
    if (marked(shape, nx, ny) && is_ink(shape, nx, ny, cs)) return true;
  }
  return false;
}

// Keeps the seed's region and the pieces that belong to it (those crossing
// the middle and lower rows, and those touching it); the rest becomes paper.
void isolate_main_shape(pixmap* shape, int cs, int seed_x, int seed_y) {
  const int w = shape->x, h = shape->y;
  {
    pixel_filter_raise other_connectivity(1);
    const filtered_window seed_trace(shape, 0, w - 1, 0, h - 1);  // the trace reads its pixels many times
    mark_nn(shape, seed_x, seed_y, cs, 1);
  }
  if (w > 4) {
    for (int row : {h / 2, h - h / 8 - 1})
      for (int x = w / 4; x < w - w / 4 - 1; x++) mark_unmarked_ink(shape, cs, x, row);
  }
  for (int x = 1; x <= w - 2; x++)
    for (int y = 1; y <= h - 2; y++)
      if (is_ink(shape, x, y, cs) && !marked(shape, x, y) && touches_marked_ink(shape, cs, x, y))
        mark_nn(shape, x, y, cs, 1);
  const std::int64_t size = static_cast<std::int64_t>(w) * h;
  for (std::int64_t i = 0; i < size; i++)
    shape->p[i] = (shape->p[i] & 7) ? (shape->p[i] & 0xF8) : OUTSIDE_GREY;
}

// Two legs standing on one thin bottom stroke (as in a glued "ll"): paper
// above both ends and the middle of the bottom run, two legs on it, one of
// them in its left half.
bool legs_on_bottom_stroke(const pixmap* shape, int cs, int& cut_x) {
  const int w = shape->x, h = shape->y;
  const int a = loop(shape, 0, h - 1, w, cs, paper, RIGHT);
  const int b = loop(shape, a, h - 1, w, cs, ink, RIGHT);
  const bool paper_above = pixel(shape, a, h - 2) > cs && pixel(shape, a + b - 1, h - 2) > cs &&
                           pixel(shape, a + b / 2, h - 2) > cs;
  if (!paper_above) return false;
  if (num_cross(a + 1, a + b - 2, h - 3, h - 3, shape, cs) < 2) return false;
  if (num_cross(a + 1, a + b / 2, h - 3, h - 3, shape, cs) != 1) return false;
  cut_x = a + b / 2;
  return true;
}

// One run of the rule chain under a raised filter. The chain writes no grey
// bit of the page or the shape, so the filtered values of the shape and of
// the page around the box (a box's width and height on every side, where the
// families look) are kept for the run instead of worked out at every read.
charcode filtered_attempt(box* b, pixmap* shape, int cs) {
  const filtered_window shape_values(shape, 0, shape->x - 1, 0, shape->y - 1);
  const int dx = box_width(b), dy = box_height(b);
  const filtered_window page_values(b->image, b->x0 - dx, b->x1 + dx, b->y0 - dy, b->y1 + dy);
  return ocr0(b, shape, cs);
}

bool is_weak(const box* b, int bound) { return b->cand_count == 0 || b->cand_weight[0] <= bound; }

}  // namespace

charcode whatletter(box* b, int cs, int level) {
  const box entry = *b;
  charcode modifier = ' ';
  charcode result = NOT_RECOGNIZED;
  int seed_x = b->start_x, seed_y = b->start_y;
  pixmap* page = b->image;
  bounds w{b->x0, b->x1, b->y0, b->y1};

  trim_rows(page, cs, w);
  testumlaut(b, cs, level + 1, &modifier);
  w.y0 = b->y0;
  trim_rows(page, cs, w);
  trim_columns(page, cs, w);
  const int dx = w.x1 - w.x0 + 1, dy = w.y1 - w.y0 + 1;
  b->x0 = w.x0;
  b->x1 = w.x1;
  b->y0 = w.y0;
  b->y1 = w.y1;

  find_seed(b, page, cs, w, seed_x, seed_y);
  if (static_cast<std::int64_t>(dx) * dy > static_cast<std::int64_t>(SHAPE_CAPACITY)) return PICTURE;
  if (dx < 1 || dy < 1) return NOT_RECOGNIZED;

  pixmap shape;
  if (!shape_buffer) shape_buffer = std::make_unique_for_overwrite<unsigned char[]>(SHAPE_CAPACITY);
  shape.p = shape_buffer.get();
  if (copybox(page, w.x0, w.y0, dx, dy, &shape, SHAPE_CAPACITY) != 0) return NOT_RECOGNIZED;
  isolate_main_shape(&shape, cs, seed_x - w.x0, seed_y - w.y0);

  result = ocr0(b, &shape, cs);
  int cut_x = 0;
  if (result == NOT_RECOGNIZED && legs_on_bottom_stroke(&shape, cs, cut_x)) {
    put(&shape, cut_x, dy - 1, 0, CUT_GREY);
    ahead::page_write();
    put(page, w.x0 + cut_x, w.y1, 0, CUT_GREY);
    result = ocr0(b, &shape, cs);
  }

  if (is_weak(b, 94)) {
    pixel_filter_raise filter(1);
    result = filtered_attempt(b, &shape, cs);
  }
  if (is_weak(b, 89)) {
    pixel_filter_raise filter(2);
    result = filtered_attempt(b, &shape, cs);
  }
  if (is_weak(b, 89)) result = ocr0(b, &shape, cs + RETRY_STEP);
  if (is_weak(b, 89)) result = ocr0(b, &shape, cs - RETRY_STEP);

  if (result == NOT_RECOGNIZED && b->cand_count > 0 && b->cand_weight[0] > 95) result = b->cand_code[0];
  if (result == NOT_RECOGNIZED && !is_mark(modifier)) return NOT_RECOGNIZED;
  if (result == NOT_RECOGNIZED && level == 0) result = whatletter(b, cs, 1);

  if (is_mark(modifier)) {
    result = compose(result, modifier);
    b->ac = compose(b->ac, modifier);
  }
  if (level > 0) {
    b->x0 = entry.x0;
    b->y0 = entry.y0;
    b->y1 = entry.y1;
    b->x1 = entry.x1;
  }
  return result;
}
