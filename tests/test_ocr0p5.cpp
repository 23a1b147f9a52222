#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine_page.h"
#include "glyph_sheet.h"

namespace {

using engine_test::glyph_sheet;
using engine_test::page_job;
using engine_test::picture;
using engine_test::run_on;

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
    glyph_sheet s(font);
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
    glyph_sheet s(font);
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
  // The same z with one more pixel at the left end of its middle row
  // (0, dy/2): the z block rejects it at its first test.
  picture z_left_end = z;
  z_left_end[5] = "###..";
  // ... or at the left end of the row above it, which that test does not
  // look at: z 97 as before.
  picture z_left_above = z;
  z_left_above[4] = "#.##.";
  // Row 1 one pixel shorter on the right: R(dy/8) = R(1) = 1 is not more
  // than R(5*dy/16) = R(3) = 1, so no 96: z 97 as before.
  picture z_short_top = z;
  z_short_top[1] = "####.";
  // A taller one, 5 x 16 (rows 20..35), with the same short row 1: R(dy/8)
  // = R(2) = 0 is not more than R(5*dy/16) = R(5) = 0, so no 96; but
  // R(dy/16) = R(1) = 1 > R(dy/4) = R(4) = 0 costs 98/100, then 99/100
  // and 98/100 for its size: 98, 97, 95.
  const picture tall_z = {"#####", "####.", "...##", "...##", "...##", "...##", "..##.", "..#..",
                          "..#..", ".##..", ".#...", ".#...", "##...", "#....", "#####", "#####"};
  struct row_case {
    int m1, m2, m3, m4;
    charcode code;
    int weight;  // -1: neither z nor Z recorded
    const picture* art = nullptr;  // the z above when null
  };
  const std::vector<row_case> cases = {
      {14, 20, 29, 33, 'z', 97},  // high 0 (40 > 34), low 0 (58 < 62)
      {16, 24, 29, 33, 'Z', 97},  // high 1 (40 <= 40)
      {14, 20, 25, 31, 'z', 93},  // low 1 (58 >= 56)
      {14, 20, 29, 33, 'z', -1, &z_left_end},
      {14, 20, 29, 33, 'z', 97, &z_left_above},
      {14, 20, 29, 33, 'z', 97, &z_short_top},
      {14, 20, 35, 39, 'z', 95, &tall_z},  // high 0 (40 > 34), low 0 (70 < 74)
  };
  for (const auto& t : cases) {
    const picture& art = t.art ? *t.art : z;
    page_job page(40, 40);
    page.draw(10, 20, art);
    box b = page.box_around(10, 20, art, t.m1, t.m2, t.m3, t.m4);
    const charcode r = run_on(ocr0p5, b);
    if (t.weight < 0) {
      EXPECT_EQ(engine_test::weight_of(b, 'z'), -1) << t.m1 << " " << t.m3;
      EXPECT_EQ(engine_test::weight_of(b, 'Z'), -1) << t.m1 << " " << t.m3;
      continue;
    }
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
  glyph_sheet s("dejavusans");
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
// The 3 x 3 cross passes every test of the plain cross (x 100) and the
// 7 x 4 forked cross every test of the serif cross (x 99), were they let
// in at their height; every other block rejects them.
TEST(Ocr0p5, TinyAndBlankShapesGiveNothing) {
  const std::vector<picture> shapes = {
      {"###", "#.#", "###"},                          // 3 x 3: below every guard
      {"#.#", ".#.", "#.#", ".#.", "#.#"},            // 3 x 5 zigzag: a cross without a waist
      {".....", ".....", ".....", "....."},           // blank 5 x 4
      {"#.#", ".#.", "#.#"},                          // 3 high: no plain cross (dy > 3)
      {"#.#.#.#", "..#.#..", "...#...", "#.#.#.#"},  // 4 high: no serif cross (dy > 4)
  };
  for (const auto& pic : shapes) {
    page_job page(20, 20);
    page.draw(5, 5, pic);
    box b = page.box_around(5, 5, pic, 1, 4, 10, 13);
    EXPECT_EQ(run_on(ocr0p5, b), NOT_RECOGNIZED) << pic[0];
    EXPECT_EQ(b.cand_count, 0) << pic[0];
  }
}

// Drawn shapes on a line, boxed at (10, 20) of a 40 x 50 page.
using engine_test::line_rows;

struct drawn_case {
  const char* what;
  const picture& shape;
  line_rows line;
  std::vector<engine_test::entry> candidates;
  charcode result;
};

void expect_drawn(const drawn_case& t) {
  const engine_test::family_result r =
      engine_test::run_drawn(ocr0p5, t.shape, t.line, engine_test::placement{10, 20, 40, 50});
  EXPECT_EQ(r.returned, t.result) << t.what;
  EXPECT_EQ(r.candidates, t.candidates) << t.what;
}

// A 9 x 7 cross whose four ends fork (rows 20..26): the plain cross finds
// two crossings in its top right column (a bowl) and rejects, the serif
// cross reads it. Its weight starts at 99; low sets 96, high costs 96/100:
// 99, 96, 95, and 92 with both. high may come from the lift: a shape whose
// top is below the small-letter top and whose bottom is below the base
// line, but not as low as half the descender, is judged as if lifted by
// y1 - m3; not when the lifted top stays below the capitals' half, nor
// when the top is not above m2, nor when the shape is low.
TEST(Ocr0p5, SerifCrossWeights) {
  const picture fork = {"#.#...#.#", ".#.....#.", "..#...#..", "...###...",
                        "..#...#..", ".#.....#.", "#.#...#.#"};
  const std::vector<drawn_case> cases = {
      {"plain", fork, {14, 20, 26, 32}, {{'x', 99}}, 'x'},       // high 0 (40 > 34), low 0 (52 < 58)
      {"low", fork, {14, 20, 22, 28}, {{'x', 96}}, 'x'},         // low 1 (52 >= 50)
      {"high", fork, {16, 24, 26, 32}, {{'x', 95}}, 'x'},        // high 1 (40 <= 40)
      {"low and high", fork, {16, 24, 22, 28}, {{'x', 92}}, 'x'},
      // lifted by 2: 2 (20 - 2) = 36 <= 14 + 22; unlifted 40 > 36
      {"lifted", fork, {14, 22, 24, 30}, {{'x', 95}}, 'x'},
      {"lifted one row short", fork, {13, 22, 24, 30}, {{'x', 99}}, 'x'},  // 36 > 35
      {"top on the small-letter top", fork, {16, 20, 22, 31}, {{'x', 99}}, 'x'},  // 32 <= 36, y0 = m2
      // lifted by 4: 2 (20 - 4) = 32 <= 12 + 22, but 52 >= 22 + 28 (low)
      {"low, not lifted", fork, {12, 22, 22, 28}, {{'x', 96}}, 'x'},
  };
  for (const auto& t : cases) expect_drawn(t);
}

// A y of three straight strokes, 7 x 13 (rows 20..32): arms from the top
// corners meet in column 3 at rows 6..7, the tail runs on to the bottom
// left. The narrow-valley block rejects it (column 3 below the top quarter
// crosses one stroke, not two); the three-stroke block records 90, or 100
// when it reaches down (low) without reaching up (high), or Y when its top
// lies above the point a quarter of the way from m2 to m1: 100, or 98 when
// low.
TEST(Ocr0p5, ThreeStrokeYWeights) {
  const picture y = {"#.....#", "#.....#", ".#...#.", ".#...#.", "..#.#..", "..#.#..", "...#...",
                     "...#...", "..#....", "..#....", ".#.....", ".#.....", "#......"};
  const std::vector<drawn_case> cases = {
      {"plain", y, {10, 20, 32, 38}, {{'y', 90}}, 'y'},  // quarter point 18, low 0 (64 < 70)
      {"low", y, {10, 20, 28, 36}, {{'y', 100}}, 'y'},   // low 1 (64 >= 64)
      {"top above the quarter point", y, {12, 23, 32, 38}, {{'Y', 100}}, 'Y'},  // 20 < 23 - 11/4
      {"top above the quarter point, low", y, {12, 23, 28, 36}, {{'Y', 98}}, 'Y'},
      {"top on the quarter point", y, {12, 22, 32, 38}, {{'y', 90}}, 'y'},  // 20 = 22 - 10/4
  };
  for (const auto& t : cases) expect_drawn(t);
}

// A y with a narrow valley, 9 wide (rows from 20): the arms meet in column
// 5 at row 6 and the right arm runs straight on into the tail; 13 rows
// high, or 14 with one more row of tail. The narrow-valley block reads it
// at 100, and so does the three-stroke block; their letters and weights
// follow the line flags. Reaching both up and down, a 13-row shape is Y
// (100), a taller one y at 98 (the three-stroke block adds its Y 98).
TEST(Ocr0p5, NarrowValleyYCase) {
  const picture y13 = {"#.......#", "#.......#", ".#.....#.", "..#....#.", "...#..#..",
                       "....#.#..", ".....#...", ".....#...", "....#....", "....#....",
                       "...#.....", "...#.....", "..#......"};
  picture y14 = y13;
  y14.push_back("..#......");
  const std::vector<drawn_case> cases = {
      // low 1 (64 >= 64), high 0 (40 > 30): y 100 from both blocks
      {"low", y13, {10, 20, 28, 36}, {{'y', 100}}, 'y'},
      // neither: y 100 x 98/100; the three-stroke block adds y 90
      {"neither", y13, {10, 20, 32, 38}, {{'y', 98}}, 'y'},
      // high 1 (40 <= 40): Y, also from the three-stroke block (20 < 23)
      {"high", y13, {14, 26, 32, 38}, {{'Y', 100}}, 'Y'},
      {"low and high, 13 rows", y13, {14, 26, 28, 36}, {{'Y', 100}}, 'Y'},
      {"low and high, 14 rows", y14, {14, 26, 28, 36}, {{'y', 98}, {'Y', 98}}, 'Y'},
  };
  for (const auto& t : cases) expect_drawn(t);
}

}  // namespace
