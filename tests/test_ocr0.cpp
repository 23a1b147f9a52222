#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/unicode.h"
#include "engine/ocr0.h"
#include "engine_fakes.h"
#include "engine_page.h"

namespace {

using engine_test::all_families;
using engine_test::block_box;
using engine_test::chain_fakes;
using engine_test::entry;
using engine_test::list_of;
using engine_test::page_job;
using engine_test::picture;
using engine_test::shape_copy;

// Line rows of the drawn cases: capitals from 10, small letters from 20,
// base line 30, descenders to 36 (small letters 10 pixels high).
constexpr int M1 = 10, M2 = 20, M3 = 30, M4 = 36;

struct sign_case {
  const char* what;
  picture rows;
  int top;   // row of the picture's first line (column 5)
  int dots;  // marks found above the box before
  charcode result;
  std::vector<entry> candidates;
  bool families_run;  // false: a punctuation rule ended the chain
};

TEST(Ocr0, PunctuationRulesAndTheirWeights) {
  const std::vector<sign_case> cases = {
      // a solid bar above the base line: '-' 100, ends at once
      {"hyphen", {"##########", "##########"}, 24, 0, '-', {{'-', 100}}, false},
      // the same bar on the base line: '_' 100, the rules go on
      {"underscore", {"##########", "##########"}, 29, 0, '_', {{'_', 100}}, true},
      // a bar with a mark found above it
      {"bar with mark", {"##########", "##########"}, 24, 1, '=', {{'=', 97}}, true},
      {"two bars", {"##########", "##########", "..........", "..........", "##########", "##########"}, 22, 0,
       '=', {{'=', 100}}, false},
      // two 3x3 dots on the base line: top and bottom counts 3
      {"colon", {"###", "###", "###", ".....", "...", "...", "###", "###", "###"}, 21, 0, ':', {{':', 100}}, false},
      // bottom dot one row under the base line: j == 3 and y1 > m3 gives
      // 99; the semicolon rule then adds ';' 100*99/100 (j - i < dy/8)
      {"low colon", {"###", "###", "###", "...", "...", "...", "###", "###", "###"}, 23, 0, ':',
       {{':', 99}, {';', 99}}, true},
      // a dot over a tail: bottom count 6 (capped at dy/2), top count 3
      {"semicolon", {"###", "###", "###", "...", "...", "...", "###", "###", "###", ".##", ".#.", "#.."}, 21, 0,
       ';', {{';', 100}}, false},
      // a solid 4x4 dot: '.' 99, and ',' 100*98/100*98/100 = 96
      {"full stop", {"####", "####", "####", "####"}, 26, 0, '.', {{'.', 99}, {',', 96}}, true},
      // with a mark above: ':' 99, '.' 97, ';' 96 and ',' 96*99/100 = 95
      {"full stop with mark", {"####", "####", "####", "####"}, 26, 1, ':',
       {{':', 99}, {'.', 97}, {';', 96}, {',', 95}}, true},
      // leans like a comma (top-left paper run 1 > 0, top-right 0 < 2):
      // not a stop; ',' 100*99/100
      {"comma", {".##", "###", "###", ".##", ".#.", "#.."}, 26, 0, ',', {{',', 99}}, true},
      {"apostrophe", {"##", "##", "##", "##", "##", "##"}, 10, 0, '\'', {{'\'', 100}}, false},
      // a top row crossed twice: 100*96/100, too weak to end the chain
      {"apostrophe with a split top", {"#.#", "###", "###", ".#.", ".#.", ".#."}, 10, 0, '\'', {{'\'', 96}}, true},
      // its middle row (12) crossed twice: 100*98/100
      {"apostrophe split in the middle", {"###", "###", "#.#", ".#.", ".#.", ".#."}, 10, 0, '\'', {{'\'', 98}}, true},
      {"double quote", {"##..##", "##..##", "##..##", "##..##", "##..##", "##..##"}, 10, 0, '"', {{'"', 100}},
       false},
      // '~' 99; the quotes rule first gives '"' 96 (two crossings at the
      // bottom, ink in the middle column)
      {"tilde", {"..##...#", ".#..#.#.", "#....#.."}, 12, 0, '~', {{'~', 99}, {'"', 96}}, true},
      {"circumflex", {"..#..", ".#.#.", "#...#"}, 12, 0, '^', {{'^', 99}, {'"', 96}}, true},
  };
  for (const auto& t : cases) {
    page_job page(40, 50);
    page.draw(5, t.top, t.rows);
    box b = page.box_around(5, t.top, t.rows, M1, M2, M3, M4);
    b.dots = t.dots;
    shape_copy shape(b);
    chain_fakes fakes;
    EXPECT_EQ(ocr0(&b, &shape.p, engine_test::CS), t.result) << t.what;
    EXPECT_EQ(list_of(b), t.candidates) << t.what;
    EXPECT_EQ(fakes.names(), t.families_run ? all_families() : std::vector<std::string>{}) << t.what;
  }
}

// A caret of two one-pixel strokes, `height` rows high and 2*height - 1
// wide: the apex alone on row 0, the ends in the outer columns of the last.
picture caret(int height) {
  picture rows;
  for (int i = 0; i < height; i++) {
    std::string row(2 * height - 1, '.');
    row[height - 1 - i] = row[height - 1 + i] = '#';
    rows.push_back(row);
  }
  return rows;
}

// The circumflex rule takes a mark less than half as high as the line
// (2*dy < m4 - m1 = 26). Drawn at (5, 10), a 12-row caret passes its other
// tests (top at 10: 20 < m1 + m2; bottom at 21: 63 < m3 + 2*m2; the top
// row one stroke starting 11 in, the bottom row two at the edges): '^' 99.
// At 13 rows it is exactly half as high and left alone.
TEST(Ocr0, CircumflexOnlyForAMarkUnderHalfTheLine) {
  struct caret_case {
    int height;
    int weight;  // of '^', -1 when not recorded
  };
  const std::vector<caret_case> cases = {{12, 99}, {13, -1}};
  for (const auto& t : cases) {
    const picture mark = caret(t.height);
    page_job page(40, 50);
    page.draw(5, 10, mark);
    box b = page.box_around(5, 10, mark, M1, M2, M3, M4);
    shape_copy shape(b);
    chain_fakes fakes;
    ocr0(&b, &shape.p, engine_test::CS);
    EXPECT_EQ(engine_test::weight_of(b, '^'), t.weight) << t.height;
  }
}

struct real_case {
  const char* file;
  int x0, y0, x1, y1;
  int m1, m2, m3, m4;
  charcode result;
  std::vector<entry> candidates;
};

TEST(Ocr0, PunctuationOfRealLines) {
  // Boxes of the glyphs in the fixture lines; the line rows are those of
  // each line's letters (capital or ascender top, small-letter top, base
  // row, descender bottom).
  const std::vector<real_case> cases = {
      // comma after "dog": not round (row 5 of column 1 is paper), leans
      {"line.pbm", 1147, 48, 1153, 59, 16, 26, 53, 63, ',', {{',', 99}}},
      // final full stop, solid 5x6
      {"line.pbm", 1499, 48, 1503, 53, 16, 26, 53, 63, '.', {{'.', 99}, {',', 96}}},
      // comma after "Cafe"
      {"accents.pbm", 111, 46, 117, 58, 17, 28, 50, 61, ',', {{',', 99}}},
      // colon after "facade" (both dots in one box): counts 6 and 6
      {"accents.pbm", 389, 28, 394, 50, 17, 28, 50, 61, ':', {{':', 100}}},
      // final full stop, rounded 6x6: '.' 99, ',' 100*98/100*98/100
      {"accents.pbm", 913, 45, 918, 50, 17, 28, 50, 61, '.', {{'.', 99}, {',', 96}}},
  };
  for (const auto& t : cases) {
    page_job page(1, 1);
    ASSERT_TRUE(page.load_pbm(engine_test::fixture(t.file))) << t.file;
    box b = page.make_box(t.x0, t.y0, t.x1, t.y1, t.m1, t.m2, t.m3, t.m4);
    shape_copy shape(b);
    chain_fakes fakes;
    EXPECT_EQ(ocr0(&b, &shape.p, engine_test::CS), t.result) << t.file << " " << t.x0;
    EXPECT_EQ(list_of(b), t.candidates) << t.file << " " << t.x0;
  }
}

struct chain_case {
  const char* what;
  std::vector<std::pair<int, engine_test::fake_script>> scripts;  // slot, script
  charcode result;
  std::vector<std::string> called;
};

TEST(Ocr0, ChainOrderAndStopRule) {
  using engine_test::fake_script;
  auto first = [](int n) {
    auto all = all_families();
    return std::vector<std::string>(all.begin(), all.begin() + n);
  };
  const std::vector<chain_case> cases = {
      {"nobody knows it", {}, NOT_RECOGNIZED, all_families()},
      {"quick rule names it", {{engine_test::QUICK, {0, 0, 'l'}}}, 'l', first(1)},
      {"sure family stops the chain", {{1, {'e', 100, 'e'}}}, 'e', first(2)},
      {"weaker family lets the rest run", {{1, {'e', 97, NOT_RECOGNIZED}}}, 'e', all_families()},
      {"sure weight without a result goes on", {{1, {'e', 100, NOT_RECOGNIZED}}}, 'e', all_families()},
      {"a later sure family stops", {{1, {'e', 97, 'e'}}, {4, {'t', 100, 't'}}}, 't', first(5)},
      // 99 is not sure: the digits family still runs after it
      {"99 is not sure", {{8, {'n', 99, 'n'}}}, 'n', all_families()},
      // the best candidate 96 > 95 becomes the result
      {"best candidate wins", {{2, {'b', 96, NOT_RECOGNIZED}}, {3, {'u', 80, 'u'}}}, 'b', all_families()},
      // weak candidates only: a result that is a candidate becomes slot 0
      {"weak result is replaced by the best", {{2, {'b', 90, NOT_RECOGNIZED}}, {11, {'x', 80, 'x'}}}, 'b',
       all_families()},
      // weak candidates only: a result that is no candidate stays
      {"weak result that is no candidate", {{2, {'b', 90, NOT_RECOGNIZED}}, {11, {0, 0, 'x'}}}, 'x',
       all_families()},
  };
  for (const auto& t : cases) {
    block_box c;
    shape_copy shape(c.b);
    chain_fakes fakes;
    for (const auto& [slot, script] : t.scripts) fakes.scripts[slot] = script;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ocr0(&c.b, &shape.p, engine_test::CS), t.result) << t.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << t.what;
    EXPECT_EQ(fakes.names(), t.called) << t.what;
  }
}

TEST(Ocr0, FamiliesGetTheBoxShapeAndThreshold) {
  block_box c;
  shape_copy shape(c.b);
  chain_fakes fakes;
  ocr0(&c.b, &shape.p, 123);
  ASSERT_EQ(fakes.calls.size(), 12u);
  for (const auto& call : fakes.calls) {
    EXPECT_EQ(call.cs, 123) << call.family;
    EXPECT_EQ(call.shape_width, 8) << call.family;
    EXPECT_EQ(call.shape_height, 14) << call.family;
  }
}

TEST(Ocr0, ResultWithoutCandidateIsReported) {
  block_box c;
  c.page.job.char_filter = "abc";  // refuses the 'x' the last family records
  shape_copy shape(c.b);
  chain_fakes fakes;
  fakes.scripts[11] = {'x', 100, 'x'};
  testing::internal::CaptureStderr();
  EXPECT_EQ(ocr0(&c.b, &shape.p, engine_test::CS), 'x');
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "<!--ERROR 576-->");
  EXPECT_EQ(c.b.cand_count, 0);
}

TEST(Ocr0, DigitsOnlyRunsTheDigitFamilyAlone) {
  block_box c;
  c.page.job.only_numbers = 1;
  shape_copy shape(c.b);
  chain_fakes fakes;
  // Its result comes back as it is: no final choice makes the stronger
  // candidate '7' the result.
  fakes.scripts[engine_test::DIGITS] = {'7', 99, '1'};
  EXPECT_EQ(ocr0(&c.b, &shape.p, engine_test::CS), '1');
  EXPECT_EQ(fakes.names(), std::vector<std::string>{"digits"});
}

TEST(Ocr0, DigitsOnlyStillRunsThePunctuationRules) {
  page_job page(40, 50);
  page.fill(5, 24, 14, 25);  // the hyphen bar
  page.job.only_numbers = 1;
  box b = page.make_box(5, 24, 14, 25, M1, M2, M3, M4);
  shape_copy shape(b);
  chain_fakes fakes;
  EXPECT_EQ(ocr0(&b, &shape.p, engine_test::CS), '-');
  EXPECT_TRUE(fakes.calls.empty());
}

TEST(Ocr0, BottomCutMovesTheBoxBottom) {
  // A stem from the small-letter top down to 27, a gap in rows 28..31 and
  // a speck in rows 32..34 off the middle column: the bottom becomes the
  // first blank row at or below (m2+m3)/2 = 25 with no ink under the
  // middle column, row 28.
  page_job page(40, 50);
  page.fill(10, 16, 12, 27);
  page.fill(13, 32, 13, 34);
  box b = page.make_box(10, 16, 13, 34, M1, M2, M3, M4);
  shape_copy shape(b);
  chain_fakes fakes;
  ocr0(&b, &shape.p, engine_test::CS);
  EXPECT_EQ(b.y1, 28);
  ASSERT_FALSE(fakes.calls.empty());
  EXPECT_EQ(fakes.calls[0].y1, 28);
  EXPECT_EQ(fakes.calls[0].shape_height, 19);  // the shape stays as it was
}

TEST(Ocr0, AccentAboveMovesTheTopAndComposes) {
  // Two dots in rows 16..17 over a body in rows 20..29, no mark recorded
  // before: the accent step finds them (first ink row a = 16, first blank
  // row b = 18, 5*(18-16+1) > m2-m1) and the families see the body alone.
  page_job page(40, 50);
  page.draw(5, 16, {"..##....##...", "..##....##..."});
  page.fill(5, 20, 17, 29);
  box b = page.make_box(5, 16, 17, 29, M1, M2, M3, M4);
  shape_copy shape(b);
  chain_fakes fakes;
  fakes.scripts[1] = {'a', 100, 'a'};
  EXPECT_EQ(ocr0(&b, &shape.p, engine_test::CS), 0xE4);
  EXPECT_EQ(b.dots, 2);
  EXPECT_EQ(b.mod, DIAERESIS);
  EXPECT_EQ(b.y0, 20);
  ASSERT_GE(fakes.calls.size(), 2u);
  EXPECT_EQ(fakes.calls[1].y0, 20);
  EXPECT_EQ(list_of(b), (std::vector<entry>{{0xE4, 100}}));
}

}  // namespace
