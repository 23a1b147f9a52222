#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine_page.h"
#include "glyph_sheet.h"
#include "run_support.h"

namespace {

using engine_test::entry;
using engine_test::fixture;
using engine_test::glyph_sheet;
using engine_test::line_rows;
using engine_test::list_of;
using engine_test::page_job;
using engine_test::picture;
using engine_test::rows_around;
using engine_test::shape_copy;
using engine_test::weight_of;

// What each sheet's digit row reads as, with the line rows of that row
// (glyph_sheet::line_of: m3 the bottom of 1, m1 a cap height above it, m2
// an x-height, m4 as far below it as p reaches below x).
struct sheet_font {
  const char* font;
  const char* reads;  // per digit 0..9: the digit, or '_' when not read
};

const std::vector<sheet_font> sheet_fonts = {
    {"dejavusans", "0123456789"},
    {"dejavuserif", "0123456789"},
    {"freeserif", "0123456789"},
    // Its zero carries a dot: one hole round it (the inner-stroke zero needs
    // two) and ink in the middle column (the open zero needs paper there).
    {"liberationmono", "_123456789"},
    {"liberationsans", "0123456789"},
    {"liberationserif", "0123456789"},
};

struct digit_run {
  charcode result;
  box b;
};

digit_run run_glyph(glyph_sheet& sheet, char digit, const line_rows& rows, int dots = 0) {
  box b = sheet.glyph(digit, rows);
  b.dots = dots;
  const charcode r = engine_test::run_on(ocr0n, b);
  return {r, b};
}

// Every clean digit of the six sheets is the best candidate with a weight
// that makes it the box's code (above 95); a 3 always ends the family with
// '3'.
TEST(Ocr0n, ReadsTheDigitRowOfEveryGlyphSheet) {
  for (const sheet_font& f : sheet_fonts) {
    glyph_sheet sheet(f.font);
    ASSERT_TRUE(sheet.complete()) << f.font;
    for (char digit = '0'; digit <= '9'; digit++) {
      const std::string what = std::string(f.font) + " " + digit;
      digit_run run = run_glyph(sheet, digit, sheet.line_of(digit));
      if (f.reads[digit - '0'] == '_') {
        EXPECT_EQ(testac(&run.b, digit), 0) << what;
        continue;
      }
      ASSERT_GT(run.b.cand_count, 0) << what;
      EXPECT_EQ(run.b.cand_code[0], digit) << what;
      EXPECT_GE(run.b.cand_weight[0], 96) << what;
      if (digit == '3') {
        EXPECT_EQ(run.result, '3') << what;
      }
    }
  }
}

// The line flags and the mark count on single DejaVu Sans digits. With the
// sheet's rows each of these is recorded with 100 (no lowering step of its
// rule applies to these bitmaps); a line with taller capitals (m1 14, m2 22)
// leaves the top short of high.
TEST(Ocr0n, LineFlagsAndMarksDecideWeightAndEnd) {
  struct flag_case {
    const char* what;
    char digit;
    int m1, m2, dots;
    std::vector<entry> expected;  // the digit's own candidate
    int result;                   // -1: anything but the digit
  };
  const std::vector<flag_case> cases = {
      // 5 with 100 ends the family at once
      {"5 high", '5', 22, 30, 0, {{'5', 100}}, '5'},
      // not high: 100*98/100, the family goes on
      {"5 not high", '5', 14, 22, 0, {{'5', 98}}, -1},
      {"2 high", '2', 22, 30, 0, {{'2', 100}}, '2'},
      // not high: 100*80/100
      {"2 not high", '2', 14, 22, 0, {{'2', 80}}, -1},
      // a mark above it: 100*98/100
      {"2 with a mark", '2', 22, 30, 1, {{'2', 98}}, -1},
      // nothing in the 3 rule lowers the weight, and it always returns '3'
      {"3 not high", '3', 14, 22, 0, {{'3', 100}}, '3'},
      // an accepted 1 does not end the family; no other rule takes it
      {"1 high", '1', 22, 30, 0, {{'1', 100}}, NOT_RECOGNIZED},
      // exactly one mark above the body: never a 1
      {"1 with a mark", '1', 22, 30, 1, {}, NOT_RECOGNIZED},
  };
  glyph_sheet sheet("dejavusans");
  ASSERT_TRUE(sheet.complete());
  for (const auto& t : cases) {
    digit_run run = run_glyph(sheet, t.digit, {t.m1, t.m2, 52, 61}, t.dots);
    const int weight = testac(&run.b, t.digit);
    const std::vector<entry> own = weight ? std::vector<entry>{{t.digit, weight}} : std::vector<entry>{};
    EXPECT_EQ(own, t.expected) << t.what;
    if (t.result >= 0) {
      EXPECT_EQ(run.result, t.result) << t.what;
    } else {
      EXPECT_NE(run.result, t.digit) << t.what;
    }
    if (t.digit == '1') {
      EXPECT_EQ(list_of(run.b), t.expected) << t.what;
    }
  }
}

// Zeros drawn by hand, each at (5, 10) on a white page. High rows: m1 8,
// m2 12 (2*y0 = 20 <= 20); not high: m1 4, m2 8. m3 is the box's bottom
// row and m4 four rows lower, so no box is low.
TEST(Ocr0n, ZerosDrawnByHand) {
  struct zero_case {
    const char* what;
    picture rows;
    bool high;
    std::vector<entry> expected;  // the whole list, or only its first code when partial
    bool whole_list;
  };
  const picture tiny_ring = {
      ".#.",
      "#.#",
      "#.#",
      ".#.",
  };
  const picture square_left_corner = {
      "####.",
      "#...#",
      "#...#",
      "#...#",
      "#...#",
      ".####",
  };
  const picture barred = {
      ".#####.",
      "#.....#",
      "#.....#",
      "#.....#",
      "#######",
      "#.....#",
      "#.....#",
      "#.....#",
      ".#####.",
  };
  // 6 x 9: the right side in column 5 on rows 1-2 only, in column 4 below:
  // the right column is paper on rows dy/3..dy-1-dy/3 (3..5), the column
  // left of it crossed once there
  const picture right_stepped_in = {
      ".####.", "#....#", "#...#.", "#...#.", "#...#.", "#...#.", "#...#.", "#...#.", ".###..",
  };
  // 7 x 9, two rings whose waist is indented on the left on row 3 and on
  // the right on row 4
  const picture skewed_waist = {
      ".#####.", "#.....#", "#.....#", ".######", "######.", "#.....#", "#.....#", "#.....#", ".#####.",
  };
  const std::vector<zero_case> cases = {
      // one hole, the middle column crossed twice, paper in its middle
      // third, no square corner, the lower right run 1 1 1 2 never
      // shrinking, the left side convex (1 + 1 - 2*0 = 2), paper in all
      // four corners: 100, at most 99
      {"right side stepped in", right_stepped_in, true, {{'0', 99}}, false},
      // the 8 rule: rows 2 and 6 crossed twice; the left waist on row 3,
      // the right one on row 4, each 1 wide; one hole above row 4, one below
      // row 2; the waists 1 row apart, not more than (dy + 5)/10 = 1: no 99;
      // row 1 crossed twice: 100*98/100
      {"8 with its waist one row askew", skewed_waist, true, {{'8', 98}}, false},
      // 3 x 4: only the open zero rule's size condition holds; a clean
      // open zero is recorded with at most 99
      {"tiny ring high", tiny_ring, true, {{'0', 99}}, true},
      // 100*95/100
      {"tiny ring not high", tiny_ring, false, {{'0', 95}}, true},
      // square top left, rounded top right: 100*98/100*98/100 = 96
      {"square corner high", square_left_corner, true, {{'0', 96}}, false},
      // and then *95/100 = 91
      {"square corner not high", square_left_corner, false, {{'0', 91}}, false},
      // two holes, three crossings of the middle column: the zero with an
      // inner stroke, 100; the 8 rule also takes it, 100*98/100 (its row 1
      // is crossed twice)
      {"barred high", barred, true, {{'0', 100}, {'8', 98}}, true},
      // zero 90; the 8 lowered once more, 98*99/100 (its top lies above m2)
      {"barred not high", barred, false, {{'8', 97}, {'0', 90}}, true},
  };
  for (const auto& t : cases) {
    page_job page(40, 40);
    page.draw(5, 10, t.rows);
    const int bottom = 10 + static_cast<int>(t.rows.size()) - 1;
    box b = page.box_around(5, 10, t.rows, t.high ? 8 : 4, t.high ? 12 : 8, bottom, bottom + 4);
    shape_copy shape(b);
    EXPECT_EQ(ocr0n(&b, &shape.p, engine_test::CS), NOT_RECOGNIZED) << t.what;
    if (t.whole_list) {
      EXPECT_EQ(list_of(b), t.expected) << t.what;
    } else {
      EXPECT_EQ(testac(&b, t.expected[0].first), t.expected[0].second) << t.what;
    }
  }
}

// Line rows relative to the box's top y0 and bottom y1.
// High: m1 two rows above the top, m2 two rows below it (2*y0 = m1 + m2);
// not high: m1 10 above, m2 6 below. m3 is the bottom row, m4 four rows
// lower: never low.
constexpr rows_around HIGH{-2, 2, 0, 4};
constexpr rows_around NOT_HIGH{-10, 6, 0, 4};

// A digit drawn at (5, 10) on a white page.
engine_test::family_result run_digit(const picture& rows, rows_around r) {
  return engine_test::run_drawn(ocr0n, rows, r, engine_test::placement{5, 10, 40, 50});
}

// The 1 rule counts the rows from dy*7/16 to dy-2 that are not crossed
// exactly once against dy/8, rejecting when that reaches 0: a one without
// a foot under 8 rows is always out. A footed one (row dy*3/4 crossed
// twice, the middle column ink from the top to the bottom, a full foot
// row, a top row half as wide as the box) skips that count.
// plain_one (3 x 8): the flag stands apart on row 1 (no 98); the stem is
// column 2 from top to bottom, the stem line (2,0)-(2,7) all ink, the stem
// no wider than the paper left of it on row 4, row 0 starting right of row
// 1, the column left of the stem paper on row 0 only, the left run of the
// upper half growing again on row 2: no test lowers the weight, 100.
// Without its last row (3 x 7) dy/8 is 0: out.
// footed_one (5 x 7): rows 0-1 the flag, the stem column 2, row 5 crossed
// twice by the stem and the foot's turned-up right end, row 6 the foot.
// The stem line runs from (3, 0) (dx - R(1) - 1) to (2, 6) (the stem on
// row dy*7/8 - 1 = 5), every pixel ink or with ink on its left; the foot
// reaches 3 left and 3 right of column 2; the flag reaches 3 left of the
// line's top (not below dx*7/16 = 2): 100.
TEST(Ocr0n, OneRuleUnderEightRows) {
  const picture plain_one = {
      ".##", "#.#", "..#", "..#", "..#", "..#", "..#", "..#",
  };
  const picture plain_short(plain_one.begin(), plain_one.end() - 1);
  const picture footed_one = {
      ".###.", "####.", "..#..", "..#..", "..#..", "..#.#", "#####",
  };
  // its foot row (dy - dy/16 - 1 = 6) one pixel shorter at each end: the
  // ink run up to its right end is 3 < dx - 1, and the footed one is
  // rejected at once
  picture short_foot = footed_one;
  short_foot[6] = ".###.";
  struct one_case {
    const char* what;
    picture rows;
    int weight;  // of '1', -1 when not recorded
  };
  const std::vector<one_case> cases = {
      {"plain, 8 rows", plain_one, 100},
      {"plain, 7 rows", plain_short, -1},
      {"footed, 7 rows", footed_one, 100},
      {"footed, foot 3 of 5 wide", short_foot, -1},
  };
  for (const auto& t : cases) EXPECT_EQ(weight_of(run_digit(t.rows, HIGH), '1'), t.weight) << t.what;
}

// A 5 (10 x 18) whose waist runs as one straight stroke from the left
// stroke at (dx/4, dy*3/10) = (2, 5) down to the bowl at (dx-2, dy*2/3) =
// (8, 12), and whose left side at row dy/2 is less than dx/2 in: from 18
// rows and 10 columns on, step 13 sets the weight to 80 before the later
// factors. Worked through the rule: column 5 crosses the top bar, the waist
// and the bottom arc; down column 6 the top bar is rows 0-1 and the gap
// below it reaches row 8 (ym 5); row 5 holds the left stroke 0-2 and paper
// to the right (xg 6); row 12 holds the bowl's right side 6-9 and paper to
// the left edge (xr 0); the line from (6, 4) to the right edge and column 0
// from row 7 to 12 are paper; no hole; the left edge is straight over the
// top rows. With the top bar's last two columns cut away, column 8 is paper
// down past dy/8: x 90/100.
TEST(Ocr0n, FiveWithAStraightWaistIsLowered) {
  const picture five = {
      "##########", "##########", "##........", "##........", "##........", "###.......",
      "####......", ".####.....", "..####....", "...####...", "....####..", ".....####.",
      "......####", ".......###", ".......###", "......###.", "##...####.", ".######...",
  };
  picture short_bar = five;
  short_bar[0] = short_bar[1] = "########..";
  struct five_case {
    const char* what;
    picture rows;
    bool high;
    int weight;
  };
  const std::vector<five_case> cases = {
      {"high", five, true, 80},
      {"not high", five, false, 78},               // 80 x 98/100
      {"short top bar", short_bar, true, 72},      // 80 x 90/100
      {"short top bar, not high", short_bar, false, 70},  // 72 x 98/100
  };
  for (const auto& t : cases) {
    const auto r = run_digit(t.rows, t.high ? HIGH : NOT_HIGH);
    EXPECT_EQ(weight_of(r, '5'), t.weight) << t.what;
    EXPECT_NE(r.returned, '5') << t.what;
  }
}

// The 7 rule runs only for a box taller than m3 - m2. seven (6 x 9): the
// middle column inked from the top; row 6 crossed once; the bar rows 0-1
// are 6 long, and row 2 starts 4 in (the scan stops there); the stem at
// row 4 is 2 wide; from row 2 down every row crosses one stroke and the
// right paper run grows 0 1 1 2 2 3 3 (r ends at 2 = dx/3); down the right
// column the ink ends at row 2, and row 3 has 1 paper pixel left of it;
// the left gap at row 4 (3) is no more than the right gap (1) + 2: weight
// 98; row 2 starts 4 in, not less than dx/2: no factor; not high: x 95/100.
TEST(Ocr0n, SevenRuleNeedsABoxTallerThanTheSmallLetters) {
  const picture seven = {
      "######", "######", "....##", "...##.", "...##.", "..##..", "..##..", ".##...", ".##...",
  };
  struct seven_case {
    const char* what;
    int m2;      // from y0; m3 is the bottom row
    int weight;  // of '7', -1 when not recorded
  };
  const std::vector<seven_case> cases = {
      {"dy 9, m3 - m2 8", 0, 93},  // 98 x 95/100
      {"dy 9, m3 - m2 9", -1, -1},
  };
  for (const auto& t : cases) {
    const rows_around line{-6, t.m2, 0, 4};
    EXPECT_EQ(weight_of(run_digit(seven, line), '7'), t.weight) << t.what;
  }
}

// A 9 (6 x 10): a bowl in rows 0-4, the right side down to row 7 and a
// tail to the bottom. Worked through the 9 rule: column 3 crosses the bowl
// twice above the bottom quarter; row 5 has ink right of the middle, row 2
// crosses twice; under the bowl the paper reaches 5 in (row 5), the line
// from (3, 5) to the bottom right corner crosses only the tail; the bowl is
// the one hole down to row 6, and nothing is closed below row 4; the right
// side stands straight: 100. When the two bottom rows leave more than dx/3
// = 2 paper on the left (tail from column 3): 98; not high, x 90/100.
TEST(Ocr0n, NineWithATailClearOfTheLeftThird) {
  const picture nine = {
      ".####.", "#....#", "#....#", "#....#", ".#####", ".....#", ".....#", ".....#", "....#.", "..##..",
  };
  picture short_tail = nine;
  short_tail[9] = "...##.";
  struct nine_case {
    const char* what;
    picture rows;
    bool high;
    int weight;
  };
  const std::vector<nine_case> cases = {
      {"tail to column 2", nine, true, 100},
      {"tail from column 3", short_tail, true, 98},
      {"tail from column 3, not high", short_tail, false, 88},
  };
  for (const auto& t : cases)
    EXPECT_EQ(weight_of(run_digit(t.rows, t.high ? HIGH : NOT_HIGH), '9'), t.weight) << t.what;
}

// With -n only the punctuation rules, the accent search and the digit
// family run: the digits of a line and of a glyph sheet's digit row come
// out, and no letter does.
TEST(Ocr0n, OnlyNumbersReadsDigitsEndToEnd) {
  struct page_case {
    const char* page;
    int line;              // output line to look at
    const char* expected;  // that line without blanks ends with this
    bool whole;            // ... or is exactly this
  };
  const std::vector<page_case> cases = {
      // the truth's line ends with the word "1234567890."
      {"line.pbm", 0, "1234567890.", false},
      // the sheet's first row of glyphs is 0 to 9
      {"glyphs-dejavusans.pbm", 0, "0123456789", true},
  };
  for (const auto& t : cases) {
    const test_support::run_result r = test_support::run_program({TARVIK_BINARY, "-n", "1", fixture(t.page)});
    ASSERT_EQ(r.status, 0) << t.page << r.err;
    std::vector<std::string> lines;
    std::istringstream out(r.out);
    for (std::string l; std::getline(out, l);) lines.push_back(l);
    ASSERT_GT(lines.size(), static_cast<std::size_t>(t.line)) << t.page;
    std::string text = lines[t.line];
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    const std::string want = t.expected;
    ASSERT_GE(text.size(), want.size()) << t.page << ": " << text;
    EXPECT_EQ(t.whole ? text : text.substr(text.size() - want.size()), want) << t.page << ": " << text;
    EXPECT_EQ(std::count_if(r.out.begin(), r.out.end(), [](unsigned char c) { return std::isalpha(c); }), 0)
        << t.page << ": " << r.out;
  }
}

}  // namespace
