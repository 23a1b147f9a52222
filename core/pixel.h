// Grey page images and the one pixel reader. A pixel byte holds the grey in
// bits 7..3 and three marker bits of the region tracer in bits 2..0. The
// reader masks the markers, applies the job's pixel filter (fax filter or
// tree filter) and gives 248 (paper) outside the image. The ink test and
// the position test that every module reads are at the end.
#pragma once

#include <cstddef>
#include <cstdint>

struct pixmap {
  unsigned char* p = nullptr;  // row-major, index x + y * width
  int x = 0;                   // width
  int y = 0;                   // height
  int bytes_per_pixel = 0;
};

constexpr int TREE_ARRAY_SIZE = 1024;

int pixel(const pixmap* p, int x, int y);
void put(pixmap* p, int x, int y, int and_mask, int or_bits);
int marked(const pixmap* p, int x, int y);
int pixel_faxfilter(const pixmap* p, int x, int y);
int pixel_filter_by_tree(const pixmap* p, int x, int y);
void rec_generate_tree(unsigned char* tree, const unsigned char* pattern, int depth, int node);

// The pixel filter in force (bit 2 tree filter, bit 1 fax filter): a run
// starts without one (job_init) and the recognition retries raise it. Each
// thread has its own, so helper threads of the recognition loop can raise
// theirs.
int& pixel_filter_state();
// The filter in force, 0 without a job.
int job_pixel_filter();
// Builds the tree filter's table now (it is built on first use otherwise):
// done before helper threads start, which then only read it.
void prepare_pixel_filters();
// pixel() for a position inside the image under a filter other than 0.
int pixel_filtered(const pixmap* p, int x, int y, int filter);

// pixel() with the filter given instead of read from the job. The unfiltered
// case, by far the most common, is inlined: one bounds check and one byte.
inline int pixel_with(const pixmap* p, int x, int y, int filter) {
  if (!p || !p->p || x < 0 || y < 0 || x >= p->x || y >= p->y) return 248;
  if (filter != 0) return pixel_filtered(p, x, y, filter);
  return p->p[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(p->x)] & 0xF8;
}

// Filtered values of a rectangle of an image (row-major, w by h, from
// (x0, y0)), each worked out when first read; 0xFFFF where not yet. Those of
// an open filtered_window (below) over the image under that filter, else
// those of a small image as a whole: that table belongs to the image's bytes
// (marker bits included) as they were when it was asked for: asked for again
// on the same bytes under the same filter it is the same table with what it
// has kept, otherwise it starts empty. Null values without a filter or for a
// large image without a window. Valid until the next call (or the window's
// closing), so one reader at a time may hold it.
constexpr std::uint16_t NOT_FILTERED_YET = 0xFFFF;
struct kept_values {
  std::uint16_t* values = nullptr;
  int x0 = 0, y0 = 0, w = 0, h = 0;
};
kept_values filtered_values(const pixmap* p, int filter);
// The filtered value at an inside position, worked out afresh (filter not 0).
int filter_at(const pixmap* p, int x, int y, int filter);
// A kept value of (x, y) under the filter: worked out when first read.
inline int kept_or_filtered(std::uint16_t& kept, const pixmap* p, int x, int y, int filter) {
  if (kept == NOT_FILTERED_YET) kept = static_cast<std::uint16_t>(filter_at(p, x, y, filter));
  return kept;
}
// The filtered values of row y (inside) of an image, worked out afresh
// (filter not 0), into out[0 .. width-1]: what filter_at gives.
void filter_row(const pixmap* p, int y, int filter, int* out);
// The same for columns x0..x1 (inside) of row y, into out[0 .. x1-x0].
void filter_span(const pixmap* p, int y, int x0, int x1, int filter, int* out);

// Filtered values of a rectangle of an image, kept while the image is read
// under the job's present filter with its grey bits unchanged (the filters
// read grey bits only, so marker bits may change meanwhile): the retries of
// single-box recognition read the same box and shape under one filter again
// and again. Each value is worked out when first read; pixel() and the
// readers take it from here inside the rectangle (clipped to the image) and
// work it out as before outside. Nothing is kept without a filter; at most
// two windows are open at a time (more stay empty). Debug builds check on
// closing that the grey bits are as they were.
struct filtered_window {
  filtered_window(const pixmap* image, int x0, int x1, int y0, int y1);
  ~filtered_window();
  filtered_window(const filtered_window&) = delete;
  filtered_window& operator=(const filtered_window&) = delete;
  int slot = -1;  // the open window's slot, -1 when none was opened
};

// A measure's view of a pixmap through pixel(). The job's filter is read once,
// when the reader is made, instead of once per pixel; a measure makes its
// reader on entry and changes no filter while it runs. A reader made by
// for_reading() keeps the filtered values it works out for the readers made
// after it on the same bytes: the line measures, which write no pixel and
// make no other such reader while theirs lives, read the shapes of a family
// run again and again.
struct pixel_reader {
  const pixmap* p;
  int filter;
  kept_values kept;
  explicit pixel_reader(const pixmap* image) : p(image), filter(job_pixel_filter()) {}
  pixel_reader(const pixmap* image, int given_filter) : p(image), filter(given_filter) {}
  static pixel_reader for_reading(const pixmap* image) {
    pixel_reader r(image);
    if (r.filter != 0) r.kept = filtered_values(image, r.filter);  // most readers have no filter: no call
    return r;
  }
  int operator()(int x, int y) const {
    if (!kept.values) return pixel_with(p, x, y, filter);
    const unsigned kx = static_cast<unsigned>(x - kept.x0), ky = static_cast<unsigned>(y - kept.y0);
    if (kx >= static_cast<unsigned>(kept.w) || ky >= static_cast<unsigned>(kept.h)) return pixel_with(p, x, y, filter);
    return kept_or_filtered(kept.values[kx + static_cast<std::size_t>(ky) * static_cast<std::size_t>(kept.w)], p, x, y,
                            filter);
  }
  bool ink(int x, int y, int cs) const { return (*this)(x, y) < cs; }
  // With no filter and a position known to be inside, the byte is the pixel.
  bool unfiltered() const { return filter == 0 && p && p->p; }
  bool ink_inside(int x, int y, int cs) const {
    const std::size_t at = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(p->x);
    return (p->p[at] & 0xF8) < cs;
  }
};

// A pixel is ink when pixel() reads it below the threshold cs, paper
// otherwise (also outside the image, which reads 248).
inline bool is_ink(const pixmap* p, int x, int y, int cs) { return pixel(p, x, y) < cs; }

// (x, y) lies on the image. In a namespace of its own because modules keep
// private position tests by this name; take it with `using pixmap_bounds::inside;`.
namespace pixmap_bounds {
inline bool inside(const pixmap* p, int x, int y) { return x >= 0 && y >= 0 && x < p->x && y < p->y; }
}  // namespace pixmap_bounds
