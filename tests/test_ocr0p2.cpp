#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/families.h"
#include "engine_page.h"
#include "glyph_sheet.h"

namespace {

using engine_test::checked_sheet;
using engine_test::entry;
using engine_test::line_rows;
using engine_test::picture;

using run_result = engine_test::family_result;
run_result run(box b) { return engine_test::run_family(ocr0p2, b); }

// B, b, D, d and F of every sheet on their own lines: all reach m1 (high 1)
// and end at m3 (low 0), so B, D and d keep 100 and are only recorded; b
// ends the family with 100 and F with its weight. A serif F's foot serif
// stands left of the stem at the bottom: 100*98/100.
TEST(Ocr0p2, ReadsTheLettersOfTheGlyphSheets) {
  struct expectation {
    const char* font;
    int F_weight;
  };
  const expectation cases[] = {
      {"dejavusans", 100},     {"dejavuserif", 98},    {"freeserif", 98},
      {"liberationmono", 100}, {"liberationsans", 100}, {"liberationserif", 98},
  };
  for (const auto& t : cases) {
    // the sheet rows A..M and a..m with their ascenders
    const engine_test::ascender_rows& rows = engine_test::ascender_rows_of(t.font);
    checked_sheet s(t.font);
    struct glyph_case {
      char glyph;
      const line_rows& rows;
      charcode returned;
      std::vector<entry> candidates;
    };
    const std::vector<glyph_case> glyphs = {
        {'B', rows.capitals, NOT_RECOGNIZED, {{'B', 100}}},
        {'D', rows.capitals, NOT_RECOGNIZED, {{'D', 100}}},
        {'F', rows.capitals, 'F', {{'F', t.F_weight}}},
        {'b', rows.small, 'b', {{'b', 100}}},
        {'d', rows.small, NOT_RECOGNIZED, {{'d', 100}}},
    };
    for (const auto& g : glyphs) {
      const run_result r = run(s.glyph(g.glyph, g.rows));
      EXPECT_EQ(r.returned, g.returned) << t.font << " " << g.glyph;
      EXPECT_EQ(r.candidates, g.candidates) << t.font << " " << g.glyph;
    }
  }
}

// The flags and a mark lower the recorded weights (DejaVu Sans sheet, B and
// D at rows 78..108, 31 high).
TEST(Ocr0p2, LineFlagsAndMarksLowerTheWeights) {
  struct flag_case {
    const char* what;
    char glyph;
    line_rows rows;
    int dots;
    std::vector<entry> candidates;
  };
  const std::vector<flag_case> cases = {
      // 2*78 > 70 + 85 and not lifted (y1 = m3): high 0, B 99 (no indented
      // waist, dx 22 and dy 31 above 10)
      {"B below the capital band", 'B', {70, 85, 108, 117}, 0, {{'B', 99}}},
      // 2*108 >= 100 + 116: low; 100*98/100, dx above 15
      {"low B", 'B', {78, 86, 100, 116}, 0, {{'B', 98}}},
      // 100*94/100
      {"D under a mark", 'D', {78, 86, 108, 117}, 1, {{'D', 94}}},
      // high 0 and low 1: 100*99/100*99/100
      {"low D below the capital band", 'D', {70, 85, 100, 116}, 0, {{'D', 98}}},
  };
  checked_sheet s("dejavusans");
  for (const auto& t : cases) {
    box b = s.glyph(t.glyph, t.rows);
    b.dots = t.dots;
    const run_result r = run(b);
    EXPECT_EQ(r.returned, NOT_RECOGNIZED) << t.what;
    EXPECT_EQ(r.candidates, t.candidates) << t.what;
  }
}

// The drawn shapes stand at (5, 10) of a 40 x 60 page on this line.
constexpr engine_test::placement AT{5, 10, 40, 60};
constexpr line_rows LINE{10, 20, 30, 36};

// A shape drawn at AT on LINE that the family only records candidates for.
struct drawn_case {
  const char* what;
  picture art;
  std::vector<entry> candidates;
};

void expect_recorded_only(const std::vector<drawn_case>& cases) {
  for (const auto& t : cases) {
    const run_result r = engine_test::run_drawn(ocr0p2, t.art, LINE, AT);
    EXPECT_EQ(r.returned, NOT_RECOGNIZED) << t.what;
    EXPECT_EQ(r.candidates, t.candidates) << t.what;
  }
}

// A d whose row dy - dy/4 - 1 is not crossed twice (here the thick bottom
// of its bowl) is kept with 96 up to 15 rows and rejected above. The height
// that counts is the one in force: the D block shortens 16 rows to
// 16 - 16/16 = 15 when its middle column has 3 > 16/16 + 1 paper rows under
// the bowl (a foot on the left reaches lower), and the d block then reads 15
// rows, while the D block itself rejects the shape (row 15 - 3 holds ink on
// the right). The first two are no D either (ink in the top right corner),
// and none is a B, b or F (ink missing at their first tests).
TEST(Ocr0p2, LowRowOfTheBowlAndTheShortenedHeight) {
  const std::vector<drawn_case> cases = {
      {"fifteen rows",
       {".....##", ".....##", ".....##", ".....##", ".....##", "#######", "##...##", "##...##", "##...##", "##...##",
        "##...##", "#######", "#######", "#######", "#######"},
       {{'d', 96}}},
      {"sixteen rows",
       {".....##", ".....##", ".....##", ".....##", ".....##", ".....##", "#######", "##...##", "##...##", "##...##",
        "##...##", "#######", "#######", "#######", "#######", "#######"},
       {}},
      {"sixteen rows shortened by the D block",
       {".....##.", ".....##.", ".....###", "########", "##...###", "##...###", "##...###", "##...###", "##...###",
        "##...###", "##...###", "########", "########", "####.##.", "####....", "####...."},
       {{'d', 96}}},
  };
  expect_recorded_only(cases);
}

// Boxes too small for a block. A 3x3 D (a round right side and one hole)
// is read by the D block once its height guard lets it in; a b 3 pixels
// wide (a stem with a bowl at its foot) by the b block once its width
// guard does. Four rows are enough for the D block (100, only recorded).
TEST(Ocr0p2, SmallBoxesRunNoBlock) {
  const std::vector<drawn_case> cases = {
      // dx > 2 fails for every block
      {"two pixels wide", picture(20, "##"), {}},
      // dy > 3 and dy > 4 fail
      {"three pixels high", {"##.", "#.#", "##."}, {}},
      // dx > 3 fails for the b; the other blocks reject it (no ink in the
      // upper right for D and d, none at the top for F, two bars for B)
      {"three pixels wide", {"#..", "#..", "#..", "#..", "#..", "###", "#.#", "#.#", "#.#", "###"}, {}},
      {"four pixels high", {"##.", "#.#", "#.#", "##."}, {{'D', 100}}},
  };
  expect_recorded_only(cases);
}

}  // namespace
