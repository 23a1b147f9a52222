#include <gtest/gtest.h>

#include <fstream>
#include <map>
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

std::vector<entry> list_of(const box& b) {
  std::vector<entry> v;
  for (int i = 0; i < b.cand_count; i++) v.emplace_back(b.cand_code[i], b.cand_weight[i]);
  return v;
}

int weight_of(const box& b, charcode c) {
  for (int i = 0; i < b.cand_count; i++)
    if (b.cand_code[i] == c) return b.cand_weight[i];
  return 0;
}

struct ink_box {
  int x, y, w, h;
};

// A glyph sheet of the fixtures: the page, each glyph's ink box, and line
// rows for every sheet row worked from the sheet's own metrics:
//   base line m3 = bottom of a flat-bottomed glyph of that sheet row
//     (1 for the digits, H and N for the capitals, k and x for the small
//     letters);
//   m1 = m3 - (height of H) + 1, the capital top;
//   m2 = m3 - (height of x) + 1, the small-letter top;
//   m4 = m3 + (bottom of p - bottom of x), the descender line.
struct glyph_sheet {
  page_job page{10, 10};
  std::map<char, ink_box> boxes;
  int base[5] = {};
  int cap = 0, xheight = 0, descent = 0;
  bool ok = false;

  explicit glyph_sheet(const std::string& font) {
    std::ifstream in(engine_test::fixture("glyphs-" + font + ".box"));
    std::string line;
    std::getline(in, line);  // comment line
    while (std::getline(in, line)) {
      std::istringstream s(line);
      char c;
      ink_box g{};
      if (s >> c >> g.x >> g.y >> g.w >> g.h) boxes[c] = g;
    }
    ok = page.load_pbm(engine_test::fixture("glyphs-" + font + ".pbm")) && boxes.size() == 62;
    if (!ok) return;
    const char flat[5] = {'1', 'H', 'N', 'k', 'x'};
    for (int r = 0; r < 5; r++) base[r] = bottom(flat[r]);
    cap = boxes['H'].h;
    xheight = boxes['x'].h;
    descent = bottom('p') - bottom('x');
  }

  int bottom(char c) { return boxes[c].y + boxes[c].h - 1; }

  // Sheet row of a glyph: cells are 56 pixels high.
  int row_of(const ink_box& g) const { return (g.y + g.h / 2) / 56; }

  box box_for(char c) {
    const ink_box g = boxes[c];
    const int m3 = base[row_of(g)];
    return page.make_box(g.x, g.y, g.x + g.w - 1, g.y + g.h - 1, m3 - cap + 1, m3 - xheight + 1, m3, m3 + descent);
  }
};

charcode run_family(box& b) {
  shape_copy shape(b);
  return ocr0p7(&b, &shape.p, engine_test::CS);
}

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
  for (const char* font :
       {"dejavusans", "dejavuserif", "freeserif", "liberationmono", "liberationsans", "liberationserif"}) {
    glyph_sheet sheet(font);
    ASSERT_TRUE(sheet.ok) << font;
    for (const auto& t : round_letters) {
      box b = sheet.box_for(t.letter);
      EXPECT_EQ(run_family(b), t.returned) << font << " " << t.letter;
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
    ASSERT_TRUE(sheet.ok) << font;
    box b = sheet.box_for('I');
    EXPECT_EQ(run_family(b), 'I') << font;
    EXPECT_EQ(weight_of(b, 'I'), 100) << font;
  }
}

TEST(Ocr0p7, WorkedCasesOnDejaVuSans) {
  glyph_sheet sheet("dejavusans");
  ASSERT_TRUE(sheet.ok);

  // The plain bar I (4 x 31, all ink): no serifs 99/100, then no paper in
  // the box 99/100: 100 -> 99 -> 98, too weak to set the result.
  box bar = sheet.box_for('I');
  EXPECT_EQ(run_family(bar), NOT_RECOGNIZED);
  EXPECT_EQ(list_of(bar), (std::vector<entry>{{'I', 98}}));

  // i with its dot in the box (rows 189..220, dot 189..193, stem 197..220,
  // m1 190, m2 198, m3 220): the thin-stroke path finds the row just above
  // the stem (196) within a third of m2 - m1 of m2, ink above, and row 196
  // empty: i 100, returned at once.
  box dotted = sheet.box_for('i');
  EXPECT_EQ(run_family(dotted), 'i');
  EXPECT_EQ(list_of(dotted), (std::vector<entry>{{'i', 100}}));

  // The stem alone (197..220), the dot above the box: the thin-stroke path
  // sees no ink above the stem inside the box, the general path starts at
  // m1 and finds the dot on the page: i 100. The j block repeats the path
  // and loses 96/100 (not low) and 98/100 (no mark counted): 94. Neither
  // sets the result.
  box stem = sheet.box_for('i');
  stem.y0 = 197;
  EXPECT_EQ(run_family(stem), NOT_RECOGNIZED);
  EXPECT_EQ(list_of(stem), (std::vector<entry>{{'i', 100}, {'j', 94}}));

  // A J with one mark above it is a j with weight 99, and the I block is
  // not tried.
  box marked_J = sheet.box_for('J');
  marked_J.dots = 1;
  run_family(marked_J);
  EXPECT_EQ(weight_of(marked_J, 'j'), 99);
  EXPECT_EQ(weight_of(marked_J, 'J'), 0);
  EXPECT_EQ(weight_of(marked_J, 'I'), 0);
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
  ASSERT_TRUE(sheet.ok);
  for (const auto& t : cases) {
    box b = sheet.box_for('O');
    b.m1 = t.m1;
    b.m2 = t.m2;
    EXPECT_EQ(run_family(b), t.letter) << t.m1;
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
    EXPECT_EQ(run_family(b), t.returned) << t.height;
    EXPECT_EQ(list_of(b), t.candidates) << t.height;
  }
}

}  // namespace
