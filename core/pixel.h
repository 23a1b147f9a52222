// Grey page images and the one pixel reader. A pixel byte holds the grey in
// bits 7..3 and three marker bits of the region tracer in bits 2..0. The
// reader masks the markers, applies the job's pixel filter (fax filter or
// tree filter) and gives 248 (paper) outside the image.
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
