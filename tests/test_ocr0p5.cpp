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

bool family_letter(charcode c) {
  return c == 'x' || c == 'X' || c == 'y' || c == 'Y' || c == 'z' || c == 'Z';
}

// Every letter of the family reads as itself in every font, strongly enough
// to become the box's code (above 95); no block ends the family, so the
// result is the letter of the last block that recorded one, here the
// letter itself. The case follows the line flags: x, y, z stay below the
// capitals' half (y with its descender), X, Y, Z reach it.
TEST(Ocr0p5, ReadsItsLettersInTheFonts) {
  for (const char* font : FONTS) {
    sheet s(font);
    ASSERT_TRUE(s.loaded) << font;
    for (char letter : std::string("xXyYzZ")) {
      box b = s.glyph(letter);
      const charcode r = run_on(ocr0p5, b);
      ASSERT_GT(b.cand_count, 0) << font << " " << letter;
      EXPECT_EQ(b.cand_code[0], static_cast<charcode>(letter)) << font << " " << letter;
      EXPECT_GT(b.cand_weight[0], 95) << font << " " << letter;
      EXPECT_EQ(r, static_cast<charcode>(letter)) << font << " " << letter;
    }
  }
}

// Shapes of other letters that share strokes with the family's (the v's
// valley, the k's and K's crossing strokes, the 2 and the N diagonals) are
// never given one of the family's letters as a sure code.
TEST(Ocr0p5, LookAlikesAreNotSure) {
  for (const char* font : FONTS) {
    sheet s(font);
    ASSERT_TRUE(s.loaded) << font;
    for (char other : std::string("vVkKuN27")) {
      box b = s.glyph(other);
      run_on(ocr0p5, b);
      for (int i = 0; i < b.cand_count; i++) {
        if (family_letter(b.cand_code[i])) {
          EXPECT_LE(b.cand_weight[i], 95) << font << " " << other;
        }
      }
    }
  }
}

// A narrow z, 5 x 10, worked through the z block by hand: it passes every
// test (the diagonal on rows 1..8 lies within one column of c = 4 - y/2,
// the walks leave through the top and stop at the bars), no margin factor
// applies, and at 5 columns it loses 1 per cent and, being more than 9 rows
// high, 2 per cent more: 100 x 99/100 = 99, x 98/100 = 97. The other blocks
// reject it at once (one crossing on row 1; ink at the left end of the
// middle row). Line rows: m2 at the top, m3 at the bottom row give the
// plain case; m1 + m2 = 2 y0 lifts it to a capital; a base line four rows
// higher makes it reach down (low), which costs 96/100: 93.
TEST(Ocr0p5, NarrowZWeights) {
  const picture z = {
      "#####",  //
      "#####",  //
      "...##",  //
      "...#.",  //
      "..##.",  //
      ".##..",  //
      ".#...",  //
      "##...",  //
      "#####",  //
      "#####",  //
  };
  struct row_case {
    int m1, m2, m3, m4;
    charcode code;
    int weight;
  };
  const std::vector<row_case> cases = {
      {14, 20, 29, 33, 'z', 97},  // high 0 (40 > 34), low 0 (58 < 62)
      {16, 24, 29, 33, 'Z', 97},  // high 1 (40 <= 40)
      {14, 20, 25, 31, 'z', 93},  // low 1 (58 >= 56)
  };
  for (const auto& t : cases) {
    page_job page(40, 40);
    page.draw(10, 20, z);
    box b = page.box_around(10, 20, z, t.m1, t.m2, t.m3, t.m4);
    const charcode r = run_on(ocr0p5, b);
    ASSERT_EQ(b.cand_count, 1) << t.m1 << " " << t.m3;
    EXPECT_EQ(b.cand_code[0], t.code);
    EXPECT_EQ(b.cand_weight[0], t.weight);
    EXPECT_EQ(r, t.code);
  }
}

// The plain cross is measured on two rows that reach a quarter of the width
// beyond the box's right edge: a bar standing close on the right adds a
// third crossing there and costs the x 90/100. The sans x has no serifs,
// so only the plain cross block records it; every other measure stays
// inside the box.
TEST(Ocr0p5, NeighbourOnTheRightLowersTheCross) {
  sheet s("dejavusans");
  ASSERT_TRUE(s.loaded);
  box alone = s.glyph('x');
  run_on(ocr0p5, alone);
  ASSERT_EQ(alone.cand_count, 1);
  ASSERT_EQ(alone.cand_code[0], 'x');
  const int free_weight = alone.cand_weight[0];

  box b = s.glyph('x');
  s.page.fill(b.x1 + 2, b.y0, b.x1 + 3, b.y1);
  const charcode r = run_on(ocr0p5, b);
  ASSERT_EQ(b.cand_count, 1);
  EXPECT_EQ(b.cand_code[0], 'x');
  EXPECT_EQ(b.cand_weight[0], free_weight * 90 / 100);
  EXPECT_EQ(r, 'x');
}

// Too small for every block's size guard, or blank: nothing is recorded.
TEST(Ocr0p5, TinyAndBlankShapesGiveNothing) {
  const std::vector<picture> shapes = {
      {"###", "#.#", "###"},                 // 3 x 3: below every guard
      {"#.#", ".#.", "#.#", ".#.", "#.#"},   // 3 x 5 zigzag: a cross without a waist
      {".....", ".....", ".....", "....."},  // blank 5 x 4
  };
  for (const auto& pic : shapes) {
    page_job page(20, 20);
    page.draw(5, 5, pic);
    box b = page.box_around(5, 5, pic, 1, 4, 10, 13);
    EXPECT_EQ(run_on(ocr0p5, b), NOT_RECOGNIZED) << pic[0];
    EXPECT_EQ(b.cand_count, 0) << pic[0];
  }
}

}  // namespace
