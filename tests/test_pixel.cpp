/*
 * Checks how single pixels are read, marked and written on images of a few bytes. A byte holds the
 * grey in its upper five bits and marks in the lower three; pixel returns the grey, marked the
 * marks, and put changes the byte. What pixel returns also depends on shared state, namely the
 * filter number in pixel_filter_state() and the threshold cs of the current JOB, so the tests set
 * these before reading. The last test builds a pattern tree directly, without a job.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/job.h"
#include "core/pixel.h"
#include "own_job.h"

namespace {

constexpr unsigned char I = 0;    // ink
constexpr unsigned char P = 255;  // paper

// A small image owned by the test.
struct image {
  std::vector<unsigned char> bytes;
  pixmap pm;
  // pm points into bytes, so a copied image would still refer to the first one's buffer. The size
  // check reads the member because b has already been moved from.
  image(int w, int h, std::vector<unsigned char> b) : bytes(std::move(b)) {
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(w * h));
    pm = pixmap{bytes.data(), w, h, 1};
  }
};

// Runs each test with a job of its own as JOB.
class Pixel : public test_support::own_job_test {};

}  // namespace

TEST_F(Pixel, OutsideReadsPaperUnderEveryFilterAndIgnoresWrites) {
  image img(2, 2, {I, I, I, I});
  const int outside[][2] = {{-1, 0}, {2, 0}, {0, -1}, {0, 2}, {-5, -5}};
  for (int filter : {0, 1, 2, 3}) {
    pixel_filter_state() = filter;
    for (const auto& at : outside) {
      EXPECT_EQ(pixel(&img.pm, at[0], at[1]), 248) << filter;
      EXPECT_EQ(marked(&img.pm, at[0], at[1]), 0);
      // The mask 0 with 0xFF set would turn a pixel it reached into 255, so an image that is still
      // all ink shows that nothing was written.
      put(&img.pm, at[0], at[1], 0, 0xFF);
    }
  }
  EXPECT_EQ(img.bytes, (std::vector<unsigned char>{I, I, I, I}));
}

TEST_F(Pixel, RawReadDropsMarkerBitsAndPutMasks) {
  struct byte_case {
    unsigned char byte;
    int grey;
    int marks;
  };
  // The grey is the byte & 0xF8 and the marks are the byte & 7: 0x7A is 122, which splits into 120
  // and 2.
  const byte_case cases[] = {{0x87, 128, 7}, {0x07, 0, 7}, {0xFF, 248, 7}, {0x7A, 120, 2}, {0x00, 0, 0}};
  for (const byte_case& c : cases) {
    image img(1, 1, {c.byte});
    EXPECT_EQ(pixel(&img.pm, 0, 0), c.grey) << int(c.byte);
    EXPECT_EQ(marked(&img.pm, 0, 0), c.marks) << int(c.byte);
  }
  image img(2, 1, {0xF0, 0x0F});
  put(&img.pm, 0, 0, 0xF8, 3);  // (0xF0 & 0xF8) | 3
  put(&img.pm, 1, 0, 0x0C, 0x40);  // (0x0F & 0x0C) | 0x40
  EXPECT_EQ(img.bytes, (std::vector<unsigned char>{0xF3, 0x4C}));
}

TEST_F(Pixel, NoPixelsReadsPaper) {
  // A pixmap without a buffer and a null pixmap are both accepted: reads give paper, no marks are
  // set, and put does nothing.
  pixmap empty{};
  EXPECT_EQ(pixel(&empty, 0, 0), 248);
  EXPECT_EQ(pixel(nullptr, 0, 0), 248);
  EXPECT_EQ(marked(nullptr, 0, 0), 0);
  put(nullptr, 0, 0, 0, 0);
}

TEST_F(Pixel, FaxFilterClosesDiagonalGaps) {
  struct fax_case {
    const char* name;
    std::vector<unsigned char> bytes;  // 4x4
    int x, y;
    int filter;
    int expected;
  };
  // In the 4x4 images the pixel (1, 1) is byte 5, its right neighbour byte 6, the one below byte 9
  // and the diagonal byte 10. A paper pixel with ink on both sides of a paper diagonal reads as
  // 64. Pixels on the border keep their own grey, as 0x93 & 0xF8 = 144 shows.
  const fax_case cases[] = {
      {"ink right and below, paper below-right", {P, P, P, P, P, P, I, P, P, I, P, P, P, P, P, P}, 1, 1, 1, 64},
      {"ink left and below, paper below-left", {P, P, P, P, P, I, P, P, P, P, I, P, P, P, P, P}, 2, 1, 1, 64},
      {"ink below-right instead, paper left", {P, P, P, P, P, P, I, P, P, I, I, P, P, P, P, P}, 1, 1, 1, 248},
      {"ink pixel keeps its grey", {P, P, P, P, P, 0x47, I, P, P, I, P, P, P, P, P, P}, 1, 1, 1, 64},
      {"127 counts as ink, 128 as paper", {P, P, P, P, P, P, 127, P, P, 127, 128, P, P, P, P, P}, 1, 1, 1, 64},
      {"border pixel read raw", {P, I, P, P, I, P, P, P, P, P, P, P, P, P, P, P}, 0, 0, 1, 248},
      {"last row read raw", {P, P, P, P, P, P, P, P, P, P, P, P, P, 0x93, I, P}, 1, 3, 1, 144},
      {"no filter", {P, P, P, P, P, P, I, P, P, I, P, P, P, P, P, P}, 1, 1, 0, 248},
      {"both bits: the tree filter, not the fax filter", {P, P, P, P, P, P, I, P, P, I, P, P, P, P, P, P}, 1, 1, 3, 248},
  };
  job.cs = 100;
  for (const fax_case& c : cases) {
    image img(4, 4, c.bytes);
    pixel_filter_state() = c.filter;
    EXPECT_EQ(pixel(&img.pm, c.x, c.y), c.expected) << c.name;
  }
}

TEST_F(Pixel, TreeFilterRewritesPatternCentres) {
  struct tree_case {
    const char* name;
    int w, h;
    std::vector<unsigned char> bytes;
    int x, y;
    int expected;  // -1: the job's cs
  };
  // Cells run row by row with the centre at index 4. Unlike a plain read, the tree filter takes
  // cells outside the image as ink: this breaks pattern 5 at the left column, which outside paper
  // would have completed, and supplies the missing bottom row of pattern 4.
  const tree_case cases[] = {
      {"pattern 1", 3, 3, {P, P, P, P, P, I, I, P, P}, 1, 1, 0},
      {"pattern 2", 3, 3, {P, P, P, I, P, I, P, P, P}, 1, 1, 0},
      {"pattern 2 with 127 as ink", 3, 3, {P, P, P, 127, P, 127, P, P, P}, 1, 1, 0},
      {"pattern 3", 3, 3, {I, P, P, P, P, I, P, P, P}, 1, 1, 0},
      {"pattern 4, either corner paper", 3, 3, {I, I, P, P, I, P, P, I, I}, 1, 1, -1},
      {"pattern 4, either corner ink", 3, 3, {I, I, P, P, 0x47, P, I, I, I}, 1, 1, -1},
      {"pattern 5", 3, 3, {P, P, I, P, P, P, P, I, P}, 1, 1, 0},
      {"pattern 5, either corner ink", 3, 3, {P, P, I, P, P, P, I, I, P}, 1, 1, 0},
      {"pattern 6", 3, 3, {P, I, P, P, P, P, I, P, P}, 1, 1, 0},
      {"pattern 6, either cell ink", 3, 3, {P, I, P, P, P, P, I, I, P}, 1, 1, 0},
      {"no pattern: own grey", 3, 3, {P, P, P, P, 0xC9, P, P, P, P}, 1, 1, 200},
      {"pattern 2 with an ink centre: own grey", 3, 3, {P, P, P, I, 0x40, I, P, P, P}, 1, 1, 64},
      {"left column: outside ink spoils pattern 5", 2, 3, {P, I, P, P, I, P}, 0, 1, 248},
      {"bottom row: outside completes pattern 4", 3, 2, {I, I, P, P, I, P}, 1, 1, -1},
  };
  // 100 is no multiple of 8, so it cannot be a masked grey: a result of 100 can only be the
  // threshold, returned as it is.
  job.cs = 100;
  for (int filter : {2, 3}) {
    pixel_filter_state() = filter;
    for (const tree_case& c : cases) {
      image img(c.w, c.h, c.bytes);
      const int expected = c.expected < 0 ? job.cs : c.expected;
      EXPECT_EQ(pixel(&img.pm, c.x, c.y), expected) << c.name;
    }
  }
}

TEST_F(Pixel, TreeFilterReadsTheCurrentThreshold) {
  image img(3, 3, {I, I, P, P, I, P, P, I, I});  // pattern 4
  pixel_filter_state() = 2;
  job.cs = 160;
  EXPECT_EQ(pixel(&img.pm, 1, 1), 160);
  // The threshold is read again at each call, so a change between two reads of the same pixel
  // shows at once.
  job.cs = 90;
  EXPECT_EQ(pixel(&img.pm, 1, 1), 90);
  JOB = nullptr;  // no job: no filter, and the tree filter itself reads cs 0
  EXPECT_EQ(pixel(&img.pm, 1, 1), 0);
  EXPECT_EQ(pixel_filter_by_tree(&img.pm, 1, 1), 0);
  // JOB is still null here, so 200 is the centre's own grey.
  img.bytes[4] = 0xC8;
  img.bytes[0] = P;  // no longer pattern 4
  EXPECT_EQ(pixel(&img.pm, 1, 1), 200);
}

TEST(PixelTree, PatternWithEitherCellsMarksBothPaths) {
  // One pattern: everything paper except the last cell "either", centre paper.
  unsigned char tree[TREE_ARRAY_SIZE] = {};
  const unsigned char pattern[9] = {0, 0, 0, 0, 0, 0, 0, 0, 2};
  // The walk starts at node -1, and from node n a cell leads to 2n+2 for paper or 2n+3 for ink.
  // Eight paper cells go from 0 to 254, and the last cell, being "either", marks both 2*254+2 =
  // 510 and 2*254+3 = 511.
  rec_generate_tree(tree, pattern, 0, -1);
  // Paper path: nodes 0, 2, 6, 14, 30, 62, 126, 254 inner; leaves 510 and 511.
  for (int n : {0, 2, 6, 14, 30, 62, 126, 254}) EXPECT_EQ(tree[n], 1) << n;
  EXPECT_EQ(tree[510], 2);
  EXPECT_EQ(tree[511], 2);
  // Node 1 would be an ink first cell and 509 belongs to another path, so both stay 0.
  EXPECT_EQ(tree[1], 0);
  EXPECT_EQ(tree[509], 0);
}
