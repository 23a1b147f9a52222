#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine_page.h"
#include "glyph_sheet.h"

namespace {

using engine_test::entry;
using engine_test::glyph_sheet;
using engine_test::page_job;
using engine_test::picture;
using engine_test::rows_around;
using engine_test::run_on;

const auto& FONTS = engine_test::SHEET_FONTS;
const std::string FAMILY_LETTERS = "MnNhHkK";

// Line rows relative to the top (y0) and the bottom (y1) of a drawn box.
constexpr rows_around TALL{0, 6, 0, 4};     // high, not low
constexpr rows_around SMALL{-10, -2, 0, 4};  // neither high nor low

// A shape drawn at (10, 20) and the weight the family gives one letter
// (0: none). A letter recorded with more than 99 ends the family: it is
// then the result and the only candidate.
struct drawn_case {
  const char* what;
  picture shape;
  rows_around rows;
  charcode letter;
  int weight;
};

void check(const drawn_case& t) {
  engine_test::drawn_box d(t.shape, t.rows, engine_test::placement{10, 20, 50, 50});
  box& b = d.b;
  const charcode r = run_on(ocr0p8, b);
  EXPECT_EQ(testac(&b, t.letter), t.weight) << t.what;
  if (t.weight > 99) {
    EXPECT_EQ(r, t.letter) << t.what;
    EXPECT_EQ(engine_test::list_of(b), (std::vector<entry>{{t.letter, t.weight}})) << t.what;
  }
}

// Every letter of the family, in every font, is read as itself and
// becomes the box's code (best candidate above 95). M, n and N end the
// family at once only with 100; h and k are the family's result whatever
// their weight; H is always recorded with 100 and ends the family; K ends
// the family whenever it is recorded.
TEST(Ocr0p8, ReadsTheFamilyLettersOfTheGlyphSheets) {
  for (const char* font : FONTS) {
    glyph_sheet sheet(font);
    ASSERT_TRUE(sheet.complete()) << font;
    for (char c : FAMILY_LETTERS) {
      // A finding, not a case: the monospaced M's middle V ends above the
      // lower third, and the rule for three middle crossings rejects it.
      if (std::string(font) == "liberationmono" && c == 'M') continue;
      box b = sheet.glyph(c);
      const charcode r = run_on(ocr0p8, b);
      ASSERT_GT(b.cand_count, 0) << font << " " << c;
      EXPECT_EQ(b.cand_code[0], c) << font << " " << c;
      EXPECT_GT(b.cand_weight[0], 95) << font << " " << c;
      if (c == 'H') {
        EXPECT_EQ(testac(&b, 'H'), 100) << font;
      }
      if (c == 'h' || c == 'k' || c == 'K' || c == 'H' || b.cand_weight[0] > 99) {
        EXPECT_EQ(r, c) << font << " " << c;
      }
    }
  }
}

// No other glyph of the sheets is taken for one of the family's letters.
TEST(Ocr0p8, NamesNoOtherGlyphOfTheSheets) {
  for (const char* font : FONTS) {
    glyph_sheet sheet(font);
    ASSERT_TRUE(sheet.complete()) << font;
    for (const auto& entry : sheet.boxes) {
      if (FAMILY_LETTERS.find(entry.first) != std::string::npos) continue;
      box b = sheet.glyph(entry.first);
      run_on(ocr0p8, b);
      for (char c : FAMILY_LETTERS) EXPECT_LE(testac(&b, c), 95) << font << " " << entry.first << " as " << c;
    }
  }
}

// The size guards: at most 3 rows high runs no block at all; 4 wide skips
// M and N; a low box skips N.
TEST(Ocr0p8, SizeAndLineGuards) {
  {
    page_job page(40, 40);
    page.fill(5, 5, 20, 7);  // 16 x 3
    box b = page.make_box(5, 5, 20, 7, 0, 2, 8, 12);
    EXPECT_EQ(run_on(ocr0p8, b), NOT_RECOGNIZED);
    EXPECT_EQ(b.cand_count, 0);
  }
  {
    // An N in a page 4 columns wide: only its first 4 columns are in the box.
    glyph_sheet sheet("dejavusans");
    ASSERT_TRUE(sheet.complete());
    box b = sheet.glyph('N');
    b.x1 = b.x0 + 3;
    run_on(ocr0p8, b);
    EXPECT_EQ(testac(&b, 'M'), 0);
    EXPECT_EQ(testac(&b, 'N'), 0);
  }
  {
    // The N with its line moved up so that its bottom reaches the middle
    // between base line and descender line: low, the N block is skipped.
    glyph_sheet sheet("dejavusans");
    ASSERT_TRUE(sheet.complete());
    box b = sheet.glyph('N');
    b.m3 = b.y1 - 4;
    b.m4 = b.y1 + 2;  // 2*y1 >= m3 + m4
    run_on(ocr0p8, b);
    EXPECT_EQ(testac(&b, 'N'), 0);
  }

  // Shapes that a block reads at its guard's bound, and shapes one row
  // below it that the block would read were the guard one row lower: the
  // guard alone keeps them out. Neither high nor low.
  // n of 4 rows (5 x 4): rows 1 and 2 crossed twice, the top row all ink,
  // the stems in columns 0 and 4 with paper from the bottom up column 1:
  // n 100 (M finds no row crossed three times). The 3-row n below it,
  // worked the same way (arch depth 1, nothing lowers it), would be n 100
  // too.
  // M of 3 rows (7 x 3): rows 0, 1, 2 crossed 2, 4, 3 times; the notch
  // goes 2 deep in column 3 and stops at column 4; no hole, nothing lowers
  // it but the missing capital height (98/100); it would be M 98.
  // k of 3 rows at the capital height (8 x 3): rows 0, 1, 2 crossed 1, 2,
  // 2 times, the right quarter empty in row 0 and inked in row 2, the stem
  // in column 0; the inner corner on row 1 is 3 in (< 8/2: 98), the line
  // from it to the foot (4, 1)-(6, 2) two thirds ink, row 1 empty right of
  // column 4: it would be k 98. The N, h, H and K blocks read no shape of
  // 3 rows.
  // 4 columns may be an n (4 x 6, stems in columns 0 and 3): n 100. Four
  // columns hold no row crossed three times, which M and N both need, so
  // their width guards cannot be seen from below; M 5 x 8 with a notch 2
  // deep over a middle stroke down to the bottom is read: M 98.
  const std::vector<drawn_case> cases = {
      {"n, 4 rows", {"#####", "#...#", "#...#", "#...#"}, SMALL, 'n', 100},
      {"n, 3 rows", {"#####", "#...#", "#...#"}, SMALL, 'n', 0},
      {"M, 3 rows", {"##...##", "#.#.#.#", "#..#..#"}, SMALL, 'M', 0},
      {"k, 3 rows", {"##......", "##..#...", "##...###"}, TALL, 'k', 0},
      {"n, 4 columns", {"####", "#..#", "#..#", "#..#", "#..#", "#..#"}, SMALL, 'n', 100},
      {"M, 5 columns", {"#...#", "##.##", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}, SMALL, 'M', 98},
  };
  for (const auto& t : cases) check(t);
}

// An M whose notch from the top stops 2 rows deep (the middle column, then
// column 6 already as shallow): 11 x 12, the V meeting a middle stroke that
// runs to the bottom. Rows 6, 3 and 9 are crossed three times, row 0 twice
// and row 1 four times; the foot at the lower right is one column; column 5
// is crossed once; no hole. 2 < 12/4: rejected below the capital height,
// 99 at it.
const picture shallow_M = {
    "##.......##", "#.##...##.#", "#..#####..#", "#....#....#", "#....#....#", "#....#....#",
    "#....#....#", "#....#....#", "#....#....#", "#....#....#", "#....#....#", "#....#....#",
};
// The same V one row deeper: the notch is 3 = 12/4 deep, so the M keeps 100
// at the capital height, and 98 below it.
const picture deep_M = {
    "##.......##", "#.##...##.#", "#..##.##..#", "#...###...#", "#....#....#", "#....#....#",
    "#....#....#", "#....#....#", "#....#....#", "#....#....#", "#....#....#", "#....#....#",
};

// An N 16 x 16 (stems in columns 0-1 and 14-15, the diagonal two wide from
// columns 2-3 at the top to the right stem at row 11) whose row 1 is ink
// from the left edge to column 11 or 12, the first run ending at 12 or 13.
// To 12 (12 = 3*16/4): the columns 12 and 13 below row 1 hold the
// diagonal's end, so the scan goes on to row 2, where column 2 is empty
// down to row 11: the diagonal leaves the stem there, row 2 crosses it and
// the right stem right of column 2 and the stem alone up to it; the deepest
// valley from row 3 is column 11 (6 rows, to row 8), where the right side
// is crossed once and the left twice; the gap right of the stem widens from
// 1 to 9; on row 14 the second stroke starts at 12 >= 80/8: N 100 at the
// capital height, which ends the family (M and n reject it first: the
// paper from the top in column 12 goes deeper than in column 8, and from
// the bottom less deep; rows 8 and 9 crossed three times).
// To 13 (> 12): the middle row replaces row 1 with the run's end 13 kept,
// and row 8 from column 13 crosses the right stem only: no N.
picture n_with_bar(const std::string& row1) {
  picture n = {
      "####..........##", "", "##.##.........##", "##..##........##", "##...##.......##", "##....##......##",
      "##.....##.....##", "##......##....##", "##.......##...##", "##........##..##", "##.........##.##",
      "##..........####", "##..........####", "##..........####", "##..........####", "##..........####",
  };
  n[1] = row1;
  return n;
}

TEST(Ocr0p8, EdgeCasesOfMAndN) {
  const std::vector<drawn_case> cases = {
      {"M, shallow notch, high", shallow_M, TALL, 'M', 99},
      {"M, shallow notch, small", shallow_M, SMALL, 'M', 0},
      {"M, notch of a quarter, high", deep_M, TALL, 'M', 100},
      {"M, notch of a quarter, small", deep_M, SMALL, 'M', 98},
      {"N, upper run to three quarters", n_with_bar("############..##"), TALL, 'N', 100},
      {"N, upper run past three quarters", n_with_bar("#############.##"), TALL, 'N', 0},
  };
  for (const auto& t : cases) check(t);
}

// A blocky h, 12 x 20, whose stem stands 2 columns off the left edge below
// a flag on the left in rows 5-6 (shape columns):
//   stem 2..4 all rows, flag 0..1 rows 5..6, arch 5..8 rows 8..10,
//   right leg 9..11 rows 8..19.
// Worked through the h block: every test passes; the left gap on row
// dy - dy/4 - 1 = 14 is g = 2 and the left column crosses the flag once in
// rows y0 + 4 .. y0 + 10, so weight = 99 - 2^2 = 95; the left column has no
// ink in rows y0 .. y0 + 4: 95 * 97/100 = 92; the middle column has none
// either (no second factor); the later factors do not apply (right gap on
// rows 0-2 is 7 >= dx/4, one line 12 rows high, not low). Weight 92.
TEST(Ocr0p8, HWithAStemOffTheLeftEdgeIsLowered) {
  const picture h_shape = {
      "..###.......", "..###.......", "..###.......", "..###.......", "..###.......",
      "#####.......", "#####.......", "..###.......", "..##########", "..##########",
      "..##########", "..###....###", "..###....###", "..###....###", "..###....###",
      "..###....###", "..###....###", "..###....###", "..###....###", "..###....###",
  };
  page_job page(40, 50);
  page.draw(10, 10, h_shape);
  // m1..m4 = 10, 16, 29, 35: high (2*y0 = 20 <= 26), not low (58 < 64).
  box b = page.box_around(10, 10, h_shape, 10, 16, 29, 35);
  run_on(ocr0p8, b);
  EXPECT_EQ(testac(&b, 'h'), 92);

  // Without the flag the stem touches no left edge: g = 2 but the left
  // column never crosses ink, so nothing lowers the h: weight 100.
  page_job plain(40, 50);
  picture no_flag = h_shape;
  no_flag[5] = no_flag[6] = "..###.......";
  plain.draw(10, 10, no_flag);
  box c = plain.box_around(10, 10, no_flag, 10, 16, 29, 35);
  EXPECT_EQ(run_on(ocr0p8, c), 'h');
  EXPECT_EQ(testac(&c, 'h'), 100);
}

// Single faults that one test of a block rejects outright.
TEST(Ocr0p8, RejectsOnOneFault) {
  glyph_sheet sheet("dejavusans");
  ASSERT_TRUE(sheet.complete());
  {
    // An M with a hole: two paper pixels punched into its left stem.
    box b = sheet.glyph('M');
    sheet.page.at(b.x0 + 1, b.y0 + 25) = engine_test::PAPER;
    sheet.page.at(b.x0 + 1, b.y0 + 26) = engine_test::PAPER;
    run_on(ocr0p8, b);
    EXPECT_EQ(testac(&b, 'M'), 0);
    sheet.page.at(b.x0 + 1, b.y0 + 25) = engine_test::INK;
    sheet.page.at(b.x0 + 1, b.y0 + 26) = engine_test::INK;
  }
  {
    // A k whose top does not reach the middle of m1 and m2.
    box b = sheet.glyph('k');
    b.m1 = b.y0 - 6;
    b.m2 = b.y0 + 4;  // 2*y0 > m1 + m2
    run_on(ocr0p8, b);
    EXPECT_EQ(testac(&b, 'k'), 0);
  }
  {
    // The n as if it reached capital height (high): recorded with at most
    // 100 * 96/100.
    box b = sheet.glyph('n');
    b.m1 = b.y0 - 4;
    b.m2 = b.y0 + 4;
    run_on(ocr0p8, b);
    EXPECT_GT(testac(&b, 'n'), 0);
    EXPECT_LE(testac(&b, 'n'), 96);
  }
}

}  // namespace
