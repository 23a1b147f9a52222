#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/families.h"
#include "engine_page.h"

namespace {

using engine_test::picture;
using engine_test::rows_around;
using engine_test::weight_of;

// Line rows relative to the box's top y0 and bottom y1.
// High (2*y0 <= m1 + m2), not low, on the base line.
constexpr rows_around HIGH{0, 4, 0, 5};
// The top between m1 and m2, nearer m2: not high; not low.
constexpr rows_around NOT_HIGH{-4, 2, 0, 5};

// Where the pictures are drawn.
constexpr engine_test::placement AT{10, 10, 60, 60};

// A blocky h, 20 high, whose stem (3 wide) stands `gap` columns right of a
// flag that reaches the left edge on rows 5-6: the stem is columns
// gap..gap+2 on every row, rows 8-10 are ink from the stem to the right
// edge, the right leg is the last 3 columns of rows 8-19; dx = gap + 10.
picture h_with_gap(int gap) {
  const std::string left(gap, '.');
  const std::string flag(gap, '#');
  picture p;
  for (int y = 0; y < 20; y++) {
    if (y == 5 || y == 6) p.push_back(flag + "###" + std::string(7, '.'));
    else if (y >= 8 && y <= 10) p.push_back(left + std::string(10, '#'));
    else if (y > 10) p.push_back(left + "###....###");
    else p.push_back(left + "###" + std::string(7, '.'));
  }
  return p;
}

// The h block's weight falls with the gap g between the left edge and the
// stem on row dy - dy/4 - 1 (14) when the left column crosses the flag once
// in rows 4..10: 99 - 2^g. Every other test of the block passes for these
// shapes (dy 20; dx g + 10; the right third, from column g + 4 or g + 5,
// is blank in rows 0..4; the legs stand apart below row 10). Then the left
// column holds no ink in rows 0..4: x 97/100; the middle column dx/2 meets
// the stem in rows 0..4 from g = 5 on: x 97/100 once more. High, not low,
// no other factor. From g = 7 on the weight is at most 0 and the h is out.
TEST(Ocr0p8HkH, WeightFallsWithTheGapLeftOfTheStem) {
  struct gap_case {
    int gap;
    int weight;  // -1: no h
  };
  const std::vector<gap_case> cases = {
      {3, 88},  // 91 x 97/100
      {4, 80},  // 83 x 97/100
      {5, 62},  // 67 x 97/100 = 64, x 97/100
      {6, 32},  // 35 x 97/100 = 33, x 97/100
      {7, -1},  // 99 - 128
      {8, -1},
  };
  for (const auto& t : cases) {
    const auto r = engine_test::run_drawn(ocr0p8, h_with_gap(t.gap), HIGH, AT);
    EXPECT_EQ(weight_of(r, 'h'), t.weight) << "gap " << t.gap;
  }
}

// A K 8 wide: stem in columns 0-1, the arm from the top right down to the
// junction at rows 4-7, the leg from there to the bottom right.
const picture narrow_k = {
    "##....##",  //  0
    "##...##.",  //  1
    "##..##..",  //  2
    "##.##...",  //  3
    "####....",  //  4
    "###.....",  //  5
    "###.....",  //  6
    "####....",  //  7
    "##.##...",  //  8
    "##..##..",  //  9
    "##..##..",  // 10
    "##..##..",  // 11
    "##...##.",  // 12
    "##...##.",  // 13
    "##....##",  // 14
};

picture taller(picture p) {
  p.push_back(p.back());
  return p;
}

// The same with the stem cut on row 4 left of the junction: no column of
// 0..2 is ink for more than 3*dx/4 rows down from row 1.
picture cut_stem(picture p) {
  p[4] = "..##....";
  return p;
}

// A K up to 8 wide skips the straight arm and leg tests; at most 15 high it
// needs high. Worked through block 7 for the 15-row shape: the stem fills
// columns 0..4 of rows 1..13; column 2 is paper down to row 3 (4 >= dy/4);
// rows 11..14 leave column 2 blank; column 3 is crossed twice; row 0 and
// row 11 twice, row 5 once; the right profile is 3 at row 3, 5 at row 5,
// 2 at row 11; the stem line from (1, 3) to (1, 12) is ink; column 0 is ink
// 14 rows down from row 1 (> 6); the right gap on row 11 is 2 (> dx/8):
// weight 100. The 16-row shape (the last row doubled) passes the same
// tests on its own rows, and needs no high; not high it loses x 96/100.
// The straight arm and leg tests of wider K's would let the 15-row shape
// through without high: that row fails if the narrow path were taken for
// dx = 8 no more. The narrow path also needs a long stem: cut on row 4,
// the columns 0..2 hold ink for 3 rows (0 for column 2) from row 1, not
// more than 6, and the K is out although every other test still passes
// (the stem line slides past the cut, column 2 still ends the notch).
TEST(Ocr0p8HkK, NarrowKNeedsHighUpTo15RowsAndALongStem) {
  struct k_case {
    const char* what;
    picture shape;
    rows_around rows;
    int weight;  // -1: no K
  };
  const std::vector<k_case> cases = {
      {"15 high, high", narrow_k, HIGH, 100},
      {"15 high, not high", narrow_k, NOT_HIGH, -1},
      {"16 high, high", taller(narrow_k), HIGH, 100},
      {"16 high, not high", taller(narrow_k), NOT_HIGH, 96},
      {"15 high, high, stem cut", cut_stem(narrow_k), HIGH, -1},
  };
  for (const auto& t : cases) {
    const auto r = engine_test::run_drawn(ocr0p8, t.shape, t.rows, AT);
    EXPECT_EQ(weight_of(r, 'K'), t.weight) << t.what;
    if (t.weight >= 0) {
      EXPECT_EQ(r.returned, 'K') << t.what;
    }
  }
}

}  // namespace
