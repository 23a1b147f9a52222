#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/box.h"
#include "core/job.h"
#include "core/list.h"
#include "engine_page.h"
#include "pipeline/divide.h"
#include "run_support.h"

namespace {

using engine_test::page_job;

struct ink_box {
  int x, y, w, h;
};

// The glyphs of a fixture sheet: each glyph's ink rectangle, and the ink
// itself, so that glyphs can be set side by side on a test page.
struct glyph_sheet {
  std::map<char, ink_box> boxes;
  std::vector<std::string> rows;  // the sheet as '#' and '.'
  bool ok = false;

  explicit glyph_sheet(const std::string& font) {
    std::ifstream in(engine_test::fixture("glyphs-" + font + ".box"));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream s(line);
      char c;
      ink_box g{};
      if (s >> c >> g.x >> g.y >> g.w >> g.h) boxes[c] = g;
    }
    page_job sheet(1, 1);
    ok = sheet.load_pbm(engine_test::fixture("glyphs-" + font + ".pbm")) && boxes.size() == 62;
    if (!ok) return;
    for (int y = 0; y < sheet.job.page.y; y++) {
      std::string r;
      for (int x = 0; x < sheet.job.page.x; x++) r += sheet.at(x, y) == engine_test::INK ? '#' : '.';
      rows.push_back(r);
    }
  }

  int bottom(char c) { return boxes[c].y + boxes[c].h - 1; }

  // The glyph's ink rectangle as a picture.
  std::vector<std::string> picture(char c) {
    const ink_box g = boxes[c];
    std::vector<std::string> p;
    for (int y = g.y; y < g.y + g.h; y++) p.push_back(rows[y].substr(g.x, g.w));
    return p;
  }
};

// Two glyphs of the sheet set side by side on a test page so that they
// touch, standing on the small letters' base line of the sheet, and one
// unrecognised box around them with that line's rows.
struct glyph_run {
  page_job page{300, 120};
  std::vector<int> left;  // first column of each glyph
  std::vector<int> right;
  box* b = nullptr;

  glyph_run(glyph_sheet& sheet, const std::string& letters) {
    constexpr int top = 30;
    const int m3 = top + sheet.bottom('x') - sheet.boxes['x'].y;
    const int m1 = m3 - sheet.boxes['H'].h + 1;
    const int m2 = m3 - sheet.boxes['x'].h + 1;
    const int m4 = m3 + sheet.bottom('p') - sheet.bottom('x');
    int x = 20, y0 = m3, y1 = 0;
    for (char c : letters) {
      const ink_box g = sheet.boxes[c];
      const int y = m3 - (sheet.bottom(c) - g.y);
      page.draw(x, y, sheet.picture(c));
      left.push_back(x);
      right.push_back(x + g.w - 1);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y + g.h - 1);
      x += g.w;
    }
    b = page.add_box(left.front(), y0, right.back(), y1, m1, m2, m3, m4);
    b->line = 1;
    page.job.numC = 5;
  }
};

std::vector<box*> boxes_of(job_record& job) {
  std::vector<box*> v;
  for (list_element* e = job.boxes.first; e; e = e->next) v.push_back(static_cast<box*>(e->data));
  return v;
}

// --- boxes spanning two text lines ---------------------------------------

struct rows {
  int y0, y1, m1, m2, m3, m4;
};

struct vertical_case {
  const char* name;
  int mode;
  int mY;
  rows a;            // the tall box, on line 1, columns 10..19
  int b_x0;          // a box of line 2, 8 columns wide
  bool b_first;      // that box comes before the tall one in the list
  bool cut;
  bool takes_b_rows; // the lower part takes line 2's rows from that box
};

constexpr rows LINE1 = {0, 0, 10, 14, 20, 24};
constexpr rows LINE2 = {45, 55, 40, 44, 50, 54};

rows tall(int y0, int y1, rows r = LINE1) {
  r.y0 = y0;
  r.y1 = y1;
  return r;
}

// mX is 8, so boxes of the next line count within d = 4 * (10 + 8) = 72
// columns: up to column 19 + 72 = 91.
const std::vector<vertical_case> vertical_cases = {
    {"cut at the descender row", 0, 10, tall(12, 40), 30, false, true, true},
    {"cut also without dividing", MODE_NO_DIVIDE, 10, tall(12, 40), 30, false, true, true},
    {"walk stops on the box itself: own rows kept", 0, 10, tall(12, 40), 30, true, true, false},
    {"next line at exactly d", 0, 10, tall(12, 40), 91, false, true, true},
    {"next line beyond d", 0, 10, tall(12, 40), 92, false, false, false},
    {"height 29 not above 2 mY 30", 0, 15, tall(12, 40), 30, false, false, false},
    {"height 29 above 2 mY 28", 0, 14, tall(12, 40), 30, false, true, true},
    {"height 29 not below 6 mY 24", 0, 4, tall(12, 40), 30, false, false, false},
    {"top at m2 + 2", 0, 10, tall(16, 40), 30, false, true, true},
    {"top at m2 + 3", 0, 10, tall(17, 40), 30, false, false, false},
    {"top at m1 - 2", 0, 10, tall(8, 40), 30, false, true, true},
    {"top at m1 - 3", 0, 10, tall(7, 40), 30, false, false, false},
    {"bottom at m4 + mY - 2", 0, 10, tall(10, 32), 30, false, true, true},
    {"bottom at m4 + mY - 3", 0, 10, tall(10, 31), 30, false, false, false},
    {"no line rows", 0, 10, tall(12, 40, {0, 0, 0, 14, 20, 24}), 30, false, false, false},
    // The cut row must leave both parts at least one row.
    {"cut row above the box", 0, 10, tall(16, 40, {0, 0, 10, 14, 14, 14}), 30, false, false, false},
    {"cut row on the bottom row", 0, 1, tall(12, 15, {0, 0, 10, 12, 14, 15}), 30, false, false, false},
};

void set_rows(box* b, const rows& r) {
  b->m1 = r.m1;
  b->m2 = r.m2;
  b->m3 = r.m3;
  b->m4 = r.m4;
}

TEST(DivideVertical, CutsBoxesReachingIntoTheNextLine) {
  for (const auto& t : vertical_cases) {
    SCOPED_TRACE(t.name);
    page_job page(200, 80);
    page.job.mX = 8;
    page.job.mY = t.mY;
    page.job.numC = 2;
    box* b = nullptr;
    auto add_b = [&] {
      b = page.add_box(t.b_x0, LINE2.y0, t.b_x0 + 7, LINE2.y1);
      set_rows(b, LINE2);
      b->line = 2;
      b->num = 0;
    };
    if (t.b_first) add_b();
    box* a = page.add_box(10, t.a.y0, 19, t.a.y1);
    set_rows(a, t.a);
    a->line = 1;
    a->num = 1;
    if (!t.b_first) add_b();

    EXPECT_EQ(divide_vert_glued_boxes(&page.job.page, t.mode), 0);

    const std::vector<box*> v = boxes_of(page.job);
    if (!t.cut) {
      ASSERT_EQ(v.size(), 2u);
      EXPECT_EQ(page.job.numC, 2);
      EXPECT_EQ(a->y0, t.a.y0);
      EXPECT_EQ(a->y1, t.a.y1);
      EXPECT_EQ(a->line, 1);
      EXPECT_EQ(a->m4, t.a.m4);
      continue;
    }
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(page.job.numC, 3);
    const std::size_t at = t.b_first ? 1 : 0;
    box* upper = v[at];
    ASSERT_EQ(v[at + 1], a);
    EXPECT_EQ(upper->x0, 10);
    EXPECT_EQ(upper->x1, 19);
    EXPECT_EQ(upper->y0, t.a.y0);
    EXPECT_EQ(upper->y1, t.a.m4);
    EXPECT_EQ(upper->line, 1);
    EXPECT_EQ(upper->m4, t.a.m4);
    EXPECT_EQ(upper->num, 2);
    EXPECT_EQ(upper->object, nullptr);
    EXPECT_EQ(a->x0, 10);
    EXPECT_EQ(a->x1, 19);
    EXPECT_EQ(a->y0, t.a.m4 + 1);
    EXPECT_EQ(a->y1, t.a.y1);
    EXPECT_EQ(a->line, 2);
    EXPECT_EQ(a->num, 1);
    const rows expected = t.takes_b_rows ? LINE2 : t.a;
    EXPECT_EQ(a->m1, expected.m1);
    EXPECT_EQ(a->m2, expected.m2);
    EXPECT_EQ(a->m3, expected.m3);
    EXPECT_EQ(a->m4, expected.m4);
  }
}

TEST(DivideVertical, ReportsItsStepAndTheCounter) {
  page_job page(200, 80);
  page.job.mX = 8;
  page.job.mY = 10;
  page.job.numC = 2;
  page.job.verbose = VERBOSE_INFO;
  box* a = page.add_box(10, 12, 19, 40);
  set_rows(a, LINE1);
  a->line = 1;
  box* b = page.add_box(30, 45, 37, 55);
  set_rows(b, LINE2);
  b->line = 2;
  testing::internal::CaptureStderr();
  divide_vert_glued_boxes(&page.job.page, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "# divide vertical glued boxes, numC 3\n");
}

// --- unrecognised boxes of touching characters --------------------------

std::string step3_listing(page_job& page, int mode = 0) {
  page.job.verbose = VERBOSE_SHAPES;
  testing::internal::CaptureStderr();
  try_to_divide_boxes(&page.job.page, mode);
  return testing::internal::GetCapturedStderr();
}

// Column search worked by hand. Box 20..31 x 10..17: mid 25, t 2, columns
// searched at offsets 0, -1, +1, -2, +2 (k < 11/2 - 2 = 3); half 3, h/4 2.
// No row ends the examination: rows 13 and 15 cross twice.
//   col 25 (left): top 6, bottom 0 -> 8*6 = 48, paper rows 0..5 +24,
//                  ink rows 6, 7 have ink beside them, 2 changes -4: 68
//   col 24 (left): the same, 68; col 23 (left): 68
//   col 26 (right): top 5 -> 40, paper 0..4 +20, row 5 ink with paper at
//                  25 (+2) and 24 (+1), 2 changes -4: 59
//   col 27 (right): top 5 -> 40, +20, row 5 paper at 25 only (+1), -4: 57
// Ranking: 25 takes slot 2 and sorts to slot 0; 24 (|0 - -1| < 2) takes
// slot 2 and sorts to slot 1; 26 takes the empty slot 2; 23 competes with
// slot 1 (at -1) and is not greater; 27 competes with slot 2 and is lower.
const std::vector<std::string> TWO_BARS_ON_A_FOOT = {
    "###......###",  //
    "###......###",  //
    "###......###",  //
    "###......###",  //
    "###......###",  //
    "###...######",  //
    "############",  //
    "############",  //
};

// Width 7 searches only its middle column 23: top 5, bottom 0 -> 40,
// paper rows 0..4 +20, row 5 ink between ink, 2 changes of 6/4 = 1: 58.
const std::vector<std::string> NARROW_U = {
    "##...##",  //
    "##...##",  //
    "##...##",  //
    "##...##",  //
    "##...##",  //
    "#######",  //
};

struct search_case {
  const char* name;
  const std::vector<std::string>* picture;
  std::string head;
  std::string columns;
  std::string first_trial;
};

TEST(DivideTouching, RanksTheJoiningColumns) {
  const std::vector<search_case> cases = {
      {"two bars on a foot", &TWO_BARS_ON_A_FOOT, "\n# divide box:   20   10  12   8\n",
       " x123= 5 4 6  m123= 68 68 59\n", " x c12 = 5 "},
      {"narrow U", &NARROW_U, "\n# divide box:   20   10   7   6\n", " x123= 3 3 3  m123= 58 0 0\n", " x c12 = 3 "},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    page_job page(60, 40);
    page.draw(20, 10, *t.picture);
    box shape = page.box_around(20, 10, *t.picture);
    page.add_box(shape.x0, shape.y0, shape.x1, shape.y1);
    const std::string listing = step3_listing(page);
    EXPECT_NE(listing.find(t.head), std::string::npos) << listing;
    EXPECT_NE(listing.find(t.columns), std::string::npos) << listing;
    EXPECT_NE(listing.find(t.first_trial), std::string::npos) << listing;
  }
}

// A V standing on one foot: rows 13 and 15 (and 11..15 between m2 and m3)
// cross twice, row 16 once. On a line whose rows put its bottom above
// (m3 + m4)/2, the slanted lines from (26,10) to (26,17) and from (22,10)
// to (23,17) cross once each, and row 17 has 4 + 4 paper pixels beside the
// foot, above 10/2: a single character, not examined.
const std::vector<std::string> V_SHAPE = {
    "##......##",  //
    "##......##",  //
    ".##....##.",  //
    ".##....##.",  //
    "..##..##..",  //
    "..##..##..",  //
    "...####...",  //
    "....##....",  //
};

const std::vector<std::string> SOLID = {
    "##########",  //
    "##########",  //
    "##########",  //
    "##########",  //
    "##########",  //
    "##########",  //
};

struct filter_case {
  const char* name;
  const std::vector<std::string>* picture;
  int width, height;  // of the box, from (20, 10)
  rows line;
  charcode code;
  bool examined;
};

TEST(DivideTouching, ExaminesOnlyWideUnrecognisedBoxesOfSeveralStrokes) {
  const rows no_line{0, 0, 0, 0, 0, 0};
  const std::vector<filter_case> cases = {
      {"width 7", &NARROW_U, 7, 6, no_line, NOT_RECOGNIZED, true},
      {"width 6", &NARROW_U, 6, 6, no_line, NOT_RECOGNIZED, false},
      {"height 5", &NARROW_U, 7, 5, no_line, NOT_RECOGNIZED, false},
      {"already recognised", &NARROW_U, 7, 6, no_line, 'u', false},
      {"one stroke across the middle", &SOLID, 10, 6, no_line, NOT_RECOGNIZED, false},
      // Rows 16..29 of the line lie below the box and hold none of its
      // strokes; only rows 10..14 (row 15 is one bar) count: twice.
      {"line rows reaching beyond the box", &NARROW_U, 7, 6, {0, 0, 2, 4, 30, 34}, NOT_RECOGNIZED, true},
      {"V without line rows", &V_SHAPE, 10, 8, no_line, NOT_RECOGNIZED, true},
      {"V on one foot above the line's middle", &V_SHAPE, 10, 8, {0, 0, 6, 10, 16, 19}, NOT_RECOGNIZED, false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    page_job page(60, 40);
    page.draw(20, 10, *t.picture);
    box* b = page.add_box(20, 10, 20 + t.width - 1, 10 + t.height - 1);
    set_rows(b, t.line);
    b->c = t.code;
    const std::string listing = step3_listing(page);
    EXPECT_EQ(listing.find("# divide box:") != std::string::npos, t.examined) << listing;
  }
}

struct pair_case {
  const char* letters;
  int weight;  // of the remaining box: 96 * 95 / 100 for two crossings, 98 * 95 / 100 for three
};

// Two touching o cross at least twice in every row (factor 96, parts need
// 99); three cross at least three times (factor 98) and divide in three.
TEST(DivideTouching, DividesTouchingLettersIntoTheirLetters) {
  glyph_sheet sheet("dejavusans");
  ASSERT_TRUE(sheet.ok);
  for (const pair_case& t : {pair_case{"oo", 91}, pair_case{"ooo", 93}}) {
    SCOPED_TRACE(t.letters);
    glyph_run run(sheet, t.letters);
    box* b = run.b;
    b->num = 1;
    EXPECT_EQ(try_to_divide_boxes(&run.page.job.page, 0), 0);
    const std::vector<box*> v = boxes_of(run.page.job);
    const std::size_t n = std::string(t.letters).size();
    ASSERT_EQ(v.size(), n);
    EXPECT_EQ(run.page.job.numC, 5 + static_cast<int>(n) - 1);
    EXPECT_EQ(v.back(), b);
    for (std::size_t i = 0; i < n; i++) {
      SCOPED_TRACE(i);
      EXPECT_EQ(v[i]->c, 'o');
      EXPECT_EQ(v[i]->num, i + 1 < n ? 5 + static_cast<int>(i) : 1);
      EXPECT_EQ(v[i]->object, nullptr);
      // Each part holds its own glyph; the cut falls at the join.
      EXPECT_EQ(v[i]->x0 <= run.left[i] + 1 && v[i]->x0 >= run.left[i] - 1, true) << v[i]->x0;
      EXPECT_EQ(v[i]->x1 <= run.right[i] + 1 && v[i]->x1 >= run.right[i] - 1, true) << v[i]->x1;
      if (i + 1 < n) {
        EXPECT_EQ(v[i + 1]->x0, v[i]->x1 + 1);
      }
    }
    EXPECT_EQ(b->x1, run.right.back());
    ASSERT_EQ(b->cand_count, 1);
    EXPECT_EQ(b->cand_code[0], 'o');
    EXPECT_EQ(b->cand_weight[0], t.weight);
    EXPECT_EQ(b->line, 1);
  }
}

TEST(DivideTouching, NoDivideModeDividesNothing) {
  glyph_sheet sheet("dejavusans");
  ASSERT_TRUE(sheet.ok);
  glyph_run run(sheet, "oo");
  run.page.job.verbose = VERBOSE_INFO;
  testing::internal::CaptureStderr();
  try_to_divide_boxes(&run.page.job.page, MODE_NO_DIVIDE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "# step 3: try to divide unknown chars, numC 5\n");
  const std::vector<box*> v = boxes_of(run.page.job);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0]->x0, run.left[0]);
  EXPECT_EQ(v[0]->x1, run.right[1]);
  EXPECT_EQ(v[0]->c, NOT_RECOGNIZED);
  EXPECT_EQ(run.page.job.numC, 5);
}

// --- the whole program ----------------------------------------------------

// A raw PBM page of one text line: the words set from the sheet's glyphs,
// 4 columns between letters, 30 between words; a word starting with '+'
// has its letters touching.
std::string line_page(glyph_sheet& sheet, const std::vector<std::string>& words) {
  constexpr int width = 600, height = 160, base = 80;
  std::vector<std::string> page(height, std::string(width, '.'));
  int x = 40;
  for (const std::string& word : words) {
    const bool touching = word[0] == '+';
    for (char c : word.substr(touching ? 1 : 0)) {
      const ink_box g = sheet.boxes[c];
      const int top = base - (sheet.bottom(c) - g.y);
      const std::vector<std::string> glyph = sheet.picture(c);
      for (int j = 0; j < g.h; j++)
        for (int i = 0; i < g.w; i++)
          if (glyph[j][i] == '#') page[top + j][x + i] = '#';
      x += g.w + (touching ? 0 : 4);
    }
    x += 30;
  }
  std::string pbm = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  for (const std::string& row : page)
    for (int i = 0; i < width; i += 8) {
      unsigned char byte = 0;
      for (int b = 0; b < 8 && i + b < width; b++)
        if (row[i + b] == '#') byte |= static_cast<unsigned char>(0x80 >> b);
      pbm += static_cast<char>(byte);
    }
  return pbm;
}

std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The pair of touching o prints as two of what a lone o of the same line
// prints; with mode 16 it stays one unrecognised box.
TEST(DivideEndToEnd, TouchingLettersPrintAsTwoLetters) {
  glyph_sheet sheet("dejavusans");
  ASSERT_TRUE(sheet.ok);
  test_support::temp_dir dir;
  const std::string path = dir.file("touching.pbm");
  test_support::write_file(path, line_page(sheet, {"no", "+oo", "on"}));

  const auto divided = test_support::run_program({TARVIK_BINARY, path});
  const auto kept = test_support::run_program({TARVIK_BINARY, "-m", "16", path});
  ASSERT_EQ(divided.status, 0) << divided.err;
  ASSERT_EQ(kept.status, 0) << kept.err;

  const std::vector<std::string> with = words_of(divided.out), without = words_of(kept.out);
  ASSERT_EQ(with.size(), 3u) << divided.out;
  ASSERT_EQ(without.size(), 3u) << kept.out;
  EXPECT_EQ(without[1], "_");
  ASSERT_EQ(with[0].size(), 2u);
  EXPECT_NE(with[0][1], '_');
  EXPECT_EQ(with[1], std::string(2, with[0][1]));
  EXPECT_EQ(with[0], without[0]);
  EXPECT_EQ(with[2], without[2]);
}

}  // namespace
