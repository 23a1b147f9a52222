#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/families.h"
#include "engine_page.h"
#include "glyph_sheet.h"

namespace {

using engine_test::entry;
using engine_test::picture;

using run_result = engine_test::family_result;
run_result run(box b) { return engine_test::run_family(ocr0p9, b); }

using engine_test::rows_around;

// Line rows relative to the top (y0) and the bottom (y1) of the drawn box.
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
  bool no_line = false;  // no text line: all four rows 0
};

// Draws the case (and an extra picture at row extra_y) and runs the family
// on the box around the case's picture.
void check(const drawn_case& t, const picture& extra = {}, int extra_y = 0) {
  const engine_test::placement at{X, Y, 60, 70};
  engine_test::drawn_box d(t.shape, t.rows, at);
  if (t.no_line) d.b.m1 = d.b.m2 = d.b.m3 = d.b.m4 = 0;
  d.page.job.mX = t.mean_width;
  d.page.draw(X, extra_y, extra);
  const run_result r = run(d.b);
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

// The question mark's gap starts no higher than half way down: 2*g >=
// y0 + y1 for its first blank row g. An 11-row mark (y0 + y1 = 2*y0 + 10)
// of the hook's rows 0-4, blank rows and a dot on rows 8-10: with row 5 the
// first blank one it passes (the line from the top left corner to row 5
// meets the hook twice as in the 10-row mark, no hole, under the gap the
// dot leaves the right eighth empty): '?' 98. Without the hook's last row
// the gap starts at row 4 and the mark is no '?'.
TEST(Ocr0p9, QuestionMarkGapFromHalfHeight) {
  const picture hook(question.begin(), question.begin() + 5);
  const picture dot = {"...##..", "...##..", "...##.."};
  struct gap_case {
    int first_blank;  // row of the picture
    int weight;       // of '?', -1 when not recorded
  };
  const std::vector<gap_case> cases = {{5, 98}, {4, -1}};
  for (const auto& t : cases) {
    picture mark(hook.begin(), hook.begin() + t.first_blank);
    while (mark.size() < 8) mark.push_back(".......");
    mark.insert(mark.end(), dot.begin(), dot.end());
    const run_result r = engine_test::run_drawn(ocr0p9, mark, TALL, engine_test::placement{X, Y, 60, 70});
    EXPECT_EQ(engine_test::weight_of(r, '?'), t.weight) << t.first_blank;
  }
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
  check({"exclamation mark, no line", bar, {}, 20, NOT_RECOGNIZED, {}, true}, bar_dot, Y + 12);
}


// Round brackets 5 x 16 with a straight left (right) side over rows 4-11.
const picture open_round = {
    "...##", "..##.", "..#..", ".##..", "##...", "#....", "#....", "#....",
    "#....", "#....", "#....", "##...", ".##..", "..#..", "..##.", "...##",
};
picture mirrored(const picture& p) {
  picture m;
  for (const auto& row : p) m.emplace_back(row.rbegin(), row.rend());
  return m;
}
// Curly bracket 6 x 16: arms in column 3, the point in rows 7-8.
const picture open_curly = {
    "....##", "...#..", "...#..", "...#..", "...#..", "...#..", "..#...", "##....",
    "##....", "..#...", "...#..", "...#..", "...#..", "...#..", "...#..", "....##",
};
// Dollar 9 x 16: an S with its bowls closed by the stroke in column 4.
const picture dollar = {
    "....#....", "..#####..", ".##.#.##.", "##..#....", "##..#....", "##..#....", ".##.#....", "..#####..",
    "....#.##.", "....#..##", "....#..##", "....#..##", "##..#..##", ".##.#.##.", "..#####..", "....#....",
};
// Sharp s 8 x 16: the stem in columns 0-1, the notch at rows 6-7, the lower
// bowl open towards the stem at the bottom (column 2 of row 14).
const picture sharp_s = {
    "..####..", ".##..##.", "##....##", "##....##", "##....##", "##...##.", "##..##..", "##..##..",
    "##...##.", "##....##", "##....##", "##....##", "##....##", "##...##.", "##.###..", "##......",
};
// Ampersand 12 x 11 with an open top right: a small loop over a wider one,
// the arm at the right of rows 5-6 and the tail in rows 8-10.
const picture ampersand_open = {
    "...####.....", "..##..##....", "..##..##....", "...####.....", "..##.##.....", ".##...##..##",
    "##.....####.", "##......##..", "##.....####.", ".##...##..##", "..#####....#",
};
// Ampersand 12 x 16 with the arm raised to the top right (row 4).
const picture ampersand_arm = {
    "..###.......", ".#...#......", ".#...#......", ".#...#......", ".#...#....##", "..#.#.....#.",
    "...#......#.", "..#.###..#..", "#.#....#.#..", "##.....###..", "#.......#...", "#.......#...",
    "#.......#...", "#.......#...", ".#.....##...", "..######....",
};
// Asterisks 9 x 9: five arms from the centre row 3 (the legs drawn as the
// lines to (2,8) and (6,8)), six arms along column 4 and the lines between
// (0,1), (8,6) and (0,6), (8,1).
const picture asterisk_five = {
    "....#....", "....#....", "....#....", "#########", "....#....",
    "...#.#...", "...#.#...", "..#...#..", "..#...#..",
};
const picture asterisk_six = {
    "....#....", "#...#...#", ".##.#.##.", "...###...", "...###...",
    ".##.#.##.", "#...#...#", "....#....", "....#....",
};
// At sign 12 x 12: an outer ring open at the lower right round an a whose
// stem is column 8.
const picture at_sign = {
    "...######...", ".##......##.", "#..........#", "#...####...#", "#..#....#..#", "#..#....#..#",
    "#..#....#..#", "#..#....#..#", "#...#####..#", "#.........#.", ".##.........", "...######...",
};
// Section sign 8 x 20: a hook at the top, a ring in rows 5-14, a hook at
// the bottom.
const picture section = {
    "..####..", ".#....#.", ".#......", ".#......", "..#.....", "..##....", ".#..#...",
    "#....#..", "#.....#.", "#......#", "#......#", ".#.....#", "..#....#", "...#..#.",
    "....##..", "......#.", "......#.", "......#.", ".#....#.", "..####..",
};

// Each sign worked through the family's rules in order (TALL: high, not
// low; SMALL: neither).
// '(' : every row one thin stroke; the narrowest rows 6-10 give ym 8; not
// as wide as half the height, so no angle; on rows 1, 8, 15 (right) and 0,
// 8, 15 (left) r 1 4 0, l 3 0 3: the right side is deepest in the middle,
// the left shallowest, 2*5 < 16 >= h = 14; the top quarter's widest left
// run 3 (row 0) is undercut at row 2: '(' 98. The curly rule then finds two
// arms in columns 3-4 and the point in column 0, but ink in column 0 at row
// 4, within the top quarter: no '{'. The mirror image gives ')' 98.
// '{' : as a round bracket r 2 4 0, l 4 0 4 and h 14 give '(' 98; then
// every row one stroke, columns 3-5 crossed twice, column 4 clear and
// column 0 crossed once over rows 4-11, runs of 7 paper down and up column
// 1 (not below 7 and 6), column 0 clear in the top and bottom quarters:
// '{' 99, the family's code. Not high: h = dy + 4 is above dy, so no '(',
// and '{' 96. The mirror image likewise.
// '$' : two holes, empty corners, ink upper left and lower right, the
// stroke at column 4 in the top row (within 3..7) and the bottom row
// (within 1..4) and ink in columns 4..6 of every row: '$' 100, which ends
// the family. Before it the sharp s finds rows 2 and 7 not crossed twice,
// the thin-stroke rule row 2 crossed three times.
// sharp s: rows 4 and 2-10 crossed twice with ink on both halves, the
// notch at row 5 (1 >= 8/8), ink at the right of rows 3 and 8, column 4
// crossed three times, column 2 open from the bottom up to row 1 (deeper
// than the 1 of column 4), the top closed over columns 0-4, no hole: 0xDF
// 98, the family's code. The g rule finds no paper run from the left.
// '&' open: top right clear, column 6 inked at the top, a = min(2, 2),
// b = min(1, 0), the waist 3 in: 2*3 - 2 - 0 > 0; two holes, both within
// columns 0-8; column 11 crossed twice below row 2; row 8 crossed twice:
// '&' 99, 97 when not high (x 98/100). The dollar rule, finding the two
// holes too, stops at the ink in the bottom right corner.
// '&' with the arm up: rows 4, 8, 12, 15 crossed 3, 4 (2 of them right of
// column 6), 2, 1 times; column 0 once, column 4 four times, column 9 clear
// over rows 0-2; columns 4, 6 and 7 once each in rows 12-15; one hole in
// columns 0-5 and one in columns 1-8 above row 12: '&' 100, which ends the
// family. The open form stops at the arm's ink in the top right.
// five-armed '*' : the diagonal from the top left corner crosses once, row
// 8 twice; the upper arm, row 3 and both legs are all ink, (4,8) and both
// upper corners paper: '*' 96. The g rule, crossed three times on its
// slant, finds no hole above row 5.
// six-armed '*' : rows 1 and 6 crossed three times, both side columns
// twice, row 4 once and clear of columns 0-1 and 7-8, both diagonals and
// column 4 all ink: '*' 98. The five-armed rule finds row 8 crossed once.
// '@' : rows 6 and column 4 (dx*6/16) crossed four times, twice on either
// side of the crossing, one hole over the box and one in the inner
// rectangle: 0x40 99. The second ampersand form matches the crossings up to
// column 9, which is inked in row 1.
// section sign: row 15 clear of columns 0-4 and inked in 6-7, row 5 inked
// in 0-2 and clear of 4-7, column 4 inked in the top and bottom quarters
// and crossed four times, row 10 crossed twice, one hole in rows 5-14:
// 0xA7 96, and the family still returns nothing.
TEST(Ocr0p9, ReadsDrawnBracketsAndSigns) {
  const picture close_round = mirrored(open_round);
  const picture close_curly = mirrored(open_curly);
  const std::vector<drawn_case> cases = {
      {"open round bracket", open_round, TALL, 20, '(', {{'(', 98}}},
      {"close round bracket", close_round, TALL, 20, ')', {{')', 98}}},
      {"open curly bracket", open_curly, TALL, 20, '{', {{'{', 99}, {'(', 98}}},
      {"close curly bracket", close_curly, TALL, 20, '}', {{'}', 99}, {')', 98}}},
      {"open curly bracket, not high", open_curly, SMALL, 20, '{', {{'{', 96}}},
      {"close curly bracket, not high", close_curly, SMALL, 20, '}', {{'}', 96}}},
      {"dollar", dollar, TALL, 20, '$', {{'$', 100}}},
      {"sharp s", sharp_s, TALL, 20, 0xDF, {{0xDF, 98}}},
      {"ampersand, open top right", ampersand_open, TALL, 20, '&', {{'&', 99}}},
      {"ampersand, open top right, not high", ampersand_open, SMALL, 20, '&', {{'&', 97}}},
      {"ampersand, raised arm", ampersand_arm, TALL, 20, '&', {{'&', 100}}},
      {"asterisk, five arms", asterisk_five, SMALL, 20, NOT_RECOGNIZED, {{'*', 96}}},
      {"asterisk, six arms", asterisk_six, SMALL, 20, NOT_RECOGNIZED, {{'*', 98}}},
      {"commercial at", at_sign, SMALL, 20, NOT_RECOGNIZED, {{0x40, 99}}},
      {"section sign", section, TALL, 20, NOT_RECOGNIZED, {{0xA7, 96}}},
  };
  for (const auto& t : cases) check(t);
}

// The DejaVu Sans g (21 x 33 at 367, 197) with a speck inside its bowl,
// six columns in: on row dy/4 = 8 it makes that row cross three strokes,
// and the g is kept with 90; on row 7, which no test of the rule reads, it
// changes nothing (the middle column still crosses three strokes, the bowl
// is still the one hole above the opening, the right side is seen from the
// right edge).
TEST(Ocr0p9, GWithAThirdStrokeOnItsQuarterRow) {
  struct speck_case {
    int row;  // of the glyph
    int weight;
  };
  const std::vector<speck_case> cases = {{8, 90}, {7, 100}};
  for (const auto& t : cases) {
    engine_test::checked_sheet sheet("dejavusans");
    const box g = sheet.glyph('g', engine_test::ascender_rows_of("dejavusans").small);
    sheet.page.at(g.x0 + 6, g.y0 + t.row) = engine_test::INK;
    EXPECT_EQ(engine_test::weight_of(run(g), 'g'), t.weight) << t.row;
  }
}

// The curly bracket with an arm that ends one pixel further from the point:
// the end row holds only the outer column (5 of 6 paper from the point's
// side, more than 6*3/4 = 4), the row before it the column next to that,
// so columns 3-5 are still crossed twice and column 4 stays clear of the
// middle rows. Each such end costs 1 per cent of 99: 98, and 97 for both.
// The '}' is the mirror image and reads the same.
TEST(Ocr0p9, CurlyBracketArmsEndingFarFromThePoint) {
  picture low_end = open_curly;
  low_end[14] = "....#.";
  low_end[15] = ".....#";
  picture both_ends = low_end;
  both_ends[0] = ".....#";
  both_ends[1] = "....#.";
  struct arm_case {
    const char* what;
    picture shape;
    int weight;  // of '{', and of '}' for the mirror image
  };
  const std::vector<arm_case> cases = {
      {"arms ending 4 in", open_curly, 99},
      {"lower arm ending 5 in", low_end, 98},
      {"both arms ending 5 in", both_ends, 97},
  };
  const engine_test::placement at{X, Y, 60, 70};
  for (const auto& t : cases) {
    EXPECT_EQ(engine_test::weight_of(engine_test::run_drawn(ocr0p9, t.shape, TALL, at), '{'), t.weight) << t.what;
    EXPECT_EQ(engine_test::weight_of(engine_test::run_drawn(ocr0p9, mirrored(t.shape), TALL, at), '}'), t.weight)
        << t.what;
  }
}

// Near misses: each shape differs from a sign above in the one feature its
// rule guards, and no rule of the family takes it.
// - The round bracket on a line whose h (from m2 to half way down the
//   descender) is 18, above its height 16.
// - The dollar with its top pixel moved to column 2, left of the middle
//   third.
// - The sharp s with its lower bowl closed onto the stem (a B-like shape):
//   no column left of the middle is open deeper from the bottom.
// - The five-armed asterisk with the legs joined at the bottom: (4,8) is
//   ink.
// - The at sign with its outer ring closed: two holes.
// - The section sign not reaching high.
TEST(Ocr0p9, RejectsNearMisses) {
  picture dollar_shifted = dollar;
  dollar_shifted[0] = "..#......";
  picture sharp_closed = sharp_s;
  sharp_closed[14] = "######..";
  picture asterisk_joined = asterisk_five;
  asterisk_joined[8] = "..#####..";
  picture at_closed = at_sign;
  at_closed[10] = ".##.......#.";
  at_closed[11] = "...#######..";
  const std::vector<drawn_case> cases = {
      {"round bracket, line too deep", open_round, {0, 1, 0, 8}, 20, NOT_RECOGNIZED, {}},
      {"dollar, stroke off the middle", dollar_shifted, TALL, 20, NOT_RECOGNIZED, {}},
      {"sharp s, bowl closed", sharp_closed, TALL, 20, NOT_RECOGNIZED, {}},
      {"asterisk, legs joined", asterisk_joined, SMALL, 20, NOT_RECOGNIZED, {}},
      {"at sign, ring closed", at_closed, SMALL, 20, NOT_RECOGNIZED, {}},
      {"section sign, not high", section, SMALL, 20, NOT_RECOGNIZED, {}},
  };
  for (const auto& t : cases) check(t);
}

// Thin angle brackets 5 and 6 wide, 7 high, the point on row 3.
const picture less_5 = {"....#", "..##.", ".#...", "#....", ".#...", "..##.", "....#"};
const picture less_6 = {".....#", "...##.", ".##...", "#.....", ".##...", "...##.", ".....#"};
// A sharp s 8 x 16 whose right side dents in at row 11 (y1 - dy/4, two
// columns of paper) and whose lower bowl closes onto the bottom right
// corner pixel.
const picture sharp_s_foot = {
    "..####..", ".##..##.", "##....##", "##....##", "##....##", "##...##.", "##..##..", "##..##..",
    "##...##.", "##....##", "##...##.", "##...#..", "##...##.", "##....##", "##....##", "##.#####",
};

// Edge cases of the signs, worked as above.
// less_5: row 3 is the narrowest (ym 3); on rows 0, 3, 6 l 4 0 4, r 0 4 0;
// 5 wide, so 97 x 96/100 = 93 unless the box is wider than half the mean
// width (2*5 > mX; 4*5 > 7 always): mX 10 keeps 93, mX 9 gives 98. Half way
// up (rows 1 and 5) the arms are 2 in: 2*2 + 0 + 1 < 4 fails, no factor.
// The g rule finds the middle column and its slant crossed twice, the
// first ampersand ink at the top right; the curly brackets need 2*dy > 3*dx.
// less_6: likewise, 6 wide: 97 with no factor.
// sharp_s_foot, high and not low: rows 4 and 2-10 are crossed twice with
// ink on both halves; the notch (row 5, 1 >= 8/8), ink at the right of row
// 3 and of row 8, rows 10-12 at most 2 in, then the bottom right corner
// pixel is ink while row 11 is 2 > 8/8 in: rejected. Nothing else takes it:
// the g rule finds no paper run from the left under the bowl, the thin
// stroke rule row 1 crossed twice, the square brackets a bottom row crossed
// twice, the plus ink in the top left, the dollar no holes, the first
// ampersand ink in the top right, the second row 4 crossed twice, the
// question mark no dot below the box, the five-armed asterisk two crossings
// on the diagonal, the six-armed one row 2 crossed twice, the at sign row 8
// crossed twice, the section sign ink at the left of row 12.
// Reaching down (low) the corner is not looked at: column 4 is crossed
// three times, column 2 is open from the bottom up to row 2 (14 > 0 under
// column 4's ink), the top closed over columns 0-4, and low needs no test
// of holes: 0xDF 98. Not low it is 98 as well, holding no hole, with the
// corner pixel paper, or with the dent at row 11 only one column (8/8)
// deep.
TEST(Ocr0p9, EdgeCasesOfTheSigns) {
  constexpr rows_around TALL_LOW{0, 3, -4, 2};  // high and low
  picture corner_paper = sharp_s_foot;
  corner_paper[15] = "##.####.";
  picture shallow_dent = sharp_s_foot;
  shallow_dent[11] = "##...##.";
  const std::vector<drawn_case> cases = {
      {"less than 5 wide", less_5, SMALL, 10, '<', {{'<', 93}}},
      {"less than 5 wide, narrow mean width", less_5, SMALL, 9, '<', {{'<', 98}}},
      {"less than 6 wide", less_6, SMALL, 20, '<', {{'<', 97}}},
      {"sharp s, inked corner", sharp_s_foot, TALL, 20, NOT_RECOGNIZED, {}},
      {"sharp s, inked corner, low", sharp_s_foot, TALL_LOW, 20, 0xDF, {{0xDF, 98}}},
      {"sharp s, paper corner", corner_paper, TALL, 20, 0xDF, {{0xDF, 98}}},
      {"sharp s, inked corner, shallow dent", shallow_dent, TALL, 20, 0xDF, {{0xDF, 98}}},
  };
  for (const auto& t : cases) check(t);
}

}  // namespace

namespace {

// The g of a sheet's row a..m with that row's line rows with the ascenders
// (m2 the top of m, m4 the bottom of g). The g starts at m2 and ends at m4:
// low 1, high 0, so no factor of the line flags applies.
run_result sheet_g(const std::string& font) {
  engine_test::checked_sheet sheet(font);
  return run(sheet.glyph('g', engine_test::ascender_rows_of(font).small));
}

// A single-storey g: the middle column crosses the bowl's top and bottom
// and the tail (3), the paper under the bowl reaches in from the left past
// half the width, one hole above that opening and none below, the tail
// comes back to the left third, the right side runs straight: g 100, which
// ends the family.
TEST(Ocr0p9, ReadsTheSingleStoreyG) {
  for (const char* font : {"dejavusans", "liberationsans", "liberationmono"}) {
    const run_result r = sheet_g(font);
    EXPECT_EQ(r.returned, 'g') << font;
    EXPECT_EQ(r.candidates, (std::vector<entry>{{'g', 100}})) << font;
  }
}

// The same g of DejaVu Sans (rows 197..229) on other lines: a top that
// reaches the capital band (2*197 <= m1 + m2) costs 96/100, a bottom short
// of the middle of the descender band (2*229 < m3 + m4) 96/100 more. A g
// below 100 does not end the family, so only its own weight is looked at.
TEST(Ocr0p9, GWeightFollowsTheLineFlags) {
  struct flag_case {
    const char* what;
    engine_test::line_rows rows;
    int weight;
  };
  const std::vector<flag_case> cases = {
      {"on its line: low, not high", {189, 197, 220, 229}, 100},
      {"high and low", {189, 205, 220, 229}, 96},   // 394 <= 394
      {"neither", {189, 197, 229, 240}, 96},        // 458 < 469, 394 > 386
      {"high, not low", {189, 205, 229, 240}, 92},  // 100 x 96/100 x 96/100
  };
  engine_test::checked_sheet sheet("dejavusans");
  for (const auto& t : cases)
    EXPECT_EQ(engine_test::weight_of(run(sheet.glyph('g', t.rows)), 'g'), t.weight) << t.what;
}

}  // namespace
