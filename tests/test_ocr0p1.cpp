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
using engine_test::placement;
using engine_test::stroke_picture;

using run_result = engine_test::family_result;
run_result run(box b) { return engine_test::run_family(ocr0p1, b); }

// The e and f of every sheet, on their own line. All of them sit between
// m2 (or m1) and m3, so low is 0; the e starts at m2, so high is 0 and no
// factor applies: e 100 ends the family. The f reaches m1 (high 1). A serif
// f's hook comes down again on the right (some row above the bar crossed
// twice): f 100. The sans and mono f end their hook in a flat arc: the hook
// step sets 98, and the overhang under the arc keeps it at 98, which is
// only recorded.
TEST(Ocr0p1, ReadsTheLettersOfTheGlyphSheets) {
  struct expectation {
    const char* font;
    int f_weight;
  };
  const expectation cases[] = {
      {"dejavusans", 98}, {"dejavuserif", 100},    {"freeserif", 100},
      {"liberationmono", 98}, {"liberationsans", 98}, {"liberationserif", 100},
  };
  for (const auto& t : cases) {
    // the sheet row a..m with its ascenders
    const line_rows rows = engine_test::ascender_rows_of(t.font).small;
    checked_sheet s(t.font);

    const run_result e = run(s.glyph('e', rows));
    EXPECT_EQ(e.returned, 'e') << t.font;
    EXPECT_EQ(e.candidates, (std::vector<entry>{{'e', 100}})) << t.font;

    const run_result f = run(s.glyph('f', rows));
    EXPECT_EQ(f.returned, t.f_weight > 98 ? 'f' : NOT_RECOGNIZED) << t.font;
    EXPECT_EQ(f.candidates, (std::vector<entry>{{'f', t.f_weight}})) << t.font;

    // c: every column of its middle half crosses the stroke twice, never
    // three times, so the e is rejected; at the x-height the f guard
    // (dy > m3 - m2 + 1) does not hold.
    const run_result c = run(s.glyph('c', rows));
    EXPECT_EQ(c.returned, NOT_RECOGNIZED) << t.font;
    EXPECT_TRUE(c.candidates.empty()) << t.font;
  }
}

// The flags and the mark change the weights (DejaVu sheets, e at rows
// 197..220 / 198..220 and f at 189..220, 32 high).
TEST(Ocr0p1, LineFlagsAndMarksChangeTheWeights) {
  struct flag_case {
    const char* what;
    const char* font;
    char glyph;
    line_rows rows;
    int dots;
    charcode returned;
    std::vector<entry> candidates;
  };
  const std::vector<flag_case> cases = {
      // 2*197 <= 189 + 205: high; e 100*99/100 = 99, not sure enough to end
      // the family; the f block runs (24 > 220 - 205 + 1) and rejects it.
      {"e reaching the capital band", "dejavusans", 'e', {189, 205, 220, 229}, 0, NOT_RECOGNIZED, {{'e', 99}}},
      // 2*220 >= 212 + 228: low; 100*99/100
      {"e reaching the descender band", "dejavusans", 'e', {189, 197, 212, 228}, 0, NOT_RECOGNIZED, {{'e', 99}}},
      // the e block has no guard on marks
      {"e under a mark", "dejavusans", 'e', {189, 197, 220, 229}, 1, 'e', {{'e', 100}}},
      // an f is never read under a mark
      {"f under a mark", "dejavuserif", 'f', {189, 198, 220, 229}, 1, NOT_RECOGNIZED, {}},
      // 2*189 > 180 + 197 and not lifted: high 0; 100*8/10
      {"f below the capital band", "dejavuserif", 'f', {180, 197, 220, 229}, 0, NOT_RECOGNIZED, {{'f', 80}}},
      // 2*220 >= 212 + 228: low; the flat-hook 98 becomes 99 and is returned
      {"low f", "dejavusans", 'f', {189, 197, 212, 228}, 0, 'f', {{'f', 99}}},
  };
  for (const auto& t : cases) {
    checked_sheet s(t.font);
    box b = s.glyph(t.glyph, t.rows);
    b.dots = t.dots;
    const run_result r = run(b);
    EXPECT_EQ(r.returned, t.returned) << t.what;
    EXPECT_EQ(r.candidates, t.candidates) << t.what;
  }
}

struct drawn_case {
  const char* what;
  picture art;  // drawn at (5, 20)
  line_rows rows;
  charcode returned;
  std::vector<entry> candidates;
};

void check_drawn(const std::vector<drawn_case>& cases) {
  for (const auto& t : cases) {
    const run_result r = engine_test::run_drawn(ocr0p1, t.art, t.rows, placement{5, 20, 40, 60});
    EXPECT_EQ(r.returned, t.returned) << t.what;
    EXPECT_EQ(r.candidates, t.candidates) << t.what;
  }
}

// A small e, 7 wide, with its bar in row 3 (dy/3) and an opening of one
// pixel at the bar's right end: row by row the right indent under the bar
// is at most 1 < 7/2, but the bar's indent 1 and the 5 paper pixels under
// its end make 6. Up to 11 rows this is read with 97 before the other
// factors; at 12 rows (bar in row 4) the e is rejected. The base line is
// the box's bottom; the f block does not run or rejects the shape.
TEST(Ocr0p1, SmallEOpenOverTwoRows) {
  const picture top = {"..###..", ".#...#.", "#.....#"};
  const picture bottom = {".#...#.", "..###.."};
  auto e_of = [&](int height, int bar_row) {
    picture head = top;
    while (static_cast<int>(head.size()) < bar_row) head.push_back("#.....#");
    head.push_back("######.");
    return stroke_picture(head, "#.....#", height, bottom);
  };
  const std::vector<drawn_case> cases = {
      // rows 20..30: high 0 (2*20 > 10 + 20), low 0
      {"eleven rows", e_of(11, 3), {10, 20, 30, 38}, NOT_RECOGNIZED, {{'e', 97}}},
      // 2*20 <= 15 + 25: high, 97*99/100
      {"eleven rows reaching the capital band", e_of(11, 3), {15, 25, 30, 38}, NOT_RECOGNIZED, {{'e', 96}}},
      {"twelve rows", e_of(12, 4), {10, 20, 31, 39}, NOT_RECOGNIZED, {}},
  };
  check_drawn(cases);
}

// An f, 7 wide and 20 high, bar in row 5, stem 2 wide, on a line where it
// reaches the capital band (high 1, low 0). Its hook comes down again on the
// right (row 1 crossed twice): f 100. A hook that does not (no row above the
// bar crossed twice) sets 98, and lowers it to 98*98/100 when no pair of
// paper pixels lies under a pair of ink pixels (for a shape at most 6 wide
// the right pixel of the pair suffices). A top row without paper takes
// x 98/100; ink in column 0 above row dy/4 = 5 with row 5 indented by more
// than 1 takes x 95/100. The e block rejects each of them.
TEST(Ocr0p1, HookTopRowAndTopLeftOfAnF) {
  const line_rows rows{20, 30, 39, 45};  // the f in rows 20..39
  const std::string stem = "..##...";
  const std::vector<drawn_case> cases = {
      {"open hook", stroke_picture({"...####", "..##..#", stem, stem, stem, "#######"}, stem, 20), rows,
       'f', {{'f', 100}}},
      // row 1 under the hook's columns 4..5 is paper
      {"flat hook with an overhang",
       stroke_picture({"...####", "..##...", stem, stem, stem, "#######"}, stem, 20), rows, NOT_RECOGNIZED,
       {{'f', 98}}},
      // every ink pair has ink under one of its pixels
      {"stepped hook", stroke_picture({"....###", "...###.", "..###..", stem, stem, "#######"}, stem, 20), rows,
       NOT_RECOGNIZED, {{'f', 96}}},
      // 6 wide: (5, 1) is paper under the ink of (4, 0) and (5, 0)
      {"narrow hook with the right pixel free",
       stroke_picture({"..####", "..###.", "..##..", "..##..", "..##..", "######"}, "..##..", 20), rows,
       NOT_RECOGNIZED, {{'f', 98}}},
      {"top row without paper", stroke_picture({"#######", "..##..#", stem, stem, stem, "#######"}, stem, 20), rows,
       NOT_RECOGNIZED, {{'f', 98}}},
      {"top row with one paper pixel",
       stroke_picture({".######", "..##..#", stem, stem, stem, "#######"}, stem, 20), rows, 'f', {{'f', 100}}},
      // the bar in row 4: column 0 meets ink after 4 < 5 rows, L(5) = 2
      {"bar above the quarter height", stroke_picture({"...####", "..##..#", stem, stem, "#######"}, stem, 20), rows,
       NOT_RECOGNIZED, {{'f', 95}}},
      // the same with the stem one column further left: L(5) = 1
      {"bar above the quarter height, stem at column 1",
       stroke_picture({"..#####", ".##...#", ".##....", ".##....", "#######"}, ".##....", 20), rows, 'f', {{'f', 100}}},
  };
  check_drawn(cases);
}

// Boxes too narrow or too flat for either block. Each shape but the solid
// block is one that the f block reads when its guard lets it in: a hook
// over a bar on a one-pixel stem (f 96: 98 for the flat hook, x 98/100 for
// the solid top row), and a hook, bar and stem 5 rows high on a line whose
// small letters are 2 rows high (dy > m3 - m2 + 1 holds; f 98).
TEST(Ocr0p1, SmallBoxesRunNoBlock) {
  struct size_case {
    const char* what;
    picture art;  // drawn at (5, 10)
    line_rows rows;
  };
  picture narrow_f = {"##", "#.", "#.", "#.", "##"};
  while (narrow_f.size() < 20) narrow_f.push_back("#.");
  const std::vector<size_case> cases = {
      {"two pixels wide", narrow_f, {10, 20, 30, 36}},  // dx > 2 fails for both blocks
      {"four pixels high", {"########", "########", "########", "########"}, {10, 20, 30, 36}},  // dy > 4 and dy > 5 fail
      {"five pixels high", {".###", ".#..", "###.", ".#..", ".#.."}, {10, 12, 14, 20}},  // dy > 5 fails for the f
  };
  for (const auto& t : cases) {
    const run_result r = engine_test::run_drawn(ocr0p1, t.art, t.rows, placement{5, 10, 40, 60});
    EXPECT_EQ(r.returned, NOT_RECOGNIZED) << t.what;
    EXPECT_EQ(r.candidates, std::vector<entry>{}) << t.what;
  }
}

}  // namespace
