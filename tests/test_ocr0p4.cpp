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
using engine_test::list_of;
using engine_test::page_job;
using engine_test::shape_copy;
using entry = std::pair<charcode, int>;
using picture = std::vector<std::string>;

// A glyph sheet of the fixtures with the boxes on its sheet lines.
using sheet = engine_test::letter_sheet;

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
    sheet s(font);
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
  sheet s("liberationserif");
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
  sheet s("dejavusans");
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

}  // namespace
