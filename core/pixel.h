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

// The job's pixel filter (bit 2 tree filter, bit 1 fax filter), 0 without a job.
int job_pixel_filter();
// pixel() for a position inside the image under a filter other than 0.
int pixel_filtered(const pixmap* p, int x, int y, int filter);

// pixel() with the filter given instead of read from the job. The unfiltered
// case, by far the most common, is inlined: one bounds check and one byte.
inline int pixel_with(const pixmap* p, int x, int y, int filter) {
  if (!p || !p->p || x < 0 || y < 0 || x >= p->x || y >= p->y) return 248;
  if (filter != 0) return pixel_filtered(p, x, y, filter);
  return p->p[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(p->x)] & 0xF8;
}

// Filtered values of a small image, each worked out when first read; 0xFFFF
// where not yet. The table belongs to the image's bytes (marker bits
// included) as they were when it was asked for: asked for again on the same
// bytes under the same filter it is the same table with what it has kept,
// otherwise it starts empty. Null without a filter or for a large image.
// Valid until the next call, so one reader at a time may hold it.
constexpr std::uint16_t NOT_FILTERED_YET = 0xFFFF;
std::uint16_t* filtered_values(const pixmap* p, int filter);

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
  std::uint16_t* kept = nullptr;
  explicit pixel_reader(const pixmap* image) : p(image), filter(job_pixel_filter()) {}
  pixel_reader(const pixmap* image, int given_filter) : p(image), filter(given_filter) {}
  static pixel_reader for_reading(const pixmap* image) {
    pixel_reader r(image);
    r.kept = filtered_values(image, r.filter);
    return r;
  }
  int operator()(int x, int y) const {
    if (!kept) return pixel_with(p, x, y, filter);
    if (!p || !p->p || x < 0 || y < 0 || x >= p->x || y >= p->y) return 248;
    std::uint16_t& v = kept[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(p->x)];
    if (v == NOT_FILTERED_YET) v = static_cast<std::uint16_t>(pixel_filtered(p, x, y, filter));
    return v;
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
