#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/families.h"
#include "engine_page.h"
#include "glyph_sheet.h"

namespace {

using engine_test::entry;
using engine_test::glyph_sheet;
using engine_test::list_of;
using engine_test::page_job;
using engine_test::picture;
using engine_test::run_on;
using engine_test::weight_of;

struct glyph_case {
  char letter;
  charcode returned;  // the family's result
  int min_weight;     // of the letter's own candidate
};

// Clean glyphs on their line: o is always recorded with 100 and O with 99;
// L, Q, q and J set the result only above 98, 99, 95 and 99; p and P always
// set it and lose weight only for a missing or second hole, a deep gap under
// the bowl or an unexpected line position, none of which a clean glyph has.
const std::vector<glyph_case> round_letters = {
    {'L', 'L', 99},  {'o', 'o', 100}, {'O', 'O', 99}, {'p', 'p', 100},
    {'P', 'P', 100}, {'Q', 'Q', 100}, {'q', 'q', 96}, {'J', 'J', 100},
};

TEST(Ocr0p7, ReadsTheLettersOfEveryGlyphSheet) {
  for (const char* font : engine_test::SHEET_FONTS) {
    glyph_sheet sheet(font);
    ASSERT_TRUE(sheet.complete()) << font;
    for (const auto& t : round_letters) {
      box b = sheet.glyph(t.letter);
      EXPECT_EQ(run_on(ocr0p7, b), t.returned) << font << " " << t.letter;
      EXPECT_GE(weight_of(b, t.letter), t.min_weight) << font << " " << t.letter;
      if (t.letter == 'o') {
        EXPECT_EQ(weight_of(b, 'o'), 100) << font;
      }
      if (t.letter == 'O') {
        EXPECT_EQ(weight_of(b, 'O'), 99) << font;
      }
    }
  }
}

TEST(Ocr0p7, SerifedCapitalIIsSure) {
  // Serifs at both ends and paper in the box: no factor applies, 100.
  for (const char* font : {"dejavuserif", "freeserif", "liberationmono", "liberationserif"}) {
    glyph_sheet sheet(font);
    ASSERT_TRUE(sheet.complete()) << font;
    box b = sheet.glyph('I');
    EXPECT_EQ(run_on(ocr0p7, b), 'I') << font;
    EXPECT_EQ(weight_of(b, 'I'), 100) << font;
  }
}

TEST(Ocr0p7, WorkedCasesOnDejaVuSans) {
  glyph_sheet sheet("dejavusans");
  ASSERT_TRUE(sheet.complete());

  // The plain bar I (4 x 31, all ink): no serifs 99/100, then no paper in
  // the box 99/100: 100 -> 99 -> 98, too weak to set the result.
  box bar = sheet.glyph('I');
  EXPECT_EQ(run_on(ocr0p7, bar), NOT_RECOGNIZED);
  EXPECT_EQ(list_of(bar), (std::vector<entry>{{'I', 98}}));

  // i with its dot in the box (rows 189..220, dot 189..193, stem 197..220,
  // m1 190, m2 198, m3 220): the thin-stroke path finds the row just above
  // the stem (196) within a third of m2 - m1 of m2, ink above, and row 196
  // empty: i 100, returned at once.
  box dotted = sheet.glyph('i');
  EXPECT_EQ(run_on(ocr0p7, dotted), 'i');
  EXPECT_EQ(list_of(dotted), (std::vector<entry>{{'i', 100}}));

  // The stem alone (197..220), the dot above the box: the thin-stroke path
  // sees no ink above the stem inside the box, the general path starts at
  // m1 and finds the dot on the page: i 100. The j block repeats the path
  // and loses 96/100 (not low) and 98/100 (no mark counted): 94. Neither
  // sets the result.
  box stem = sheet.glyph('i');
  stem.y0 = 197;
  EXPECT_EQ(run_on(ocr0p7, stem), NOT_RECOGNIZED);
  EXPECT_EQ(list_of(stem), (std::vector<entry>{{'i', 100}, {'j', 94}}));

  // A J with one mark above it is a j with weight 99, and the I block is
  // not tried.
  box marked_J = sheet.glyph('J');
  marked_J.dots = 1;
  run_on(ocr0p7, marked_J);
  EXPECT_EQ(weight_of(marked_J, 'j'), 99);
  EXPECT_EQ(weight_of(marked_J, 'J'), -1);
  EXPECT_EQ(weight_of(marked_J, 'I'), -1);
}

TEST(Ocr0p7, CaseOfTheRingFollowsItsTop) {
  // The O's box starts at row 133; high holds when 2*133 <= m1 + m2, but
  // the capital needs the top strictly above the middle of m1 and m2.
  struct ring_case {
    int m1, m2;
    charcode letter;
    int weight;
  };
  const std::vector<ring_case> cases = {
      {126, 140, 'o', 100},  // 266 == m1 + m2
      {127, 140, 'O', 99},   // 266 < 267
  };
  glyph_sheet sheet("dejavusans");
  ASSERT_TRUE(sheet.complete());
  for (const auto& t : cases) {
    box b = sheet.glyph('O');
    b.m1 = t.m1;
    b.m2 = t.m2;
    EXPECT_EQ(run_on(ocr0p7, b), t.letter) << t.m1;
    EXPECT_EQ(list_of(b), (std::vector<entry>{{t.letter, t.weight}})) << t.m1;
  }
}

TEST(Ocr0p7, LetterLMiddleRowTestSparesSmallBoxes) {
  // An L 5 wide with one ink pixel at the right end of its middle row
  // (row dy/2 = 4): the right-hand paper run there is 0. A box 8 high
  // passes (stem 2 wide, foot 5 wide, every later test holds): L 100 with
  // m1 10, m2 13, m3 17 (high, not low). One row more and the same middle
  // row rejects the L; no other letter of the family takes either shape.
  struct l_case {
    int height;
    std::vector<entry> candidates;
    charcode returned;
  };
  const std::vector<l_case> cases = {
      {8, {{'L', 100}}, 'L'},
      {9, {}, NOT_RECOGNIZED},
  };
  for (const auto& t : cases) {
    page_job page(40, 40);
    const int y1 = 10 + t.height - 1;
    page.fill(10, 10, 11, y1);      // stem
    page.fill(10, y1 - 1, 14, y1);  // foot, two rows
    page.at(14, 14) = engine_test::INK;
    box b = page.make_box(10, 10, 14, y1, 10, 13, y1, y1 + 3);
    EXPECT_EQ(run_on(ocr0p7, b), t.returned) << t.height;
    EXPECT_EQ(list_of(b), t.candidates) << t.height;
  }
}

// An L 16 x 12: the stem in columns 0-1, a foot over rows 9-11 whose last
// row starts `indent` columns in.
picture wide_ell(int indent) {
  picture ell(9, "##..............");
  ell.push_back(std::string(16, '#'));
  ell.push_back(std::string(16, '#'));
  ell.push_back(std::string(indent, '.') + std::string(16 - indent, '#'));
  return ell;
}

// The L weight of the picture drawn at (10, 10), high and not low (rows 10,
// 13, 21, 24 for a box in rows 10..21); -1 when no L is recorded.
int wide_ell_weight(const picture& ell) {
  page_job page(40, 40);
  page.draw(10, 10, ell);
  box b = page.box_around(10, 10, ell, 10, 13, 21, 24);
  run_on(ocr0p7, b);
  return weight_of(b, 'L');
}

// Worked through the L block: the middle row has 14 paper on the right;
// the foot is 16 long (>= 12); gap 0 and stem 2 on row 6 (<= 8); no top
// bar; rows 0-8 start at the left edge with a run of 2; rows 5, 4 and 1
// cross one stroke; high, not low. The bottom row starting `indent`
// further in than row 9: a corner rounded by more than 16/16 + 1 = 2 costs
// 96/100.
TEST(Ocr0p7, WideLWithARoundedFootCorner) {
  struct corner_case {
    int indent;
    int weight;
  };
  const std::vector<corner_case> cases = {{2, 100}, {3, 96}};
  for (const auto& t : cases) EXPECT_EQ(wide_ell_weight(wide_ell(t.indent)), t.weight) << t.indent;
}

// Row dy - dy/2 - 1 = 5 must cross one stroke from the left edge to column
// dx - dx/8 - 1 = 13: a speck on that row at column 13 rules the L out, one
// at column 14 is past the range (nothing else of the block reads it).
TEST(Ocr0p7, WideLMiddleRowCrossesOneStroke) {
  struct speck_case {
    int column;
    int weight;  // -1: no L
  };
  const std::vector<speck_case> cases = {{13, -1}, {14, 100}};
  for (const auto& t : cases) {
    picture ell = wide_ell(2);
    ell[5][t.column] = '#';
    EXPECT_EQ(wide_ell_weight(ell), t.weight) << t.column;
  }
}

// The picture with column c drawn twice (one column wider).
picture widened(const picture& rows, std::size_t c) {
  picture wide;
  for (const auto& r : rows) wide.push_back(r.substr(0, c + 1) + r.substr(c));
  return wide;
}

// A q 15 x 16: a bowl in rows 0-8 closed on the right by the stem in
// columns 12-14, which goes on down to the bottom. The bowl's top stops
// two columns short of the stem, so the bowl holds no hole.
const picture open_q = {
    "...#######..###",  //
    ".##.........###",  //
    "##..........###",  //
    "##..........###",  //
    "##..........###",  //
    "##..........###",  //
    "##..........###",  //
    ".##.........###",  //
    "...############",  //
    "............###",  //
    "............###",  //
    "............###",  //
    "............###",  //
    "............###",  //
    "............###",  //
    "............###",  //
};

// A q missing its hole, by width. Drawn at (10, 20) with m1 14, m2 20,
// m3 28, m4 35: low, not high. L finds no paper right of the middle row,
// o the bowl's bottom in the middle third of the middle column, p no ink
// left of the middle on row 12, Q none in the middle column's lowest
// third; i and j find no blank row under the top, I (15 wide) a wide paper
// run at the bottom left, J no ink at the bottom a quarter in.
// The q block: the widest left gap from row 5 to row 13 is 12 (rows 9-13;
// 15 wide), first on row 9, with three rows of paper above it in column 0;
// ink at both ends of row 5, none at the bottom left (rows 12-14, columns
// 0-3); the middle column crosses the bowl twice above row 9; the descender
// is no hook (column 3 empty below row 11). No hole in the box, none above
// row 9: 15 wide, each costs 2 per cent, 100 -> 98 -> 96, above 95, so q is
// the family's result; 16 wide (column 5 doubled) the first one rejects.
// With the bowl closed the 16 wide q keeps 100.
TEST(Ocr0p7, QWithoutAHoleByWidth) {
  picture closed_q = widened(open_q, 5);
  closed_q[0] = "...#############";
  struct q_case {
    const char* what;
    picture shape;
    charcode returned;
    std::vector<entry> candidates;
  };
  const std::vector<q_case> cases = {
      {"15 wide, no hole", open_q, 'q', {{'q', 96}}},
      {"16 wide, no hole", widened(open_q, 5), NOT_RECOGNIZED, {}},
      {"16 wide, closed bowl", closed_q, 'q', {{'q', 100}}},
  };
  for (const auto& t : cases) {
    page_job page(40, 50);
    page.draw(10, 20, t.shape);
    box b = page.box_around(10, 20, t.shape, 14, 20, 28, 35);
    EXPECT_EQ(run_on(ocr0p7, b), t.returned) << t.what;
    EXPECT_EQ(list_of(b), t.candidates) << t.what;
  }
}

// The q block turns away a descender that hooks back left: row dy - dy/4 - 1
// = 11 with more than 5*15/8 = 9 paper on the left and ink in column 3 on
// it or below it. The open q with row 11 inked from column 9 and its bottom
// row from column 3 has exactly 9 there: still a q, and everything else of
// the block reads as for the open q (the widest left gap 12 first on row 9,
// nothing in columns 0-3 of rows 12-14, no hole): 96. With row 11 inked
// from column 10 (paper 10) the hook rules it out. Ink in column 3 on row
// 10 alone, above the rows looked at, leaves the open q at 96.
TEST(Ocr0p7, QWithADescenderHookingLeft) {
  struct hook_case {
    const char* what;
    std::vector<std::pair<int, const char*>> rows;  // rows replaced in the open q
    int weight;                                     // of 'q', -1 when not recorded
  };
  const std::vector<hook_case> cases = {
      {"paper 9 on row 11", {{11, ".........######"}, {15, "...############"}}, 96},
      {"paper 10 on row 11", {{11, "..........#####"}, {15, "...############"}}, -1},
      {"ink in column 3 on row 10", {{10, "...#........###"}}, 96},
  };
  for (const auto& t : cases) {
    picture q = open_q;
    for (const auto& [row, ink] : t.rows) q[row] = ink;
    page_job page(40, 50);
    page.draw(10, 20, q);
    box b = page.box_around(10, 20, q, 14, 20, 28, 35);
    run_on(ocr0p7, b);
    EXPECT_EQ(weight_of(b, 'q'), t.weight) << t.what;
  }
}

}  // namespace
