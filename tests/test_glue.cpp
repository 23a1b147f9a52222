// Gluing broken characters: pieces of one character on a small page, given
// as boxes of one text line, and the boxes left afterwards. The line rows
// are m1 10, m2 20, m3 40, m4 50 for every box; mX is 20.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/codes.h"
#include "engine_page.h"
#include "pipeline/glue.h"

namespace {

using engine_test::page_job;

struct rect {
  int x0, y0, x1, y1;
  bool operator==(const rect&) const = default;
};

struct piece {
  rect r;
  int line = 1;
  charcode c = NOT_RECOGNIZED;
  bool no_rows = false;  // a box without line rows
};

struct dark_pixel {
  int x, y;
  unsigned char value;
};

struct glue_case {
  const char* name;
  std::vector<rect> ink;       // drawn into the page
  std::vector<piece> pieces;   // the box list, in list order
  std::vector<rect> expected;  // the box list afterwards
  std::vector<dark_pixel> pixels;
  int mX = 20;  // the page's mean character width
};

std::vector<rect> solid(const std::vector<piece>& pieces) {
  std::vector<rect> ink;
  for (const piece& p : pieces) ink.push_back(p.r);
  return ink;
}

glue_case with_solid_ink(glue_case c) {
  c.ink = solid(c.pieces);
  return c;
}

// A tall stem reaching from above the capitals' top to above the middle
// of the small-letter zone (too tall to look for pieces itself).
const piece high_stem = {{21, 4, 24, 27}};

// The left piece of rule set 3: a bar along the small-letter top with a
// stem right of the first quarter, open towards the lower left.
const std::vector<rect> bar_and_stem = {{40, 20, 51, 21}, {46, 20, 48, 40}};

const std::vector<glue_case> cases = {
    // Colon: the lower dot reaches one row below the base line; gap 11 rows,
    // at most 2*4+4 allowed below.
    with_solid_ink({"colon dots", {}, {{{10, 22, 14, 26}}, {{10, 37, 14, 41}}}, {{10, 22, 14, 41}}, {}}),
    // Gap 12 = 2*4+4: still one character.
    with_solid_ink({"colon with the widest gap", {}, {{{10, 22, 14, 26}}, {{10, 38, 14, 42}}}, {{10, 22, 14, 42}}, {}}),
    // Gap 13: two separate dots, neither order glues them.
    with_solid_ink({"dots too far apart",
                    {},
                    {{{10, 22, 14, 26}}, {{10, 39, 14, 43}}},
                    {{10, 22, 14, 26}, {10, 39, 14, 43}},
                    {}}),
    // Dot of an i above its stem, the dot first or the stem first.
    with_solid_ink({"dot and stem", {}, {{{20, 12, 23, 15}}, {{20, 20, 23, 40}}}, {{20, 12, 23, 40}}, {}}),
    with_solid_ink({"stem and dot", {}, {{{20, 20, 23, 40}}, {{20, 12, 23, 15}}}, {{20, 12, 23, 40}}, {}}),
    with_solid_ink({"dot over a stem of another line",
                    {},
                    {{{20, 12, 23, 15}, 2}, {{20, 20, 23, 40}, 1}},
                    {{20, 12, 23, 15}, {20, 20, 23, 40}},
                    {}}),
    with_solid_ink({"dot over a picture",
                    {},
                    {{{20, 12, 23, 15}}, {{20, 20, 23, 40}, 1, PICTURE}},
                    {{20, 12, 23, 15}, {20, 20, 23, 40}},
                    {}}),
    with_solid_ink({"pieces without line rows",
                    {},
                    {{{20, 12, 23, 15}, 0, NOT_RECOGNIZED, true}, {{20, 20, 23, 40}, 0, NOT_RECOGNIZED, true}},
                    {{20, 12, 23, 15}, {20, 20, 23, 40}},
                    {}}),
    // A piece reaching from the row under the upper one to below the base
    // line is joined; moved up by one row it shares a row and stays apart.
    with_solid_ink({"piece just below", {}, {{{10, 22, 14, 26}}, {{12, 27, 16, 41}}}, {{10, 22, 16, 41}}, {}}),
    with_solid_ink({"pieces sharing a row",
                    {},
                    {{{10, 22, 14, 26}}, {{12, 26, 16, 41}}},
                    {{10, 22, 14, 26}, {12, 26, 16, 41}},
                    {}}),
    // A flat piece over more than two thirds of the mean width (3 x 16 > 2
    // x 20) takes a piece below its middle half, columns 15..21 of 10..26
    // (4 x 15 > 3 x 10 + 26, 4 x 21 < 10 + 3 x 26), which covers too few of
    // its columns for the other rules; not one reaching a column further
    // out, nor when the mean width makes the flat piece no wider than two
    // thirds of it (3 x 16 = 2 x 24).
    with_solid_ink({"piece under the middle half of a wide piece",
                    {},
                    {{{10, 22, 26, 26}}, {{15, 30, 21, 40}}},
                    {{10, 22, 26, 40}},
                    {}}),
    with_solid_ink({"piece reaching the left quarter of a wide piece",
                    {},
                    {{{10, 22, 26, 26}}, {{14, 30, 21, 40}}},
                    {{10, 22, 26, 26}, {14, 30, 21, 40}},
                    {}}),
    with_solid_ink({"piece reaching the right quarter of a wide piece",
                    {},
                    {{{10, 22, 26, 26}}, {{15, 30, 22, 40}}},
                    {{10, 22, 26, 26}, {15, 30, 22, 40}},
                    {}}),
    with_solid_ink({"piece under a piece not wide against the mean width",
                    {},
                    {{{10, 22, 26, 26}}, {{15, 30, 21, 40}}},
                    {{10, 22, 26, 26}, {15, 30, 21, 40}},
                    {},
                    24}),
    // A low piece of the small-letter zone (top at its middle, bottom at or
    // below its lower quarter, less than a quarter of the line high) takes
    // the stem above it when it is at most two columns wider and the stem
    // reaches its middle column; not when it starts a row higher, ends a
    // row higher, is a row taller or a column wider.
    with_solid_ink({"low piece under a stem", {}, {{{20, 30, 25, 35}}, high_stem}, {{20, 4, 25, 35}}, {}}),
    with_solid_ink({"low piece starting above the middle of the zone",
                    {},
                    {{{20, 29, 25, 35}}, high_stem},
                    {{20, 29, 25, 35}, {21, 4, 24, 27}},
                    {}}),
    with_solid_ink({"low piece ending above the lower quarter",
                    {},
                    {{{20, 30, 25, 34}}, high_stem},
                    {{20, 30, 25, 34}, {21, 4, 24, 27}},
                    {}}),
    with_solid_ink({"low piece a quarter of the line high",
                    {},
                    {{{20, 30, 25, 40}}, high_stem},
                    {{20, 30, 25, 40}, {21, 4, 24, 27}},
                    {}}),
    with_solid_ink({"low piece wider than the stem by three",
                    {},
                    {{{20, 30, 26, 35}}, high_stem},
                    {{20, 30, 26, 35}, {21, 4, 24, 27}},
                    {}}),
    // A short upper right piece whose bottom-left corner touches the left
    // part: closed by darkening (30, 29).
    with_solid_ink({"left neighbour at the corner",
                    {},
                    {{{24, 20, 29, 40}}, {{30, 20, 34, 28}}},
                    {{24, 20, 34, 40}},
                    {{30, 29, 0x3F}}}),
    // Bar and stem filling the small-letter zone, its left piece on the base
    // line ending in the column left of it: joined, (39, 20) and (39, 21)
    // darkened (the paper run down from (40, 20) is 0).
    {"left piece on the base line",
     {bar_and_stem[0], bar_and_stem[1], {34, 30, 39, 40}},
     {{{34, 30, 39, 40}}, {{40, 20, 51, 40}}},
     {{34, 20, 51, 40}},
     {{39, 20, 0x3F}, {39, 21, 0x3F}}},
    // The same piece ending two rows below the base line stays apart.
    {"left piece below the base line",
     {bar_and_stem[0], bar_and_stem[1], {34, 32, 39, 42}},
     {{{34, 32, 39, 42}}, {{40, 20, 51, 40}}},
     {{34, 32, 39, 42}, {40, 20, 51, 40}},
     {{39, 20, 255}, {39, 21, 255}}},
};

class glue_table : public testing::TestWithParam<glue_case> {};

TEST_P(glue_table, joins_the_pieces_of_one_character) {
  const glue_case& c = GetParam();
  page_job page(60, 60);
  for (const rect& r : c.ink) page.fill(r.x0, r.y0, r.x1, r.y1);
  for (const piece& p : c.pieces) {
    box* b = p.no_rows ? page.add_box(p.r.x0, p.r.y0, p.r.x1, p.r.y1)
                       : page.add_box(p.r.x0, p.r.y0, p.r.x1, p.r.y1, 10, 20, 40, 50);
    b->line = p.line;
    b->c = p.c;
  }
  page.job.numC = static_cast<int>(c.pieces.size());
  page.job.mX = c.mX;

  EXPECT_EQ(glue_broken_chars(&page.job.page), 0);

  std::vector<rect> left;
  for (list_element* e = page.job.boxes.first; e; e = e->next) {
    const box* b = static_cast<const box*>(e->data);
    left.push_back({b->x0, b->y0, b->x1, b->y1});
  }
  EXPECT_EQ(left, c.expected);
  EXPECT_EQ(page.job.numC, static_cast<int>(c.expected.size()));
  EXPECT_EQ(page.job.boxes.count, static_cast<int>(c.expected.size()));
  for (const dark_pixel& d : c.pixels) EXPECT_EQ(page.at(d.x, d.y), d.value) << d.x << "," << d.y;
}

INSTANTIATE_TEST_SUITE_P(cases, glue_table, testing::ValuesIn(cases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST(glue, keeps_the_first_piece_record_and_reports_the_count) {
  page_job page(60, 60);
  page.fill(20, 12, 23, 15);
  page.fill(20, 20, 23, 40);
  page.fill(40, 20, 43, 40);
  box* dot = page.add_box(20, 12, 23, 15, 10, 20, 40, 50);
  box* stem = page.add_box(20, 20, 23, 40, 10, 20, 40, 50);
  box* other = page.add_box(40, 20, 43, 40, 10, 20, 40, 50);
  for (box* b : {dot, stem, other}) b->line = 1;
  dot->num = 7;
  page.job.numC = 3;
  page.job.verbose = VERBOSE_INFO;

  testing::internal::CaptureStderr();
  glue_broken_chars(&page.job.page);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "# glue broken chars ...   1 times glued, remaining boxes 2\n");
  ASSERT_EQ(page.job.boxes.count, 2);
  EXPECT_EQ(page.job.boxes.first->data, dot);
  EXPECT_EQ(dot->num, 7);
  EXPECT_EQ(dot->m2, 20);
  EXPECT_EQ(page.job.boxes.last->data, other);
}

TEST(glue, without_a_merge_reports_zero_and_the_unchanged_count) {
  page_job page(60, 60);
  page.fill(10, 22, 14, 26);
  page.add_box(10, 22, 14, 26, 10, 20, 40, 50)->line = 1;
  page.job.numC = 5;
  page.job.verbose = VERBOSE_LINES;

  testing::internal::CaptureStderr();
  glue_broken_chars(&page.job.page);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "# glue broken chars ...   0 times glued, remaining boxes 5\n");
  EXPECT_EQ(page.job.numC, 5);
}

// The corner pixel below a piece on the last page row lies outside the
// page: the pieces are joined and nothing is written outside.
TEST(glue, corner_on_the_last_row_joins_without_drawing) {
  page_job page(60, 60);
  page.fill(24, 50, 29, 59);
  page.fill(30, 52, 34, 59);
  box* left = page.add_box(24, 50, 29, 59, 50, 55, 70, 75);
  box* piece = page.add_box(30, 52, 34, 59, 50, 55, 70, 75);
  left->line = piece->line = 1;
  page.job.numC = 2;
  page.job.mX = 20;

  glue_broken_chars(&page.job.page);

  ASSERT_EQ(page.job.boxes.count, 1);
  EXPECT_EQ(page.job.boxes.first->data, piece);
  EXPECT_EQ(piece->x0, 24);
  EXPECT_EQ(piece->y0, 50);
  EXPECT_EQ(piece->x1, 34);
  EXPECT_EQ(piece->y1, 59);
}

}  // namespace
