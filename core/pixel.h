// Grey page images and the one pixel reader. A pixel byte holds the grey in
// bits 7..3 and three marker bits of the region tracer in bits 2..0. The
// reader masks the markers, applies the job's pixel filter (fax filter or
// tree filter) and gives 248 (paper) outside the image. The ink test and
// the position test that every module reads are at the end.
#pragma once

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

// A pixel is ink when pixel() reads it below the threshold cs, paper
// otherwise (also outside the image, which reads 248).
inline bool is_ink(const pixmap* p, int x, int y, int cs) { return pixel(p, x, y) < cs; }

// (x, y) lies on the image. In a namespace of its own because modules keep
// private position tests by this name; take it with `using pixmap_bounds::inside;`.
namespace pixmap_bounds {
inline bool inside(const pixmap* p, int x, int y) { return x >= 0 && y >= 0 && x < p->x && y < p->y; }
}  // namespace pixmap_bounds
