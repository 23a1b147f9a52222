#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/families.h"
#include "engine_page.h"

namespace {

using engine_test::entry;
using engine_test::family_result;
using engine_test::line_rows;
using engine_test::picture;

// Draws the picture at (4, y) on a page with room to its right and below,
// boxes it with the given line rows and runs the family on it.
family_result run_at(const picture& pic, int y, line_rows r) {
  return engine_test::run_drawn(ocr0px, pic, r, engine_test::placement{4, y, 40, 60});
}

picture solid(int w, int h) { return picture(h, std::string(w, '#')); }

// Line rows for every case: capital top 10, small-letter top 20, base line
// 40, descender line 50. A box is high when its top is at row 15 or above,
// low when its bottom is at row 45 or below.
constexpr line_rows line{10, 20, 40, 50};

struct solid_case {
  const char* what;
  int w, h, y;
  std::vector<entry> expected;
};

// A box of solid ink wide enough (2*dx > dy) is a bullet, 96, or 76 when it
// lies low without reaching high; one more than four times as tall as wide
// that reaches high is a vertical line, 90. No other rule accepts solid ink.
TEST(Ocr0px, SolidBoxesAreBulletsAndVerticalLines) {
  const std::vector<solid_case> cases = {
      {"dot on the middle band", 6, 6, 25, {{0x2022, 96}}},
      {"dot below the base line", 6, 6, 42, {{0x2022, 76}}},
      {"block from capital top to below the base line", 20, 38, 10, {{0x2022, 96}}},
      {"just too tall for a bullet", 5, 10, 25, {}},
      {"bar from the capital top", 2, 12, 10, {{'|', 90}}},
      {"bar starting at row 15, still high", 3, 13, 15, {{'|', 90}}},
      {"bar starting at row 16, not high", 3, 13, 16, {}},
      {"bar four times as tall as wide", 3, 12, 10, {}},
  };
  for (const auto& t : cases) {
    const family_result r = run_at(solid(t.w, t.h), t.y, line);
    EXPECT_EQ(r.returned, NOT_RECOGNIZED) << t.what;
    EXPECT_EQ(r.candidates, t.expected) << t.what;
  }
}

TEST(Ocr0px, PaperInsideASolidShapeRejectsBulletAndBar) {
  picture bar = solid(3, 12);
  bar[6][1] = '.';
  EXPECT_TRUE(run_at(bar, 10, line).candidates.empty());
  picture dot = solid(6, 6);
  dot[0][0] = '.';
  EXPECT_TRUE(run_at(dot, 25, line).candidates.empty());
}

// Upper ring, slash and lower ring, 11 x 15. The main diagonal crosses
// the upper ring twice, the slash once and the lower ring twice (5); rows 3
// and 11 cross three strokes; the rings are the only holes; the top left
// and bottom right corners are rounded (row 0 starts one pixel further in
// than row 1; row 14 ends two pixels in from the right, row 13 one). Every
// other rule rejects it: no two-stroke rows for ff, # and cent, the ae
// needs a hole in its left three quarters below the top quarter, AE a
// single stroke on the top row, the stroked O three crossings on the
// middle row, Omega a blank middle column.
const picture percent_sign = {
    ".###......#",  //
    "#...#....#.",  //
    "#...#....#.",  //
    "#...#...#..",  //
    ".###...#...",  //
    ".......#...",  //
    "......#....",  //
    ".....#.....",  //
    ".....#.....",  //
    "....#......",  //
    "....#..##..",  //
    "...#..#..#.",  //
    "..#...#..#.",  //
    "..#...#..#.",  //
    ".#.....##..",  //
};

TEST(Ocr0px, PercentSign) {
  // On its line: weight 100, and the family ends with '%'.
  family_result r = run_at(percent_sign, 26, line);
  EXPECT_EQ(r.returned, '%');
  EXPECT_EQ(r.candidates, (std::vector<entry>{{'%', 100}}));

  // Reaching below the middle of the descender band: 100 x 98/100, and the
  // family goes on (the Omega rule rejects the slash in the middle column).
  r = run_at(percent_sign, 31, line);
  EXPECT_EQ(r.returned, NOT_RECOGNIZED);
  EXPECT_EQ(r.candidates, (std::vector<entry>{{'%', 98}}));

  // A square top left corner: row 0 starts as far in as row 1 does,
  // 100 x 96/100.
  picture square = percent_sign;
  square[0][0] = '#';
  r = run_at(square, 26, line);
  EXPECT_EQ(r.returned, NOT_RECOGNIZED);
  EXPECT_EQ(r.candidates, (std::vector<entry>{{'%', 96}}));

  // A gap in the left side of the upper ring: without its hole the sign is
  // rejected.
  picture open = percent_sign;
  open[2][0] = '.';
  r = run_at(open, 26, line);
  EXPECT_EQ(r.returned, NOT_RECOGNIZED);
  EXPECT_EQ(r.candidates, (std::vector<entry>{}));
}

// Two stems and two full bars, 10 x 12, one hole between them.
const picture number_sign = {
    "..#...#...",  //
    "..#...#...",  //
    "..#...#...",  //
    "##########",  //
    "..#...#...",  //
    "..#...#...",  //
    "..#...#...",  //
    "..#...#...",  //
    "##########",  //
    "..#...#...",  //
    "..#...#...",  //
    "..#...#...",  //
};

TEST(Ocr0px, NumberSign) {
  // On its line 99; reaching low 96 (the C with cedilla rule, which runs
  // for low boxes, finds too little paper right of the middle rows).
  const std::vector<std::pair<int, int>> cases = {{26, 99}, {34, 96}};
  for (const auto& [y, weight] : cases) {
    const family_result r = run_at(number_sign, y, line);
    EXPECT_EQ(r.returned, NOT_RECOGNIZED) << y;
    EXPECT_EQ(r.candidates, (std::vector<entry>{{'#', weight}})) << y;
  }
  // Without the upper bar no row of the upper half is crossed by a bar.
  picture no_bar = number_sign;
  no_bar[3] = "..#...#...";
  EXPECT_TRUE(run_at(no_bar, 26, line).candidates.empty());
}

// A ring cut by a stroke from the top right corner to the bottom left
// corner, 12 x 12: three crossings on the middle row and the middle column,
// one in each third of the middle row, two holes, and ink within two
// pixels right of the line between the stroke's ends on every row. The
// percent rule accepts the same shape: rows 3 and 8 cross three strokes,
// and the box is too small for its hole tests, so it gets 99 (the main
// diagonal crosses twice, not five times) x 98/100 = 97.
const picture o_stroke = {
    "...........#",  //
    "...######.#.",  //
    "..#......#..",  //
    ".#......#.#.",  //
    ".#.....#..#.",  //
    ".#....#...#.",  //
    ".#...#....#.",  //
    ".#..#.....#.",  //
    ".#.#......#.",  //
    "..#......#..",  //
    ".#.######...",  //
    "#...........",  //
};

TEST(Ocr0px, OWithStrokeTakesItsCaseFromTheLine) {
  struct line_case {
    const char* what;
    line_rows r;
    charcode expected;
  };
  // The box's top is row 20 in every case.
  const std::vector<line_case> cases = {
      {"top at the capital top", {19, 25, 31, 36}, 0xD8},
      {"top at the small-letter top", {10, 20, 31, 36}, 0xF8},
      {"top exactly between capital and small-letter top", {18, 22, 31, 36}, 0xF8},
  };
  for (const auto& t : cases) {
    const family_result r = run_at(o_stroke, 20, t.r);
    EXPECT_EQ(r.returned, NOT_RECOGNIZED) << t.what;
    EXPECT_EQ(r.candidates, (std::vector<entry>{{t.expected, 99}, {'%', 97}})) << t.what;
  }
}

// A round top arc, the middle column blank below it down to the bottom,
// legs close together at row 12 and feet turned outwards on rows 14 and 15,
// 16 x 16. The row of the feet reads paper 0, ink to column 7, paper to
// column 9 and ink to the end: 0, 7, 9, 16 against the bounds 2, 6..8,
// 8..10 and 14.
const picture omega = {
    ".....######.....",  //
    "...##......##...",  //
    "..#..........#..",  //
    ".#............#.",  //
    ".#............#.",  //
    "#..............#",  //
    "#..............#",  //
    "#..............#",  //
    "#..............#",  //
    ".#............#.",  //
    "..#..........#..",  //
    "...#........#...",  //
    "....##....##....",  //
    ".....##..##.....",  //
    "#######..#######",  //
    "#######..#######",  //
};

TEST(Ocr0px, OmegaSetsTheFamilysResult) {
  // Box rows 20..35; high with the capital top at 20, not high with it at
  // 10 and the small letters from 16; never low (descender line 41).
  const std::vector<std::pair<line_rows, int>> cases = {{{20, 26, 35, 41}, 99}, {{10, 16, 35, 41}, 59}};
  for (const auto& [r, weight] : cases) {
    const family_result got = run_at(omega, 20, r);
    EXPECT_EQ(got.returned, 0x3A9) << weight;
    EXPECT_EQ(got.candidates, (std::vector<entry>{{0x3A9, weight}})) << weight;
  }
  // Feet that reach in to the middle close the opening between the legs.
  picture closed = omega;
  closed[14] = "################";
  closed[15] = "################";
  const family_result got = run_at(closed, 20, {20, 26, 35, 41});
  EXPECT_EQ(got.returned, NOT_RECOGNIZED);
  EXPECT_TRUE(got.candidates.empty());
}

// A c of thin strokes, 9 x 10, with a cedilla of four rows below it. The
// middle column has one row of ink on top and eight of paper below it; row
// 12 of the tail ends three pixels in from the right, and the paper above
// its middle runs four rows up to the c's lower arc.
const picture c_with_cedilla = {
    "...####..",  //
    "..#....#.",  //
    ".#......#",  //
    "#........",  //
    "#........",  //
    "#........",  //
    "#........",  //
    ".#......#",  //
    "..#....#.",  //
    "...####..",  //
    "....#....",  //
    ".....#...",  //
    ".....#...",  //
    "...##....",  //
};

TEST(Ocr0px, CWithCedillaOnlyForShapesReachingLow) {
  // Box rows 30..43: the c's body 30..39 is the small-letter band (base
  // line 39), the tail reaches the descender line 44, so the box is low.
  struct line_case {
    const char* what;
    line_rows r;
    charcode expected;
  };
  const std::vector<line_case> cases = {
      {"small letter", {24, 30, 39, 44}, 0xE7},
      {"capital height", {30, 34, 39, 44}, 0xC7},
  };
  for (const auto& t : cases) {
    const family_result r = run_at(c_with_cedilla, 30, t.r);
    EXPECT_EQ(r.returned, NOT_RECOGNIZED) << t.what;
    EXPECT_EQ(r.candidates, (std::vector<entry>{{t.expected, 98}})) << t.what;
  }
  // The c alone, on the base line, does not reach low: nothing here reads it.
  const picture c_alone(c_with_cedilla.begin(), c_with_cedilla.begin() + 10);
  EXPECT_TRUE(run_at(c_alone, 30, {24, 30, 39, 44}).candidates.empty());
}

// A c open on the right, 10 x 14, cut by a stroke from the top right corner
// to column 1 of the bottom row; the stroke closes the c's left part into
// one hole. Along the line between the stroke's ends (x = 8 - 7*y/14,
// shifted one column left) the paper reaches 2 pixels, more than
// (dx + 4)/8 = 1, on rows 0 and 2 and at most 1 elsewhere, so the weight is
// 98 x 96/100 = 94, then 94 x 96/100 = 90.
const picture cent_sign = {
    ".........#",  //
    "........#.",  //
    "........#.",  //
    "..######..",  //
    ".#....#...",  //
    "#.....#...",  //
    "#....#....",  //
    "#...#.....",  //
    "#..#......",  //
    ".#.#......",  //
    "..######..",  //
    "..#.......",  //
    ".#........",  //
    ".#........",  //
};

TEST(Ocr0px, CentSignLosesWeightForEveryRowOffItsStroke) {
  family_result r = run_at(cent_sign, 20, line);
  EXPECT_EQ(r.returned, NOT_RECOGNIZED);
  EXPECT_EQ(r.candidates, (std::vector<entry>{{0xA2, 90}}));

  // The tail stepping back to column 0 on row 12 leaves nine pixels of
  // paper right of the line there, more than (dx + 2)/4 = 3: rejected.
  picture wide = cent_sign;
  wide[12] = "#.........";
  r = run_at(wide, 20, line);
  EXPECT_EQ(r.candidates, (std::vector<entry>{}));
}

// A C with two bars, 10 x 12: the middle column crosses the top arc, both
// bars and the bottom arc; the first bar is 8 pixels long, the rows between
// the bars are open on the right, no hole.
const picture euro_sign = {
    "....#####.",  //
    "...#......",  //
    "..#.......",  //
    "########..",  //
    ".#........",  //
    ".#........",  //
    ".#........",  //
    "#######...",  //
    "..#.......",  //
    "..#.......",  //
    "...#......",  //
    "....#####.",  //
};

TEST(Ocr0px, EuroSign) {
  family_result r = run_at(euro_sign, 26, line);
  EXPECT_EQ(r.returned, NOT_RECOGNIZED);
  EXPECT_EQ(r.candidates, (std::vector<entry>{{0x20AC, 98}}));

  // Bars that stop short of the middle column: it crosses two strokes only.
  picture short_bars = euro_sign;
  short_bars[3] = "####......";
  short_bars[7] = "###.......";
  r = run_at(short_bars, 26, line);
  EXPECT_TRUE(r.candidates.empty());
}

// The ligature ff, 12 x 16: stems in columns 1-2 and 6-7 from row 1 down,
// the first f's arc on row 0 over columns 2-4, the second's over 7-11
// with its hook down to row 1 at column 11, one crossbar on row 5 from the
// left edge to column 10. Worked through the rule: rows 4 and 12 cross the
// two stems; the edge gaps are at most 5 on every row (5 on the rows of
// the stems, the same as at the foot row 14); column 3 is paper from the
// bottom up to the crossbar (10 rows), and crosses nothing but it; the
// crossbar is 11 long, the only stroke of its row; columns 6..8 hold ink in
// the top quarter; row 0 crosses two strokes, the hook fills the top right
// and the first stem the bottom left; the right edge stands 4 in on rows
// 4, 8 and 11; nothing is closed below the top quarter.
const picture ligature_ff = {
    "..###..#####", ".##...##...#", ".##...##....", ".##...##....",
    ".##...##....", "###########.", ".##...##....", ".##...##....",
    ".##...##....", ".##...##....", ".##...##....", ".##...##....",
    ".##...##....", ".##...##....", ".##...##....", ".##...##....",
};

// The letter ae, 15 x 12: an a whose bowl (rows 4-11, a hole in rows 5-10)
// leans on a stem in columns 6-7 that is the left side of an e, whose eye
// (a hole in rows 1-3) closes on the bar of row 4 and whose lower right is
// open. Row 2 right of column 3 crosses the stem and the e's right side;
// rows 9 and 11 cross more than one stroke; the diagonals cross three
// strokes each (the a's arc at (2, 1), the junction, the e's foot at
// (13, 10); the e's top at (13, 0), the junction, the bowl at (1, 10));
// rows 0 and 11 cross two; over rows 3..8 the left gap reaches 6 (row 3),
// the right gap 7 (rows 5-8), the bar is 13 long; the bowl is the one hole
// in the left three quarters below the top quarter, the eye the one hole
// in the right part above the bottom quarter.
const picture small_ae = {
    "..####...#####.", ".##...#.#....#.", "......###.....#", "......##......#",
    "..#############", ".#....##.......", "#.....##.......", "#.....##.......",
    "#.....##.......", "#.....##......#", ".#...#.##....#.", "..###...#####..",
};

// The letter AE, 16 x 16: the A's left leg from its apex (rows 0-1,
// columns 6-7) down to the bottom left, its right leg the E's stem in
// columns 7-8, the A's crossbar on row 7 running on as the E's middle bar
// to column 11, the E's top bar (rows 0-1) and bottom bar (rows 14-15) to
// the right edge. Rows 3 and 12 cross two strokes, the main diagonal three
// (the leg, the stem, the bottom bar); row 1 crosses one, the top bar from
// the right is 10 long; the left edge moves left going down, the middle
// bar is 9 long; the top and bottom bars are longer than a quarter; column
// 11 crosses the three bars, one in the top quarter and one in the bottom
// quarter, with nothing right of column 10 on row 12; the A's triangle is
// the one hole.
const picture capital_ae = {
    "......##########", "......##########", ".....#.##.......", ".....#.##.......",
    "....#..##.......", "....#..##.......", "...#...##.......", "...#########....",
    "..#....##.......", "..#....##.......", ".#.....##.......", ".#.....##.......",
    "#......##.......", "#......##.......", "#......#########", "#......#########",
};

// Each is recorded with 98 and the family goes on; no later rule takes the
// shape, and the family returns nothing. One fault each rules the letter
// out: the ff without the hook at the top right, the ae with its eye open
// at the top, the AE whose middle bar stops at the stem.
TEST(Ocr0px, LigatureAndAeWeights) {
  picture ff_no_hook = ligature_ff;
  ff_no_hook[0] = "..###..###..";
  ff_no_hook[1] = ".##...##....";
  // A speck between the stems on one of the rows the rule asks to cross the
  // two stems (either row 4 (dy/4) or row 3 (dy*3/16), and either row 12
  // (dy*3/4) or row 13): that row crosses three strokes, the other of its
  // pair still two, which is enough; nothing else the ff rule looks at
  // changes.
  auto ff_speck = [](int row) {
    picture p = ligature_ff;
    p[row] = ".##.#.##....";
    return p;
  };
  picture ae_open_eye = small_ae;
  ae_open_eye[0][11] = '.';
  picture ae_short_bar = capital_ae;
  ae_short_bar[7] = "...######.......";
  struct letter_case {
    const char* what;
    picture shape;
    charcode code;
    bool read;  // recorded with 98, and nothing else recorded
  };
  const std::vector<letter_case> cases = {
      {"ff", ligature_ff, 0xFB00, true},
      {"ff without the hook", ff_no_hook, 0xFB00, false},
      {"ff with a speck on row 3", ff_speck(3), 0xFB00, true},
      {"ff with a speck on row 4", ff_speck(4), 0xFB00, true},
      {"ff with a speck on row 12", ff_speck(12), 0xFB00, true},
      {"ff with a speck on row 13", ff_speck(13), 0xFB00, true},
      {"ae", small_ae, 0xE6, true},
      {"ae with an open eye", ae_open_eye, 0xE6, false},
      {"AE", capital_ae, 0xC6, true},
      {"AE with a short middle bar", ae_short_bar, 0xC6, false},
  };
  for (const auto& t : cases) {
    const family_result r = run_at(t.shape, 20, line);
    EXPECT_EQ(r.returned, NOT_RECOGNIZED) << t.what;
    if (t.read) {
      EXPECT_EQ(r.candidates, (std::vector<entry>{{t.code, 98}})) << t.what;
    } else {
      for (const auto& [code, weight] : r.candidates) EXPECT_NE(code, t.code) << t.what << " " << weight;
    }
  }
}

}  // namespace
