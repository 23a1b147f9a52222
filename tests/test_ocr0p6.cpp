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

// Every letter of the family reads as itself in every font, strongly enough
// to become the box's code (above 95). What the family returns follows its
// blocks: E and w/W end it only when sure (above 99), A always; an a stays
// the result when the last block rejects; c and C are the last block's.
TEST(Ocr0p6, ReadsItsLettersInTheFonts) {
  for (const char* font : FONTS) {
    glyph_sheet s(font);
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
    glyph_sheet s(font);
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

// Edge cases of the family, each drawn at (10, 20) and worked through the
// blocks in order; rows give m1..m4.
struct edge_case {
  const char* what;
  picture shape;
  engine_test::line_rows line;
  charcode returned;
  std::vector<engine_test::entry> candidates;
};

// Three strokes joined at the bottom by two curves, 9 x 8.
const picture curved_w = {
    "#...#...#",  //
    "#...#...#",  //
    "#...#...#",  //
    "#...#...#",  //
    "#...#...#",  //
    "#...#...#",  //
    "#..#.#..#",  //
    ".##...##.",  //
};

// A G, 10 x 16, whose lower arm rises at the right edge (rows 7-14): the
// paper under the opening goes down column 6 to the bottom arm.
const picture spur_G = {
    "...#####..",  //
    ".##.....##",  //
    "##.......#",  //
    "##........",  //
    "##........",  //
    "##........",  //
    "##........",  //
    "##.....###",  //
    "##.......#",  //
    "##.......#",  //
    "##.......#",  //
    "##.......#",  //
    "##.......#",  //
    "##.......#",  //
    ".##.....##",  //
    "...#####..",  //
};

// A one-storey a, 9 x 10: a round bowl closed on the right by the stem in
// column 7, whose foot turns right in the bottom row.
const picture one_storey_a = {
    "..###..#.",  //
    ".#...#.#.",  //
    "#.....##.",  //
    "#......#.",  //
    "#......#.",  //
    "#......#.",  //
    "#......#.",  //
    "#.....##.",  //
    ".#...#.#.",  //
    "..###...#",  //
};

// curved w: the E block finds no top bar (row 0 has paper in columns
// 3..7). The four-stroke block finds the bottom points on row 7 (xL 2,
// xR 6) and the peak in column 4, but the left outer stroke from (0, 1) to
// (2, 7) is ink or slides on one side for 6 of its 7 pixels (85, not above
// 94). The curved block: rows 1-3 cross more than once, row 4 three times,
// and rows 0-5 (six of eight) three times; on row 4 the gaps are centred
// on columns 2 and 6, crossed once between them, each open above and with
// one curve below; no hole; the right margin of rows 6-7 is 0, 1: w 100,
// which ends the family at once (W when high).
// spur G: high, 16 x 10. E finds no top bar, the w blocks row 3 crossed
// once, A ink under the middle, the two-storey a no ink at the right of
// row 5, the one-storey a row 4 crossed once. The c block: ink left of the
// middle row and in the middle column above and below, row 7 crossed once
// on the left half, the opening from row 4 (no ink in columns 5..9) to row
// 7 (w = 2; its lower edge at row 14 >= 9, its upper edge at row 1 <= 5;
// 3 rows >= 16/6), the line from (5, 6) to (9, 0) meets the upper arm at
// (8, 1), row 12 has no paper at the left, no inner corner (column 8 is
// paper in rows 8-12), no left margin below row 8's 0, the left column
// not all ink, L(14) = 1 is not beyond 0 + 10/8. Then the G: 16 > 15,
// 10 > 7, the opening ends at row 6 < 9 and starts at row 4 <= 4, and
// column 6 is paper from row 6 down for 9 rows > 4: G 90, and the family
// returns its code, still nothing.
// one-storey a: E finds no top bar; the four-stroke w finds the peak in
// column 6 (tip row 7) with row 7 crossed once right of it; the curved w
// row 5 crossed twice; A ink under the middle; the two-storey a no column
// of the middle half crossed three times. The one-storey block: ink on
// the middle row both sides, in the middle column above and below, in
// column 3 above; the middle column is empty in rows 5-6 and crossed twice
// (top and bottom of the bowl); the bottom left corner is paper; rows 0
// (columns 3..5) once, 9 twice, 5 and 2 twice; column 0 once in rows 3..7;
// the bowl is a hole of the whole box only (not without columns 7-8, not
// without the top quarter and the last row, not without the bottom
// fifth); the top left curves (2 > 0); the bottom right corner is ink; the
// right margin shrinks from 1 to 0 in row 9; the middle-half columns are
// closed within half the height from the top and the bottom; row 9 is
// crossed twice: a 98 with whatever line flags. The c block finds no
// opening (column 7 is ink in rows 2-6), so the family returns a.
TEST(Ocr0p6, EdgeCasesOfTheBlocks) {
  const std::vector<edge_case> cases = {
      {"curved w", curved_w, {14, 20, 27, 31}, 'w', {{'w', 100}}},              // neither high nor low
      {"curved w, high", curved_w, {20, 23, 27, 31}, 'W', {{'W', 100}}},        // 2 y0 <= m1 + m2
      {"G", spur_G, {20, 25, 35, 40}, NOT_RECOGNIZED, {{'G', 90}}},             // high, not low
      {"one-storey a", one_storey_a, {14, 20, 29, 33}, 'a', {{'a', 98}}},       // neither
      {"one-storey a, high", one_storey_a, {20, 23, 29, 33}, 'a', {{'a', 98}}},  // high
      {"one-storey a, low", one_storey_a, {14, 20, 25, 31}, 'a', {{'a', 98}}},   // 2 y1 >= m3 + m4
      // 3 x 5 E (rows 20..24), high (40 <= 42), not low (48 < 52): top and
      // bottom bar full, the middle bar on row 2 wider than dx/3; from column
      // xr = 1 the walks leave the bars on rows 1 and 3 and go out on the
      // right; under the top bar the stem is met at column 0, and column 1
      // goes down to the middle bar on row 2 (<= y1 - dy/3); no hole, the
      // left edge straight: E 100, which ends the family
      {"E at its smallest", {"###", "#..", "###", "#..", "###"}, {20, 22, 24, 28}, 'E', {{'E', 100}}},
      // the same two columns wide would pass the E block the same way, but
      // no block of the family reads a box two columns wide
      {"E two columns wide", {"##", "#.", "##", "#.", "##"}, {20, 22, 24, 28}, NOT_RECOGNIZED, {}},
      // 5 x 4 (rows 20..23): a middle bar 2 long on row 1 and a step on row
      // 2 that the walk beside it meets, which would pass the E block; at 4
      // rows the E block does not run, both w blocks find row 0 crossed once,
      // A finds ink at the bottom of the middle column, the a blocks need 5
      // rows, and the c's first stroke on row 2 (3) is wider than dx/2
      {"E four rows high", {"#####", "##...", "###..", "#####"}, {20, 22, 23, 27}, NOT_RECOGNIZED, {}},
  };
  for (const auto& t : cases) {
    const engine_test::family_result r =
        engine_test::run_drawn(ocr0p6, t.shape, t.line, engine_test::placement{10, 20, 40, 50});
    EXPECT_EQ(r.returned, t.returned) << t.what;
    EXPECT_EQ(r.candidates, t.candidates) << t.what;
  }
}

}  // namespace
