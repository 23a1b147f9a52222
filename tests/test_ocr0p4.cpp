#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine_page.h"
#include "glyph_sheet.h"

namespace {

using engine_test::CS;
using engine_test::entry;
using engine_test::glyph_sheet;
using engine_test::list_of;
using engine_test::page_job;
using engine_test::picture;
using engine_test::shape_copy;

const auto& FONTS = engine_test::SHEET_FONTS;

// Letters that end the family when sure: the family returns the letter
// exactly when its weight is above 99, else goes on and returns nothing of
// its own. G is the last block and always becomes the result; g becomes the
// result too but is recorded at 98 per cent, so at most 98.
struct letter_case {
  const char* font;  // nullptr: every font
  char glyph;
  int min_weight;
};

TEST(Ocr0p4, ReadsItsLettersInTheFonts) {
  const std::vector<letter_case> cases = {
      {nullptr, 'T', 100}, {nullptr, 's', 100}, {nullptr, 'S', 100}, {nullptr, 'G', 95},
      // the serif t of these fonts reaches only a little above the small
      // letters (high 0): weight x 98/100
      {"dejavusans", 't', 100}, {"dejavuserif", 't', 100}, {"freeserif", 't', 100},
      {"liberationmono", 't', 100}, {"liberationsans", 't', 100}, {"liberationserif", 't', 96},
      // the two-storey and the closed g
      {"freeserif", 'g', 94}, {"liberationmono", 'g', 94}, {"liberationsans", 'g', 94},
      {"liberationserif", 'g', 94},
  };
  for (const char* font : FONTS) {
    glyph_sheet s(font);
    ASSERT_TRUE(s.loaded) << font;
    for (const auto& t : cases) {
      if (t.font && std::string(t.font) != font) continue;
      box b = s.glyph(t.glyph);
      shape_copy shape(b);
      const charcode r = ocr0p4(&b, &shape.p, CS);
      const charcode letter = static_cast<unsigned char>(t.glyph);
      ASSERT_GT(b.cand_count, 0) << font << " " << t.glyph;
      EXPECT_EQ(b.cand_code[0], letter) << font << " " << t.glyph;
      const int weight = b.cand_weight[0];
      EXPECT_GE(weight, t.min_weight) << font << " " << t.glyph;
      if (t.glyph == 'g') {
        EXPECT_LE(weight, 98) << font;
        EXPECT_EQ(r, 'g') << font;
      } else if (t.glyph == 'G') {
        EXPECT_EQ(r, 'G') << font;
      } else {
        EXPECT_EQ(r, weight > 99 ? letter : NOT_RECOGNIZED) << font << " " << t.glyph;
      }
    }
  }
}

// Drawn T shapes, worked through the rules: an 11 x 12 T (bar of two rows,
// stem in columns 4..6) on a line where it reaches the capitals' half.
TEST(Ocr0p4, DrawnCapitalT) {
  const picture tee = {"###########", "###########", "....###....", "....###....", "....###....",
                       "....###....", "....###....", "....###....", "....###....", "....###....",
                       "....###....", "....###...."};
  const picture short_tee = {"#####", "..#..", "..#..", "..#..", "..#.."};
  struct drawn_case {
    const char* what;
    const picture& rows;
    int m1, m2, m3, m4;
    charcode result;
    std::vector<entry> candidates;
  };
  const std::vector<drawn_case> cases = {
      // every test passes; the stem (3) is narrower than its left margin (4)
      {"tee", tee, 10, 14, 21, 24, 'T', {{'T', 100}}},
      // bottom below the middle of base and descender line (low): T 95 and
      // on; no t for a low shape, s finds one crossing down the middle, g is
      // not tried (4*y0 < 3*m1 + m2), G finds no opening on the right
      {"low tee", tee, 10, 12, 15, 24, NOT_RECOGNIZED, {{'T', 95}}},
      // 5 rows: the top sixth has no row; t finds no row above its bar
      // where the right margin is wider than at the bar
      {"short tee", short_tee, 10, 12, 14, 17, NOT_RECOGNIZED, {}},
  };
  for (const auto& t : cases) {
    page_job page(30, 40);
    page.draw(5, 10, t.rows);
    box b = page.box_around(5, 10, t.rows, t.m1, t.m2, t.m3, t.m4);
    shape_copy shape(b);
    EXPECT_EQ(ocr0p4(&b, &shape.p, CS), t.result) << t.what;
    EXPECT_EQ(list_of(b), t.candidates) << t.what;
  }
}

// Shapes the guards keep from a block: t with a mark above or sitting low,
// g whose top lies above a quarter of the way from m1 to m2.
TEST(Ocr0p4, GuardsKeepShapesFromBlocks) {
  glyph_sheet s("liberationserif");
  ASSERT_TRUE(s.loaded);
  {
    box b = s.glyph('t');
    b.dots = 1;
    shape_copy shape(b);
    ocr0p4(&b, &shape.p, CS);
    EXPECT_EQ(testac(&b, 't'), 0);
  }
  {
    box b = s.glyph('t');
    b.m4 = b.y1 + 2;
    b.m3 = b.y1 - 4;  // 2*y1 >= m3 + m4
    shape_copy shape(b);
    ocr0p4(&b, &shape.p, CS);
    EXPECT_EQ(testac(&b, 't'), 0);
  }
  {
    box b = s.glyph('g');
    b.m1 = b.y0 + 2;
    b.m2 = b.y0 + 2;  // 4*y0 < 3*m1 + m2
    shape_copy shape(b);
    EXPECT_NE(ocr0p4(&b, &shape.p, CS), 'g');
    EXPECT_EQ(testac(&b, 'g'), 0);
  }
}

// G below the capitals' half (high 0) and low (low 1): two factors 90/100.
TEST(Ocr0p4, LowSmallGLosesNineteenPercent) {
  glyph_sheet s("dejavusans");
  ASSERT_TRUE(s.loaded);
  box upright = s.glyph('G');
  shape_copy upright_shape(upright);
  ocr0p4(&upright, &upright_shape.p, CS);
  const int weight = testac(&upright, 'G');
  ASSERT_GT(weight, 0);

  box low = s.glyph('G');
  low.m1 = low.y0 - 20;
  low.m2 = low.y0 - 10;  // 2*y0 > m1 + m2
  low.m3 = low.y1 - 10;
  low.m4 = low.y1;       // 2*y1 >= m3 + m4
  shape_copy low_shape(low);
  EXPECT_EQ(ocr0p4(&low, &low_shape.p, CS), 'G');
  EXPECT_EQ(testac(&low, 'G'), weight * 90 / 100 * 90 / 100);
}

// The t of the sans sheet passes every t rule without a factor; its line
// rows, given relative to its top Y and bottom B (base line on B, low 0),
// decide the rest. It loses 2 per cent for not reaching the capitals' half,
// 2 more when its top is not above the point a quarter of the way from m2
// to m1, and 2 more when it is not above m2 either; a t no taller than the
// small letters (m2 at its top) starts at 96.
TEST(Ocr0p4, TWeightsFromTheLineRows) {
  struct t_case {
    const char* what;
    int m1, m2;  // relative to the top row
    int weight;
  };
  const std::vector<t_case> cases = {
      {"reaching the capitals' half", -10, 10, 100},
      {"below the half, above the quarter point", -12, 8, 98},     // 0 > -4; 0 < 8 - 20/4
      {"one row above the quarter point", -11, 5, 98},             // 0 < 5 - 16/4
      {"on the quarter point", -12, 4, 96},                        // 0 = 4 - 16/4
      {"one row above the small-letter top", -9, 1, 96},           // 0 >= 1 - 10/4
      {"on the small-letter top", -8, 0, 90},                      // 96 x 98/100 x 98/100 x 98/100
  };
  glyph_sheet s("dejavusans");
  ASSERT_TRUE(s.loaded);
  for (const auto& t : cases) {
    box b = s.glyph('t');
    b.m1 = b.y0 + t.m1;
    b.m2 = b.y0 + t.m2;
    b.m3 = b.y1;
    b.m4 = b.y1 + 8;
    const charcode r = engine_test::run_on(ocr0p4, b);
    EXPECT_EQ(testac(&b, 't'), t.weight) << t.what;
    EXPECT_EQ(r == 't', t.weight > 99) << t.what;
  }
}

// s and S of the sans sheet pass their rules without a factor: 100, and the
// family returns them. Reaching below the middle of the descender zone
// (low) sets 98, and the family goes on.
TEST(Ocr0p4, SWeightsFromTheLineRows) {
  struct s_case {
    char glyph;
    bool low;
    int weight;
  };
  const std::vector<s_case> cases = {{'s', false, 100}, {'s', true, 98}, {'S', false, 100}, {'S', true, 98}};
  glyph_sheet s("dejavusans");
  ASSERT_TRUE(s.loaded);
  for (const auto& t : cases) {
    box b = s.glyph(t.glyph);
    if (t.low) {
      b.m3 = b.y1 - 4;
      b.m4 = b.y1 + 2;  // 2 y1 >= m3 + m4
    }
    const charcode r = engine_test::run_on(ocr0p4, b);
    const charcode letter = static_cast<unsigned char>(t.glyph);
    EXPECT_EQ(testac(&b, letter), t.weight) << t.glyph << t.low;
    EXPECT_EQ(r == letter, t.weight > 99) << t.glyph << t.low;
  }
}

// Drawn g shapes, 10 rows (20..29): a bowl over rows 0..4 with its one hole,
// a stem down the right, a tail closing at the bottom left. The closed g
// passes at 100 and is recorded at 98 per cent (98). A right column crossed
// twice below the middle sets 98 (recorded 96), and 94 when that column
// has no ink above the middle (recorded 92). Not reaching down (low 0)
// costs 96/100, reaching up (high) 96/100 too. A top above the point a
// quarter of the way from m1 to m2 keeps the shape from the g block.
TEST(Ocr0p4, GWeights) {
  const picture closed = {".#####.", "#.....#", "#.....#", "#.....#", ".######",
                          "......#", "......#", "#.....#", "#.....#", ".#####."};
  const picture tail_twice = {".#####.", "#.....#", "#.....#", "#.....#", ".######",
                              "......#", ".......", "#.....#", "#.....#", ".#####."};
  const picture hook = {".#####..", "#.....#.", "#.....#.", "#.....#.", ".######.",
                        "......##", "......#.", "#.....##", "#.....#.", ".#####.."};
  struct g_case {
    const char* what;
    const picture& shape;
    int m1, m2, m3, m4;
    int weight;
  };
  const std::vector<g_case> cases = {
      // low 1 (58 >= 57), high 0 (40 > 32), tested (80 >= 3 x 12 + 20)
      {"closed", closed, 12, 20, 25, 32, 98},
      {"tail reaching the right column twice", tail_twice, 12, 20, 25, 32, 96},
      {"right column only below the middle", hook, 12, 20, 25, 32, 92},
      {"right column only below the middle, not low", hook, 12, 20, 27, 33, 88},  // 94 x 96/100 x 98/100
      {"closed, high", closed, 16, 24, 25, 32, 94},                                // 96 x 98/100
      {"top on the quarter point", closed, 18, 26, 25, 32, 94},                    // 80 >= 80, high
      {"top above the quarter point", closed, 18, 27, 25, 32, 0},                  // 80 < 81
  };
  for (const auto& t : cases) {
    page_job page(40, 50);
    page.draw(10, 20, t.shape);
    box b = page.box_around(10, 20, t.shape, t.m1, t.m2, t.m3, t.m4);
    engine_test::run_on(ocr0p4, b);
    EXPECT_EQ(testac(&b, 'g'), t.weight) << t.what;
  }
}

struct drawn_letter {
  const char* what;
  picture shape;
  int line[4];  // m1..m4
  charcode letter;
  int weight;
};

// A drawn T, 8 x 12 (rows 20..31): a bar over rows 0-1, the stem in
// columns 3-4 and a foot on the bottom row. Worked through the T block: the
// bar is ink from a quarter to seven eighths across; ink on the middle row
// and in the top left; none in columns 0-1 of rows 6-10 nor in columns 5-7
// of rows 6-8; the bar 8 wide, the stem 2 wide from column 2 on (3 on the
// foot row); from the middle on row 3 the stem is at column 4 and ends
// before column 5; one stroke on rows 11 and 8; not low. The foot from column 1 leaves
// L(11) = 1 <= 8/8: x 99/100, so the T is only recorded; from column 2 it
// is T 100, which ends the family. The stem (2) is narrower than the paper
// left of it on row 6 (3), so no 95.
const picture tee_foot_at_1 = {"########", "########", "...##...", "...##...", "...##...", "...##...",
                               "...##...", "...##...", "...##...", "...##...", "...##...", ".####..."};
const picture tee_foot_at_2 = {"########", "########", "...##...", "...##...", "...##...", "...##...",
                               "...##...", "...##...", "...##...", "...##...", "...##...", "..###..."};

// The narrowest T the family tries, 3 x 8 (rows 20..27): the bar on row 0,
// the stem in column 1. Every test of the block holds (the quarter and
// eighth columns are column 0, the bar 3 wide, the stem 1), and the stem is
// as wide as the paper left of it on row 4: x 95/100.
const picture narrow_tee = {"###", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#."};

// A drawn S, 7 x 10 (rows 20..29): three strokes down the middle column,
// the middle one on row 4. It passes the s rules at 100; reaching the
// capitals' half it is S, which wants ink right below the top stroke on the
// right (the top terminal): without it x 90/100.
TEST(Ocr0p4, DrawnSAndTWeights) {
  const picture ess = {".#####.", "#.....#", "#......", "#......", ".#####.",
                       "......#", "......#", "......#", "#.....#", ".#####."};
  picture no_terminal = ess;
  no_terminal[1] = "#......";
  const std::vector<drawn_letter> cases = {
      {"small", ess, {14, 20, 29, 35}, 's', 100},
      {"capital", ess, {16, 24, 29, 35}, 'S', 100},
      {"capital without its top terminal", no_terminal, {16, 24, 29, 35}, 'S', 90},
      {"T with a foot from the left edge's next column", tee_foot_at_1, {14, 20, 31, 35}, 'T', 99},
      {"T with a foot from column 2", tee_foot_at_2, {14, 20, 31, 35}, 'T', 100},
      {"T three pixels wide", narrow_tee, {14, 20, 27, 31}, 'T', 95},
  };
  for (const auto& t : cases) {
    page_job page(40, 50);
    page.draw(10, 20, t.shape);
    box b = page.box_around(10, 20, t.shape, t.line[0], t.line[1], t.line[2], t.line[3]);
    const charcode r = engine_test::run_on(ocr0p4, b);
    EXPECT_EQ(testac(&b, t.letter), t.weight) << t.what;
    EXPECT_EQ(r == t.letter, t.weight > 99) << t.what;
  }
}

}  // namespace
