#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/unicode.h"
#include "engine/umlaut.h"
#include "engine_page.h"

namespace {

using engine_test::page_job;
using engine_test::picture;

// Line rows of every case: capitals from 10, small letters 20..29 (base
// line 30), descenders to 36. The body is a solid block in rows 20..29 as
// wide as the mark's picture, at column 5; the mark sits in the rows just
// above a blank gap of rows 18..19, traced into the same box.
constexpr int X0 = 5, M1 = 10, M2 = 20, M3 = 30, M4 = 36, BODY_TOP = 20, BODY_BOTTOM = 29;

struct mark_case {
  const char* what;
  picture mark;
  int count;
  charcode mod;
};

box draw_mark_over_body(page_job& page, const picture& mark) {
  const int width = static_cast<int>(mark[0].size());
  const int top = BODY_TOP - 2 - static_cast<int>(mark.size());
  page.draw(X0, top, mark);
  page.fill(X0, BODY_TOP, X0 + width - 1, BODY_BOTTOM);
  return page.make_box(X0, top, X0 + width - 1, BODY_BOTTOM, M1, M2, M3, M4);
}

TEST(Testumlaut, NamesEachMark) {
  const std::vector<mark_case> cases = {
      {"two dots", {"..##....##...", "..##....##..."}, 2, DIAERESIS},
      // top shifted right against the bottom
      {"acute", {"........##...", ".......##....", "......##.....", ".....##......"}, 1, ACUTE_ACCENT},
      {"grave", {"...##........", "....##.......", ".....##......", "......##....."}, 1, GRAVE_ACCENT},
      // wider than three times its height, no paper in its rectangle
      {"macron", {"#############", "#############"}, 1, MACRON},
      // top crossed once, bottom twice, margins closing upwards
      {"circumflex", {".....###.....", "....##.##....", "...##...##...", "..##.....##.."}, 1, CIRCUMFLEX_ACCENT},
      {"caron", {"..##.....##..", "...##...##...", "....##.##....", ".....###....."}, 1, CARON},
      // the caron conditions, wider than 10, left margin 1+5-2*2 = 2 > 1
      {"breve", {".#.........#.", ".#.........#.", "..#.......#..", "...##...##...", ".....###....."}, 1, BREVE},
      {"tilde", {"...##......##", "..#..#....#..", "##....####..."}, 1, TILDE},
      // also passes the circumflex tests; the hole decides
      {"ring", {"....#####....", "....#...#....", "....#...#....", "....#####...."}, 1, RING_ABOVE},
  };
  for (const auto& t : cases) {
    for (int flags : {UMLAUT_RECORD, UMLAUT_MOVE_TOP}) {
      page_job page(40, 40);
      box b = draw_mark_over_body(page, t.mark);
      const int top = b.y0;
      charcode modifier = ' ';
      EXPECT_EQ(testumlaut(&b, engine_test::CS, flags, &modifier), t.count) << t.what;
      EXPECT_EQ(modifier, t.mod) << t.what;
      EXPECT_EQ(b.dots, t.count) << t.what;
      EXPECT_EQ(b.mod, t.mod) << t.what;
      // Moving the top: below one mark to its first blank row, below two
      // dots to the body's first row.
      const int moved = t.count == 2 ? BODY_TOP : BODY_TOP - 2;
      EXPECT_EQ(b.y0, flags == UMLAUT_MOVE_TOP ? moved : top) << t.what << " flags " << flags;
    }
  }
}

TEST(Testumlaut, NamesRealMarks) {
  // Letters of the accents fixture, mark and body in one box; line rows of
  // that line: capitals 17, small letters 28, base 50, descenders 61.
  struct real_case {
    const char* what;
    int x0, y0, x1, y1;
    int count;
    charcode mod;
    int y0_moved;  // the top with flag value 2
  } cases[] = {
      // top row L 11, R 1; bottom row L 7, R 9: 10 > -1
      {"e acute", 89, 17, 106, 50, 1, ACUTE_ACCENT, 24},
      // columns 583..587 and 591..595 hold ink, two objects, two crossings
      {"u diaeresis", 578, 19, 600, 50, 2, DIAERESIS, 28},
      // top row L 3, R 10; bottom row L 11, R 6: -7 < 4
      {"a grave", 683, 17, 701, 50, 1, GRAVE_ACCENT, 24},
  };
  for (const auto& t : cases) {
    page_job page(1, 1);
    ASSERT_TRUE(page.load_pbm(engine_test::fixture("accents.pbm")));
    box b = page.make_box(t.x0, t.y0, t.x1, t.y1, 17, 28, 50, 61);
    charcode modifier = ' ';
    EXPECT_EQ(testumlaut(&b, engine_test::CS, UMLAUT_MOVE_TOP, &modifier), t.count) << t.what;
    EXPECT_EQ(b.mod, t.mod) << t.what;
    EXPECT_EQ(modifier, t.mod) << t.what;
    EXPECT_EQ(b.y0, t.y0_moved) << t.what;
  }
}

TEST(Testumlaut, DotOnANarrowStem) {
  // 3 wide: (w+1) = 3 < 2*3, 2*3 > 3 and solid.
  page_job page(20, 40);
  page.draw(X0, 15, {"###", "###", "###"});
  page.fill(X0, BODY_TOP, X0 + 2, BODY_BOTTOM);
  box b = page.make_box(X0, 15, X0 + 2, BODY_BOTTOM, M1, M2, M3, M4);
  charcode modifier = ' ';
  EXPECT_EQ(testumlaut(&b, engine_test::CS, UMLAUT_RECORD, &modifier), 1);
  EXPECT_EQ(modifier, DOT_ABOVE);
  EXPECT_EQ(b.mod, DOT_ABOVE);
}

TEST(Testumlaut, SeparateMarkAboveALowBox) {
  // The box is the body alone; the acute reaches up to row m1 + 1.
  page_job page(40, 40);
  page.draw(X0, M1 + 1, {"........##...", ".......##....", "......##.....", ".....##......"});
  page.fill(X0, BODY_TOP, X0 + 12, BODY_BOTTOM);
  box b = page.make_box(X0, BODY_TOP, X0 + 12, BODY_BOTTOM, M1, M2, M3, M4);
  charcode modifier = ' ';
  EXPECT_EQ(testumlaut(&b, engine_test::CS, UMLAUT_MOVE_TOP, &modifier), 1);
  EXPECT_EQ(modifier, ACUTE_ACCENT);
  EXPECT_EQ(b.y0, M1 + 5);  // the first blank row below the mark
}

TEST(Testumlaut, NoMarkCases) {
  struct no_mark_case {
    const char* what;
    picture rows;  // drawn at (X0, top)
    int top, box_x0, box_x1, box_y0, box_y1;
    int dots_after, y0_after;
    charcode modifier_after;
  } cases[] = {
      // 4 rows or fewer: nothing written
      {"too small", {"#####", "#####", "#####", "#####"}, 26, X0, X0 + 4, 26, 29, 7, 26, ' '},
      // wholly above the middle of m1 and m2: no region
      {"quote", {"#.#", "#.#", "#.#", "#.#", "#.#"}, 10, X0, X0 + 2, 10, 14, 0, 10, ' '},
      // a region of one row: modifier 0, box untouched
      {"one row", {"#####", ".....", ".....", "#####", "#####", "#####"}, 17, X0, X0 + 4, 17, 22, 7, 17, 0},
      // a low box with a bar above that runs out on both sides: rejected,
      // the box's top moves up to the bar
      {"runs out", {"###############", "###############"}, M1 + 1, X0 + 1, X0 + 13, BODY_TOP, BODY_BOTTOM, 0,
       M1 + 1, 0},
  };
  for (const auto& t : cases) {
    page_job page(40, 40);
    page.draw(X0, t.top, t.rows);
    if (t.box_y1 == BODY_BOTTOM && t.box_y0 == BODY_TOP) page.fill(t.box_x0, BODY_TOP, t.box_x1, BODY_BOTTOM);
    box b = page.make_box(t.box_x0, t.box_y0, t.box_x1, t.box_y1, M1, M2, M3, M4);
    b.dots = 7;
    charcode modifier = ' ';
    EXPECT_EQ(testumlaut(&b, engine_test::CS, UMLAUT_RECORD, &modifier), 0) << t.what;
    EXPECT_EQ(b.dots, t.dots_after) << t.what;
    EXPECT_EQ(b.y0, t.y0_after) << t.what;
    EXPECT_EQ(modifier, t.modifier_after) << t.what;
  }
}

// Where the mark region is looked for and how far it reaches to the left.
// The body is a solid rectangle, the mark a picture, both drawn on the
// page; the box spans the body and, when it lies in the box, the mark.
TEST(Testumlaut, RegionSearchAndLeftExtent) {
  struct lines {
    int m1, m2, m3, m4;
  };
  struct region_case {
    const char* what;
    picture mark;
    int mark_x, mark_y;
    int body_x0, body_y0, body_x1, body_y1;
    int box_y0;
    lines rows;
    int flags;
    int count, dots;
    charcode mod;       // in the box (7 when not written)
    charcode modifier;  // the variable (' ' when not written)
    int y0_after;
  };
  const picture acute = {"........##...", ".......##....", "......##.....", ".....##......"};
  const lines usual{M1, M2, M3, M4};
  const std::vector<region_case> cases = {
      // A capital (top row 12, 2*12 <= 10 + 20) is searched from row
      // 10 - 3*10/4 = 3 down: past rows with ink two columns around the box,
      // then past blank rows. Row 3 is blank, the acute lies in rows 4..7;
      // with flag value 2 the top moves to the first blank row below it.
      {"acute over a capital", acute, X0, 4, X0, 12, X0 + 12, 29, 12, usual, UMLAUT_MOVE_TOP, 1, 1, ACUTE_ACCENT,
       ACUTE_ACCENT, 8},
      {"acute over a capital, top kept", acute, X0, 4, X0, 12, X0 + 12, 29, 12, usual, UMLAUT_RECORD, 1, 1,
       ACUTE_ACCENT, ACUTE_ACCENT, 12},
      // ink in the search's first row (a stroke of the line above) is passed
      // over, and nothing else lies above the box
      {"stroke in the first row", {"#####", "#####"}, X0 + 4, 3, X0, 12, X0 + 12, 29, 12, usual, UMLAUT_RECORD, 0, 0,
       7, ' ', 12},
      // m1 3, m2 13: the start row 3 - 3*10/4 is negative and becomes row 0,
      // where the acute begins: it is passed over like the stroke
      {"mark in the page's first row", acute, X0, 0, X0, 8, X0 + 12, 22, 8, {3, 13, 23, 29}, UMLAUT_RECORD, 0, 0, 7,
       ' ', 8},
      // A stroke entering the mark rows from the left (columns x0-2 ..
      // x0+1) is skipped; the acute right of it is named with its margins
      // taken from the first blank column x0+2 (top L 6 R 3, bottom L 3 R 6).
      {"acute beside a stroke from the left", {"####......##...", "####.....##....", "####....##.....", "####...##......"},
       X0 - 2, 14, X0, 20, X0 + 12, 29, 14, usual, UMLAUT_RECORD, 1, 1, ACUTE_ACCENT, ACUTE_ACCENT, 14},
      // The skip stops at the middle column (2*xl < x0 + x1): a stroke
      // reaching it runs out of the mark to the left, and the region is
      // rejected although a dot stands right of it.
      {"stroke from the left up to the middle",
       {"#########.......", "#########..##...", "#########..##...", "#########......."}, X0 - 2, 14, X0, 20, X0 + 12,
       29, 14, usual, UMLAUT_RECORD, 0, 0, 0, 0, 14},
      // A region of one row inside the box: with flag value 2 the top has
      // already moved to the body when the one-row test gives up; dots and
      // mod are not written, the modifier variable gets 0.
      {"one-row mark, top moved", {"#####"}, X0, 17, X0, 20, X0 + 4, 22, 17, usual, UMLAUT_MOVE_TOP, 0, 7, 7, 0, 20},
  };
  for (const auto& t : cases) {
    page_job page(40, 40);
    page.draw(t.mark_x, t.mark_y, t.mark);
    page.fill(t.body_x0, t.body_y0, t.body_x1, t.body_y1);
    box b = page.make_box(t.body_x0, t.box_y0, t.body_x1, t.body_y1, t.rows.m1, t.rows.m2, t.rows.m3, t.rows.m4);
    b.dots = 7;
    b.mod = 7;
    charcode modifier = ' ';
    EXPECT_EQ(testumlaut(&b, engine_test::CS, t.flags, &modifier), t.count) << t.what;
    EXPECT_EQ(b.dots, t.dots) << t.what;
    EXPECT_EQ(b.mod, t.mod) << t.what;
    EXPECT_EQ(modifier, t.modifier) << t.what;
    EXPECT_EQ(b.y0, t.y0_after) << t.what;
  }
}

TEST(Testumlaut, FlagsZeroWritesOnlyTheModifier) {
  page_job page(40, 40);
  box b = draw_mark_over_body(page, {"..##....##...", "..##....##..."});
  const box before = b;
  charcode modifier = ' ';
  EXPECT_EQ(testumlaut(&b, engine_test::CS, 0, &modifier), 2);
  EXPECT_EQ(modifier, DIAERESIS);
  EXPECT_EQ(b.dots, before.dots);
  EXPECT_EQ(b.mod, before.mod);
  EXPECT_EQ(b.y0, before.y0);
}

}  // namespace
