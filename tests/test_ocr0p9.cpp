#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/families.h"
#include "engine_page.h"

namespace {

using engine_test::page_job;
using engine_test::shape_copy;
using entry = std::pair<charcode, int>;
using picture = std::vector<std::string>;

std::vector<entry> list_of(const box& b) {
  std::vector<entry> v;
  for (int i = 0; i < b.cand_count; i++) v.emplace_back(b.cand_code[i], b.cand_weight[i]);
  return v;
}

struct run_result {
  charcode returned;
  std::vector<entry> candidates;
};

run_result run(box b) {
  shape_copy shape(b);
  const charcode r = ocr0p9(&b, &shape.p, engine_test::CS);
  return {r, list_of(b)};
}

// Line rows relative to the top (y0) and the bottom (y1) of the drawn box.
struct rows_around {
  int m1, m2, m3, m4;  // m1, m2 from y0; m3, m4 from y1
  bool none = false;   // no text line: all four rows 0
};
// The top at m1, the bottom on the base line: high 1, low 0.
constexpr rows_around TALL{0, 3, 0, 4};
// The top well below m1 and m2, the bottom above the base line: neither
// high nor low.
constexpr rows_around SMALL{-10, -2, 1, 6};

constexpr int X = 10, Y = 20;  // where the pictures are drawn

struct drawn_case {
  const char* what;
  picture shape;
  rows_around rows;
  int mean_width;  // the job's mX
  charcode returned;
  std::vector<entry> candidates;
};

// Draws the case (and an extra picture at row extra_y) and runs the family
// on the box around the case's picture.
void check(const drawn_case& t, const picture& extra = {}, int extra_y = 0) {
  page_job page(60, 70);
  page.job.mX = t.mean_width;
  page.draw(X, Y, t.shape);
  if (!extra.empty()) page.draw(X, extra_y, extra);
  box b = page.box_around(X, Y, t.shape);
  if (!t.rows.none) {
    b.m1 = b.y0 + t.rows.m1;
    b.m2 = b.y0 + t.rows.m2;
    b.m3 = b.y1 + t.rows.m3;
    b.m4 = b.y1 + t.rows.m4;
  }
  const run_result r = run(b);
  EXPECT_EQ(r.returned, t.returned) << t.what;
  EXPECT_EQ(r.candidates, t.candidates) << t.what;
}

const picture slash = {
    "....##", "....##", "...##.", "...##.", "..##..", "..##..", ".##...", ".##...", "##....", "##....",
};
const picture backslash = {
    "##....", "##....", ".##...", ".##...", "..##..", "..##..", "...##.", "...##.", "....##", "....##",
};
const picture less = {
    ".....##", "....##.", "..##...", ".##....", "##.....", ".##....", "..##...", "....##.", ".....##",
};
const picture greater = {
    "##.....", ".##....", "...##..", "....##.", ".....##", "....##.", "...##..", ".##....", "##.....",
};
const picture open_square = {
    "####", "#...", "#...", "#...", "#...", "#...", "#...", "#...", "#...", "#...", "#...", "####",
};
const picture close_square = {
    "####", "...#", "...#", "...#", "...#", "...#", "...#", "...#", "...#", "...#", "...#", "####",
};
const picture plus = {
    "....#....", "....#....", "....#....", "....#....", "#########",
    "....#....", "....#....", "....#....", "....#....",
};
// A hook, a blank row, a dot.
const picture question = {
    ".#####.", "##...##", "##...##", "....##.", "...##..", "...##..", "...##..", ".......", "...##..", "...##..",
};
// A bar two pixels wide, a gap of two rows, a dot.
const picture exclamation = {
    "##", "##", "##", "##", "##", "##", "##", "##", "##", "##", "..", "..", "##", "##",
};

// Small drawn signs, each worked through the family's rules in order.
// slash (6 x 10): the runs of rows 0, 5 and 9 are r 0 2 4, l 4 2 0; the
// edges move by at most one pixel per row (limit 6/6 + 1); 0 <= 6/10,
// 2 > 6/4 and 4 - (6 - 4) > 6/4 give '/' 99 (after 96). The g rule finds
// one crossing in the middle column, the curly brackets no second arm in
// the outer columns, the ampersand ink in the top right.
// less (7 x 9): narrowest at row 4 (ym 4); l 5 0 5, r 0 5 0 on rows 0, 4,
// 8; 7 wide: 97, and 2*7 is not above the mean width 20; half way up the
// arms are 2 in (2*2 + 0 + 1 < 5 fails), so no factor. With the mean width
// 5, 2*7 > 5 and 4*7 > 9 give 98.
// open_square (4 x 12): row 0 is all ink (no paper beside the stroke), so
// the angle, round and slash rules reject; every row one stroke, top and
// bottom rows full, column 0 full and no ink right of the middle: '[' 98,
// 95 when not high. The ! rule finds no blank row.
// plus (9 x 9): corner squares of 3 x 3 (a = b = q = 2) are empty and row
// 4 holds ink from column 1 to 7: '+' 100, which ends the family. The
// middle column holds one stroke, so no g; row 4 is all ink, so no thin
// stroke.
// question (7 x 10): the hook holds no hole and is crossed twice on the
// line from the top left corner to half height; under rows 5 and 6 of ink
// comes blank row 7, then the dot in rows 8-9, nothing in column 6 beside
// it: '?' 98, returned although not sure. Before it the g rule finds no
// hole above its opening, the sharp s rule a fault in row 3, the plus ink
// in the top left corner, the first ampersand ink in the top right.
// exclamation (2 x 14): a single stroke in every row, first blank row 10
// below half height (7): '!' 99 when high, 95 when not; no other rule takes
// a box 2 wide, and the family returns nothing.
TEST(Ocr0p9, ReadsDrawnSigns) {
  const std::vector<drawn_case> cases = {
      {"slash", slash, TALL, 20, '/', {{'/', 99}}},
      {"backslash", backslash, TALL, 20, 0x5C, {{0x5C, 99}}},
      {"less than", less, SMALL, 20, '<', {{'<', 97}}},
      {"greater than", greater, SMALL, 20, '>', {{'>', 97}}},
      {"less than, narrow mean width", less, SMALL, 5, '<', {{'<', 98}}},
      {"open square bracket", open_square, TALL, 20, '[', {{'[', 98}}},
      {"close square bracket, not high", close_square, SMALL, 20, ']', {{']', 95}}},
      {"plus", plus, SMALL, 20, '+', {{'+', 100}}},
      {"question mark", question, TALL, 20, '?', {{'?', 98}}},
      {"exclamation mark", exclamation, TALL, 20, NOT_RECOGNIZED, {{'!', 99}}},
      {"exclamation mark, not high", exclamation, SMALL, 20, NOT_RECOGNIZED, {{'!', 95}}},
  };
  for (const auto& t : cases) check(t);
}

// The dot of ? and ! as a box of its own below the hook or the bar: the
// box ends with the hook (rows 0-6) or the bar (rows 0-9), and the dot is
// looked for between the box and m4, here 4 rows under the dot. With no
// text line (m4 0) no dot is looked for: the bar alone has no blank row.
TEST(Ocr0p9, FindsTheDotBelowTheBox) {
  const picture hook(question.begin(), question.begin() + 7);
  const picture dot = {"...##..", "...##.."};
  const picture bar(exclamation.begin(), exclamation.begin() + 10);
  const picture bar_dot = {"##", "##"};

  // Hook rows 0-6, dot rows 8-9: m3 on the dot's bottom (y1 + 3), m4 four
  // rows lower. The line from the top left corner to row 3 crosses the hook
  // twice; under the stem (rows 3-6) the blank row 7, the dot from row 8.
  check({"question mark", hook, {0, 3, 3, 7}, 20, '?', {{'?', 98}}}, dot, Y + 8);
  // Bar rows 0-9, dot rows 12-13: rows 10-11 blank, at or below half height.
  check({"exclamation mark", bar, {0, 3, 4, 8}, 20, NOT_RECOGNIZED, {{'!', 99}}}, bar_dot, Y + 12);
  check({"exclamation mark, no line", bar, {0, 0, 0, 0, true}, 20, NOT_RECOGNIZED, {}}, bar_dot, Y + 12);
}

}  // namespace

namespace {

// The g of a sheet's row a..m with that row's line rows, from each font's
// box list: m1 the top of b, m2 the top of m, m3 its bottom (the base
// line), m4 the bottom of g. The g starts at m2 and ends at m4: low 1,
// high 0, so no factor of the line flags applies.
run_result sheet_g(const std::string& font, int m1, int m2, int m3, int m4) {
  page_job page(8, 8);
  const std::string base = engine_test::fixture("glyphs-" + font);
  EXPECT_TRUE(page.load_pbm(base + ".pbm")) << font;
  std::ifstream in(base + ".box");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    char c = 0;
    int x = 0, y = 0, w = 0, h = 0;
    if (line.empty() || line[0] == '#' || !(s >> c >> x >> y >> w >> h) || c != 'g') continue;
    return run(page.make_box(x, y, x + w - 1, y + h - 1, m1, m2, m3, m4));
  }
  ADD_FAILURE() << "no g in " << font;
  return {NOT_RECOGNIZED, {}};
}

// A single-storey g: the middle column crosses the bowl's top and bottom
// and the tail (3), the paper under the bowl reaches in from the left past
// half the width, one hole above that opening and none below, the tail
// comes back to the left third, the right side runs straight: g 100, which
// ends the family.
TEST(Ocr0p9, ReadsTheSingleStoreyG) {
  struct g_case {
    const char* font;
    int m1, m2, m3, m4;
  };
  const g_case cases[] = {
      {"dejavusans", 189, 197, 220, 229},
      {"liberationsans", 191, 198, 220, 229},
      {"liberationmono", 191, 198, 220, 229},
  };
  for (const auto& t : cases) {
    const run_result r = sheet_g(t.font, t.m1, t.m2, t.m3, t.m4);
    EXPECT_EQ(r.returned, 'g') << t.font;
    EXPECT_EQ(r.candidates, (std::vector<entry>{{'g', 100}})) << t.font;
  }
}

}  // namespace
