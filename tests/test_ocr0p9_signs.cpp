#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/families.h"
#include "engine_page.h"

namespace {

using engine_test::entry;
using engine_test::picture;
using engine_test::rows_around;

// Line rows relative to the box's top y0 and bottom y1.
// The top at m1, the bottom on the base line: high, not low.
constexpr rows_around TALL{0, 3, 0, 4};
// The top well below m1 and m2, the bottom above the base line: neither
// high nor low.
constexpr rows_around SMALL{-10, -2, 1, 6};

struct sign_case {
  const char* what;
  picture shape;
  rows_around rows;
  charcode returned;
  std::vector<entry> candidates;
};

// Draws the shape at (10, 20), and the picture below (outside the box)
// below_y rows lower, and runs the family on the box around the shape.
engine_test::family_result run_sign(const picture& shape, rows_around rows, const picture& below = {},
                                    int below_y = 0) {
  constexpr engine_test::placement at{10, 20, 60, 70};
  engine_test::drawn_box d(shape, rows, at);
  d.page.job.mX = 20;
  d.page.draw(at.x, at.y + below_y, below);
  return engine_test::run_family(ocr0p9, d.b);
}

void check(const sign_case& t) {
  const auto r = run_sign(t.shape, t.rows);
  EXPECT_EQ(r.returned, t.returned) << t.what;
  EXPECT_EQ(r.candidates, t.candidates) << t.what;
}

// The weight recorded for code, or -1 when it is not among the candidates.
int sign_weight(const picture& shape, rows_around rows, charcode code, const picture& below = {},
                int below_y = 0) {
  return engine_test::weight_of(run_sign(shape, rows, below, below_y), code);
}

// At signs 12 x 12: an outer ring open at the lower right round an a whose
// left side is column xc = dx*6/16 = 4, rows 3-8, and whose right side
// (column 8) runs into the ring's right side on row dy/2 = 6. Row 6 is
// crossed three times (ring, a's left side, a's right side with the ring),
// twice left of column 4 and twice from it on: weight 97. Column 4 is
// crossed three times (ring top, a's left side, ring bottom), twice down to
// row 6 and twice from there: it is not 4, so column 5 decides. In
// at_four_on_5 column 5 crosses the ring top, the a's top and bottom bars
// and the ring bottom: 4, no more factor. In at_three_on_5 the ring bottom
// has a gap at column 5: 3, x 97/100.
// Both have one hole (the a's inside) in the box and in the inner
// rectangle.
const picture at_four_on_5 = {
    "...######...",  //
    ".##......##.",  //
    "#..........#",  //
    "#...#####..#",  //
    "#...#...#..#",  //
    "#...#...#..#",  //
    "#...#...####",  //
    "#...#...#..#",  //
    "#...#####..#",  //
    "#.........#.",  //
    ".##.........",  //
    "...######...",  //
};
picture at_three_on_5() {
  picture p = at_four_on_5;
  p[11][5] = '.';
  return p;
}

// Ampersand 12 x 11 with an open top right and two ink pixels inside the
// lower loop on row dy - dy/4 - 1 = 8, which is then crossed four times:
// more than 3 in a box no more than 15 high sets the weight to 95 (x 98/100
// when not high). The loop stays one hole; every other test of the rule
// reads as for the plain ampersand.
const picture ampersand_dotted = {
    "...####.....",  //
    "..##..##....",  //
    "..##..##....",  //
    "...####.....",  //
    "..##.##.....",  //
    ".##...##..##",  //
    "##.....####.",  //
    "##......##..",  //
    "##.#.#.####.",  //
    ".##...##..##",  //
    "..#####....#",  //
};

TEST(Ocr0p9Signs, WeightsOfAtAndAmpersand) {
  const std::vector<sign_case> cases = {
      {"at, row 6 crossed 3 times", at_four_on_5, SMALL, NOT_RECOGNIZED, {{0x40, 97}}},
      // 97 x 97/100
      {"at, columns 4 and 5 crossed 3 times", at_three_on_5(), SMALL, NOT_RECOGNIZED, {{0x40, 94}}},
      {"ampersand, four strokes low", ampersand_dotted, TALL, '&', {{'&', 95}}},
      // 95 x 98/100
      {"ampersand, four strokes low, not high", ampersand_dotted, SMALL, '&', {{'&', 93}}},
  };
  for (const auto& t : cases) check(t);
}

// The exclamation mark (a bar 2 wide, a gap of two rows, a dot; 2 x 14)
// records 99 when high and 95 when not. High is also a box that sits below
// the base line by less than half the descender depth when lifted by
// y1 - m3: with m1 + m2 = 38 and y0 = 20 (2*y0 = 40) the plain test fails;
// two rows below the base line (m3 = y1 - 2, m4 = y1 + 6, not low) the
// lifted top 18 passes it (36 <= 38).
TEST(Ocr0p9Signs, ExclamationMarkTakesTheLiftedHigh) {
  const picture exclamation = {
      "##", "##", "##", "##", "##", "##", "##", "##", "##", "##", "..", "..", "##", "##",
  };
  const std::vector<sign_case> cases = {
      {"on the base line", exclamation, {-4, 2, 0, 6}, NOT_RECOGNIZED, {{'!', 95}}},
      {"two rows below the base line", exclamation, {-4, 2, -2, 6}, NOT_RECOGNIZED, {{'!', 99}}},
  };
  for (const auto& t : cases) check(t);
}

// A bar 3 wide (10 rows) whose dot is a box of its own two rows below it:
// in a box more than 2 wide the dot is looked for between the box and m4
// (here 4 rows under the dot) only in the inner columns x0+1..x1-1. A dot
// as wide as the bar is found, the blank rows between lie in the lower
// half: '!' 99. A dot under the bar's left column alone is not: the box
// then has no blank row, and no '!'.
TEST(Ocr0p9Signs, ExclamationMarkLooksForItsDotInTheInnerColumns) {
  const picture bar(10, "###");
  struct dot_case {
    const char* what;
    picture dot;
    int weight;  // of '!', -1 when not recorded
  };
  const std::vector<dot_case> cases = {
      {"dot under the whole bar", {"###", "###"}, 99},
      {"dot under the left column", {"#..", "#.."}, -1},
  };
  for (const auto& t : cases) EXPECT_EQ(sign_weight(bar, {0, 3, 4, 8}, '!', t.dot, 12), t.weight) << t.what;
}

// The open ampersand 16 high (12 wide): the upper loop rows 0-5 (hole in
// rows 1-4), the lower loop rows 6-15 (hole in rows 6-14), the arm at the
// right of rows 7-8 and the tail down the right edge in rows 14-15. The
// top right is clear, the middle column inked at the top, a = 2, b = 0,
// the waist 3 in; two holes, both left of column 9; column 11 crossed
// twice below row 4; row 11 crossed twice: 99. With two ink pixels inside
// the lower loop row 11 crosses four strokes, and above 15 rows that rules
// the ampersand out instead of setting 95.
TEST(Ocr0p9Signs, AmpersandWithFourStrokesLowAbove15Rows) {
  const picture ampersand_tall = {
      "...####.....", "..##..##....", "..##..##....", "..##..##....",
      "..##..##....", "...####.....", "..##.##.....", ".##...##..##",
      "##.....####.", "##......##..", "##......##..", "##......##..",
      "##.....####.", "##.....####.", ".##...##..##", "..#####....#",
  };
  picture dotted = ampersand_tall;
  dotted[11] = "##.#.#..##..";
  struct tall_case {
    const char* what;
    picture shape;
    int weight;  // of '&', -1 when not recorded
  };
  const std::vector<tall_case> cases = {
      {"two strokes on row 11", ampersand_tall, 99},
      {"four strokes on row 11", dotted, -1},
  };
  for (const auto& t : cases) EXPECT_EQ(sign_weight(t.shape, TALL, '&'), t.weight) << t.what;
}

}  // namespace
