#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/candidates.h"
#include "engine/families.h"
#include "engine_page.h"
#include "glyph_sheet.h"

namespace {

using engine_test::CS;
using engine_test::page_job;
using engine_test::shape_copy;

constexpr charcode MICRO = 0xB5;

// A glyph sheet of the fixtures with the boxes on its sheet lines.
using sheet = engine_test::letter_sheet;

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
    sheet s(font);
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
  sheet s("dejavusans");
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
  sheet s("liberationsans");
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
  sheet s("dejavusans");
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
TEST(Ocr0p3, TinyShapesAreNotRead) {
  const std::vector<std::vector<std::string>> pictures = {
      {"#.#", "#.#", "###"},                 // 3 high: below every guard
      {"#.#.#", "#.#.#", "#####", "#.#.#"},  // 4 high: no r, no micro sign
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
