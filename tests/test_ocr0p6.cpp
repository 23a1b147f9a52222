#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine_page.h"
#include "glyph_sheet.h"

namespace {

using engine_test::CS;
using engine_test::page_job;
using engine_test::run_on;
using picture = std::vector<std::string>;

// A glyph sheet of the fixtures with the boxes on its sheet lines.
using sheet = engine_test::letter_sheet;

const auto& FONTS = engine_test::SHEET_FONTS;

// Every letter of the family reads as itself in every font, strongly enough
// to become the box's code (above 95). What the family returns follows its
// blocks: E and w/W end it only when sure (above 99), A always; an a stays
// the result when the last block rejects; c and C are the last block's.
TEST(Ocr0p6, ReadsItsLettersInTheFonts) {
  for (const char* font : FONTS) {
    sheet s(font);
    ASSERT_TRUE(s.loaded) << font;
    for (char letter : std::string("EwWAacC")) {
      box b = s.glyph(letter);
      const charcode r = run_on(ocr0p6, b);
      const charcode code = static_cast<unsigned char>(letter);
      ASSERT_GT(b.cand_count, 0) << font << " " << letter;
      EXPECT_EQ(b.cand_code[0], code) << font << " " << letter;
      const int weight = b.cand_weight[0];
      EXPECT_GT(weight, 95) << font << " " << letter;
      if (letter == 'E' || letter == 'w' || letter == 'W') {
        if (weight > 99) {
          EXPECT_EQ(r, code) << font << " " << letter;
        }
      } else {
        EXPECT_EQ(r, code) << font << " " << letter;
      }
      if (letter == 'A') {
        EXPECT_EQ(weight, 100) << font;
      }
    }
  }
}

// Line rows for a 7-row shape drawn with its top at row 20 (bottom row 26),
// giving each pair of the flags high and low.
struct flag_rows {
  int high, low;
  int m1, m2, m3, m4;
};
const flag_rows FLAGS[] = {
    {1, 0, 20, 22, 26, 30},  // 40 <= 42; 52 < 56
    {0, 0, 14, 24, 26, 30},  // 40 > 38 and not lifted (y1 = m3); 52 < 56
    {0, 1, 14, 24, 22, 28},  // 40 > 38; 52 >= 50
    {1, 1, 20, 22, 22, 28},  // 40 <= 42; 52 >= 50
};

// A 5 x 7 E worked through the E block by hand: the bars and the walks all
// pass (the walk below the top bar meets the stem at column 0, and one
// column right of the stem it goes down to the middle bar on row 3), no
// hole, a straight stem. The weight is 100, less 98/100 when it does not
// reach the capitals' half and 98/100 when it reaches down: 98, 96. Only a
// sure E ends the family; the c block rejects it (its first run on the
// middle row is wider than half the box), so a weaker E returns nothing.
TEST(Ocr0p6, DrawnEByLineFlags) {
  const picture e = {
      "#####",  //
      "#....",  //
      "#....",  //
      "####.",  //
      "#....",  //
      "#....",  //
      "#####",  //
  };
  const int expected[2][2] = {{98, 96}, {100, 98}};  // [high][low]
  for (const auto& f : FLAGS) {
    page_job page(40, 40);
    page.draw(10, 20, e);
    box b = page.box_around(10, 20, e, f.m1, f.m2, f.m3, f.m4);
    const charcode r = run_on(ocr0p6, b);
    const int weight = expected[f.high][f.low];
    ASSERT_EQ(b.cand_count, 1) << f.high << f.low;
    EXPECT_EQ(b.cand_code[0], 'E') << f.high << f.low;
    EXPECT_EQ(b.cand_weight[0], weight) << f.high << f.low;
    EXPECT_EQ(r, weight > 99 ? 'E' : NOT_RECOGNIZED) << f.high << f.low;
  }
}

// A square 5 x 7 C, its upper arm ending in a downward pixel at the right,
// worked through the c block by hand: the opening starts on row 2, its
// edges and the slanted line to the upper arm pass, there is no inner
// corner, and the right column holds ink, so the three full sides do not
// make it a bracket. As a capital it has no inner corner in its top
// quarter (rows 1..0: none searched) and starts from 98; a small c keeps
// 100 (the arm test for small letters finds no second arm); reaching down
// costs 96/100: 96 and 94. Every other block rejects it.
TEST(Ocr0p6, DrawnSquareCByLineFlags) {
  const picture c = {
      "#####",  //
      "#...#",  //
      "#....",  //
      "#....",  //
      "#....",  //
      "#....",  //
      "#####",  //
  };
  struct expect {
    charcode code;
    int weight;
  };
  const expect expected[2][2] = {{{'c', 100}, {'c', 96}}, {{'C', 98}, {'C', 94}}};  // [high][low]
  for (const auto& f : FLAGS) {
    page_job page(40, 40);
    page.draw(10, 20, c);
    box b = page.box_around(10, 20, c, f.m1, f.m2, f.m3, f.m4);
    const charcode r = run_on(ocr0p6, b);
    const expect& x = expected[f.high][f.low];
    ASSERT_EQ(b.cand_count, 1) << f.high << f.low;
    EXPECT_EQ(b.cand_code[0], x.code) << f.high << f.low;
    EXPECT_EQ(b.cand_weight[0], x.weight) << f.high << f.low;
    EXPECT_EQ(r, x.code) << f.high << f.low;
  }
}

// The same square without the pixel at the right is a bracket: the left
// column and the top and bottom rows are all ink and the right column holds
// none, which the c block rejects; E lacks its middle bar, the w blocks two
// strokes on the top rows, A paper under its middle, both a blocks ink on
// the right. Nothing is recorded.
TEST(Ocr0p6, BracketIsNoC) {
  const picture bracket = {
      "#####",  //
      "#....",  //
      "#....",  //
      "#....",  //
      "#....",  //
      "#....",  //
      "#####",  //
  };
  for (const auto& f : FLAGS) {
    page_job page(40, 40);
    page.draw(10, 20, bracket);
    box b = page.box_around(10, 20, bracket, f.m1, f.m2, f.m3, f.m4);
    EXPECT_EQ(run_on(ocr0p6, b), NOT_RECOGNIZED) << f.high << f.low;
    EXPECT_EQ(b.cand_count, 0) << f.high << f.low;
  }
}

// The sheet E lowered by the line flags: the E block's tests read only the
// shape, so the weight of a small E that reaches down is the capital's
// times 98/100 twice, and it no longer ends the family.
TEST(Ocr0p6, SheetEOffItsCapitalRows) {
  for (const char* font : FONTS) {
    sheet s(font);
    ASSERT_TRUE(s.loaded) << font;
    box capital = s.glyph('E');
    run_on(ocr0p6, capital);
    const int full = testac(&capital, 'E');
    ASSERT_GT(full, 0) << font;

    // Rows that put the small-letter top just above the E (high 0: m1 + m2
    // < 2 y0) and the base line four rows above its bottom (low 1).
    box b = s.glyph('E');
    b.m2 = b.y0 - 1;
    b.m1 = b.m2 - 12;
    b.m3 = b.y1 - 4;
    b.m4 = b.y1 + 2;
    const charcode r = run_on(ocr0p6, b);
    EXPECT_EQ(testac(&b, 'E'), full * 98 / 100 * 98 / 100) << font;
    EXPECT_NE(r, 'E') << font;
  }
}

}  // namespace
