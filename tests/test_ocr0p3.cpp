#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine_page.h"
#include "glyph_sheet.h"

namespace {

using engine_test::CS;
using engine_test::glyph_sheet;
using engine_test::page_job;
using engine_test::shape_copy;

constexpr charcode MICRO = 0xB5;

const auto& FONTS = engine_test::SHEET_FONTS;

struct letter_case {
  char glyph;
  charcode letter;  // the candidate the family must rank first
  int min_weight;
  charcode result;  // what the family returns
};

// Clean glyphs of every font: the letter is the family's best candidate.
// u, U, R and m come with at most small penalties; v and V always lose one
// point (weight x 99/100) and so stay at 99 or below; r never becomes the
// family's result, which stays unrecognised when nothing else is read.
TEST(Ocr0p3, ReadsItsLettersInEveryFont) {
  const std::vector<letter_case> cases = {
      {'u', 'u', 95, 'u'}, {'U', 'U', 95, 'U'}, {'v', 'v', 95, 'v'},
      {'V', 'V', 95, 'V'}, {'r', 'r', 95, NOT_RECOGNIZED}, {'R', 'R', 95, 'R'},
      {'m', 'm', 100, 'm'},
  };
  for (const char* font : FONTS) {
    glyph_sheet s(font);
    ASSERT_TRUE(s.loaded) << font;
    for (const auto& t : cases) {
      box b = s.glyph(t.glyph);
      shape_copy shape(b);
      const charcode r = ocr0p3(&b, &shape.p, CS);
      ASSERT_GT(b.cand_count, 0) << font << " " << t.glyph;
      EXPECT_EQ(b.cand_code[0], t.letter) << font << " " << t.glyph;
      EXPECT_GE(b.cand_weight[0], t.min_weight) << font << " " << t.glyph;
      EXPECT_EQ(r, t.result) << font << " " << t.glyph;
      if (t.letter == 'v' || t.letter == 'V') {
        EXPECT_LE(testac(&b, t.letter), 99) << font;
      }
    }
  }
}

// A mark found above the shape costs u one point in a hundred, r two and m
// one; m then no longer reaches 100 and is not returned.
TEST(Ocr0p3, MarkAboveLowersTheWeight) {
  struct mark_case {
    char glyph;
    int factor;
  };
  const std::vector<mark_case> cases = {{'u', 99}, {'r', 98}, {'m', 99}};
  glyph_sheet s("dejavusans");
  ASSERT_TRUE(s.loaded);
  for (const auto& t : cases) {
    box plain = s.glyph(t.glyph);
    shape_copy plain_shape(plain);
    ocr0p3(&plain, &plain_shape.p, CS);
    const int weight = testac(&plain, t.glyph);
    ASSERT_GT(weight, 0) << t.glyph;

    box marked = s.glyph(t.glyph);
    marked.dots = 1;
    shape_copy marked_shape(marked);
    const charcode r = ocr0p3(&marked, &marked_shape.p, CS);
    EXPECT_EQ(testac(&marked, t.glyph), weight * t.factor / 100) << t.glyph;
    if (t.glyph == 'm') {
      EXPECT_NE(r, 'm');
    }
  }
}

// The same small u with its line rows moved so that its top reaches the
// capitals' half: read as U.
TEST(Ocr0p3, HighShapeIsTheCapital) {
  glyph_sheet s("liberationsans");
  ASSERT_TRUE(s.loaded);
  box b = s.glyph('u');
  b.m2 = b.y0 + 8;
  b.m1 = b.y0 - 8;  // 2*y0 <= m1 + m2
  shape_copy shape(b);
  EXPECT_EQ(ocr0p3(&b, &shape.p, CS), 'U');
  EXPECT_GT(testac(&b, 'U'), 0);
  EXPECT_EQ(testac(&b, 'u'), 0);
}

// A u whose left leg goes on down to the descender line is the micro sign:
// recorded with the fixed weight 100, the family going on with the other
// blocks.
TEST(Ocr0p3, MicroSignHasFixedWeight) {
  glyph_sheet s("dejavusans");
  ASSERT_TRUE(s.loaded);
  box b = s.glyph('u');
  const int descender = b.m4;
  // The left leg of this u is columns 0..3 of its box: draw it on down.
  s.page.fill(b.x0, b.y1 + 1, b.x0 + 3, descender);
  b.y1 = descender;
  shape_copy shape(b);
  const charcode r = ocr0p3(&b, &shape.p, CS);
  EXPECT_EQ(testac(&b, MICRO), 100);
  EXPECT_EQ(r, MICRO);
}

// Too small for the blocks' guards, or failing early: nothing is recorded.
// The 4-high comb: u has two strikes on the right half of its top rows
// (dy/8 + 2 = 2), v sees several crossings on its two bottom rows, R finds
// paper in column 1 of the top quarter, m's first leg is the whole row.
// The other shapes are each read by one block once its height guard lets
// it in: the 3 x 3 cup as u 100, the 5 x 3 comb as m 100, the 5 x 3 wedge
// as v 99, the 4 x 4 hook as r 100 (its top bar covers the right half,
// its stem stays in the left quarter).
TEST(Ocr0p3, TinyShapesAreNotRead) {
  const std::vector<std::vector<std::string>> pictures = {
      {"#.#", "#.#", "###"},                 // 3 high: below every guard
      {"#.#.#", "#.#.#", "#####", "#.#.#"},  // 4 high: no r, no micro sign
      {"#####", "#.#.#", "#.#.#"},           // 3 high: no m (dy > 3)
      {"#...#", ".#.#.", "..#.."},           // 3 high: no v (dy > 3)
      {"####", "#...", "#...", "#..."},      // 4 high: no r (dy > 4)
  };
  for (const auto& rows : pictures) {
    page_job page(20, 20);
    page.draw(5, 5, rows);
    box b = page.box_around(5, 5, rows, 1, 5, 8, 11);
    shape_copy shape(b);
    EXPECT_EQ(ocr0p3(&b, &shape.p, CS), NOT_RECOGNIZED) << rows.size();
    EXPECT_EQ(b.cand_count, 0) << rows.size();
  }
}

}  // namespace

namespace {

using engine_test::entry;
using engine_test::picture;

using engine_test::line_rows;

// A drawn shape on a line, its box at (10, 20) of a 40 x 50 page.
struct drawn_case {
  const char* what;
  const picture& shape;
  line_rows line;
  int dots;
  std::vector<entry> candidates;
  charcode result;
};

void expect_drawn(const drawn_case& t) {
  const engine_test::family_result r =
      engine_test::run_drawn(ocr0p3, t.shape, t.line, engine_test::placement{10, 20, 40, 50}, t.dots);
  EXPECT_EQ(r.returned, t.result) << t.what;
  EXPECT_EQ(r.candidates, t.candidates) << t.what;
}

// A 5 x 6 u (rows 20..25) that no other block of the family reads; its
// own rules cost it nothing. Below the base line (low) it loses 2 per
// cent, with a mark above 1 per cent, with both 100 x 98/100 x 99/100;
// reaching the capitals' half makes it U, also when only the lifted top
// reaches it.
TEST(Ocr0p3, UWeights) {
  const picture u = {"#...#", "#...#", "#...#", "#...#", "#...#", ".###."};
  const line_rows plain{14, 20, 25, 31};  // high 0 (40 > 34), low 0 (50 < 56)
  const line_rows low{14, 20, 22, 27};    // low 1 (50 >= 49)
  const line_rows high{16, 24, 25, 31};   // high 1 (40 <= 40)
  // 7 x 8, the sides in columns 1 and 5 over a solid bottom row, the left
  // one widened to column 0 on row 3*dy/4 = 6: indented on both sides at
  // dy/2 and on the right at 3*dy/4, but not on the left there: U 100.
  const picture left_foot_u = {".#...#.", ".#...#.", ".#...#.", ".#...#.",
                               ".#...#.", ".#...#.", "##...#.", "#######"};
  const picture stroke_u = {"#...#", "#...#", "#...#", "#...#", "#.#.#", ".###."};
  const std::vector<drawn_case> cases = {
      // 40 <= 40; 54 < 60
      {"sides in but the left foot out, high", left_foot_u, {16, 24, 27, 33}, 0, {{'U', 100}}, 'U'},
      // a middle stroke up to row 4, the first row below those the stroke
      // count reads (rows dy/8 .. dy - (dy + 2)/4 - 1 = 3): still 100
      {"stroke up from the bottom", stroke_u, plain, 0, {{'u', 100}}, 'u'},
      {"plain", u, plain, 0, {{'u', 100}}, 'u'},
      {"low", u, low, 0, {{'u', 98}}, 'u'},
      {"mark above", u, plain, 1, {{'u', 99}}, 'u'},
      {"low with a mark above", u, low, 1, {{'u', 97}}, 'u'},
      {"negative mark count", u, plain, -1, {{'u', 100}}, 'u'},  // only dots > 0 costs
      {"high", u, high, 0, {{'U', 100}}, 'U'},
      // Sitting below the base line by less than half the descender depth,
      // it is judged as if lifted by y1 - m3 = 2: 2 (20 - 2) <= 14 + 22.
      {"lifted", u, {14, 22, 23, 28}, 0, {{'U', 100}}, 'U'},
      {"lifted one row short", u, {13, 22, 23, 28}, 0, {{'u', 100}}, 'u'},
      {"top on the small-letter top", u, {16, 20, 23, 28}, 0, {{'u', 100}}, 'u'},
      {"low, not lifted", u, {10, 22, 21, 28}, 0, {{'u', 98}}, 'u'},  // 2 (20 - 4) <= 32
  };
  for (const auto& t : cases) expect_drawn(t);
}

// Drawn v shapes (7 wide): each passes the v rules, which always cost 1
// per cent. A bottom as wide as the row above sets 99 first (98); a foot
// reaching left below costs 96/100 (95). With its top above the small-
// letter top (y0 < m2) and one stroke a quarter up from the bottom, that
// stroke must be wider than the stroke a quarter down: one pixel wider
// costs 99/100 (98), as narrow rejects. The same wide point below the
// small-letter top is not measured (99). high makes it V.
TEST(Ocr0p3, VWeights) {
  const picture v = {"#.....#", ".#...#.", "..#.#..", "...#..."};
  const picture flat = {"#.....#", ".#...#.", "..#.#..", "..###.."};
  const picture foot = {"#.....#", ".#...#.", "..#.#..", ".###..."};
  const picture wide_point = {"#.....#", ".#...#.", ".#...#.", "..#.#..", "..##...", "...#..."};
  const picture thin_point = {"#.....#", ".#...#.", ".#...#.", "..#.#..", "...#...", "...#..."};
  const line_rows short_line{14, 20, 23, 29};  // high 0, low 0, y0 = m2
  const line_rows under_top{14, 22, 25, 31};   // high 0, low 0, y0 < m2
  const line_rows on_top{14, 20, 25, 31};      // high 0, low 0, y0 = m2
  const line_rows high{16, 24, 23, 29};        // high 1
  const std::vector<drawn_case> cases = {
      {"plain", v, short_line, 0, {{'v', 99}}, 'v'},
      {"flat bottom", flat, short_line, 0, {{'v', 98}}, 'v'},
      {"foot on the left", foot, short_line, 0, {{'v', 95}}, 'v'},
      {"point one wider, top above m2", wide_point, under_top, 0, {{'v', 98}}, 'v'},
      {"point one wider, top at m2", wide_point, on_top, 0, {{'v', 99}}, 'v'},
      {"point as narrow, top above m2", thin_point, under_top, 0, {}, NOT_RECOGNIZED},
      {"high", v, high, 0, {{'V', 99}}, 'V'},
  };
  for (const auto& t : cases) expect_drawn(t);
}

// A drawn R, 7 x 8 (rows 20..27): stem in column 0, bowl over rows 0..3,
// leg out to the bottom right. Closed, the bowl is the one hole of the top
// two thirds and R reads 100; opened at its bottom right the shape has no
// hole (x 90/100); below the base line it loses 2 per cent more. A bowl
// whose bar does not reach the stem leaves no row of the middle third
// crossed once, which sets 95.
TEST(Ocr0p3, RWeights) {
  const picture closed = {"######.", "#....#.", "#....#.", "######.",
                          "#..#...", "#...#..", "#....#.", "#.....#"};
  const picture open = {"######.", "#....#.", "#....#.", "####...",
                        "#..#...", "#...#..", "#....#.", "#.....#"};
  const picture apart = {"######.", "#....#.", "#....#.", "#.####.",
                         "#..#...", "#...#..", "#....#.", "#.....#"};
  const line_rows plain{20, 22, 27, 32};  // low 0 (54 < 59)
  const line_rows low{20, 22, 24, 28};    // low 1 (54 >= 52)
  struct r_case {
    const char* what;
    const picture& shape;
    line_rows line;
    int weight;
  };
  const std::vector<r_case> cases = {
      {"closed bowl", closed, plain, 100},
      {"closed bowl, low", closed, low, 98},
      {"open bowl", open, plain, 90},
      {"open bowl, low", open, low, 88},
      // no row of the middle third crossed once: 95, and no hole: 85
      {"bowl apart from the stem", apart, plain, 85},
  };
  for (const auto& t : cases) {
    page_job page(40, 50);
    page.draw(10, 20, t.shape);
    box b = page.box_around(10, 20, t.shape, t.line.m1, t.line.m2, t.line.m3, t.line.m4);
    EXPECT_EQ(engine_test::run_on(ocr0p3, b), 'R') << t.what;
    EXPECT_EQ(testac(&b, 'R'), t.weight) << t.what;
  }
}

// The m block's early candidate: when row dy/4 is paper from column 1 on
// for longer than the left margin near the bottom (a one-pixel first leg),
// m is recorded at once at 90 per cent, and stays when the arches' check
// that follows lowers the weight below it or rejects. Drawn m shapes 11
// wide: legs in columns 0, 5 and 10, arches from row 0.
TEST(Ocr0p3, MEarlyCandidate) {
  // 9 high, flat top: no arch dips; m 100 and the family returns m.
  const picture comb = {"###########", "#....#....#", "#....#....#", "#....#....#", "#....#....#",
                        "#....#....#", "#....#....#", "#....#....#", "#....#....#"};
  // 12 high, the arches dip to row 4 over columns 4..6: t = 4 costs
  // x 99/100 x 95/100 three times, 100 -> 82, below the early 90.
  const picture dip4 = {"###.....###", "#..#...#..#", "#..#...#..#", "#..#...#..#",
                        "#...###...#", "#....#....#", "#....#....#", "#....#....#",
                        "#....#....#", "#....#....#", "#....#....#", "#....#....#"};
  // 12 high, column 5 starts at row 5: 3 t > dy rejects after the early 90.
  const picture dip5 = {"###.....###", "#..#...#..#", "#...#.#...#", "#...#.#...#",
                        "#...#.#...#", "#....#....#", "#....#....#", "#....#....#",
                        "#....#....#", "#....#....#", "#....#....#", "#....#....#"};
  // The same with a first leg two pixels wide: no early candidate, no m.
  const picture dip5_wide = {"###.....###", "##.#...#..#", "##..#.#...#", "##..#.#...#",
                             "##..#.#...#", "##...#....#", "##...#....#", "##...#....#",
                             "##...#....#", "##...#....#", "##...#....#", "##...#....#"};
  struct m_case {
    const char* what;
    const picture& shape;
    int weight;  // of m
    bool returned;
  };
  const std::vector<m_case> cases = {
      {"flat arches", comb, 100, true},
      {"arches dipping to a third", dip4, 90, false},
      {"arches dipping below a third", dip5, 90, false},
      {"two-pixel first leg", dip5_wide, 0, false},
  };
  for (const auto& t : cases) {
    page_job page(40, 50);
    page.draw(10, 20, t.shape);
    const int bottom = 20 + static_cast<int>(t.shape.size()) - 1;
    // the top on the small-letter top, the bottom on the base line
    box b = page.box_around(10, 20, t.shape, 10, 20, bottom, bottom + 6);
    const charcode r = engine_test::run_on(ocr0p3, b);
    EXPECT_EQ(testac(&b, 'm'), t.weight) << t.what;
    EXPECT_EQ(r == 'm', t.returned) << t.what;
  }
}

}  // namespace
