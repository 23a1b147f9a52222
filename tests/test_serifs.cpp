// Melted serifs: two stems joined by a bar along the top or bottom row of
// one box, drawn at (2, 2) on a 30 x 24 page (box columns 2..13, rows
// 2..18, height 17). The bar is cut in column 8, the middle of the gap
// between the stems, and the box split there when the column is clear.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine_page.h"
#include "pipeline/serifs.h"

namespace {

using engine_test::page_job;

struct span {
  int x0, x1;
  bool operator==(const span&) const = default;
};

struct serif_case {
  const char* name;
  std::vector<std::string> picture;
  std::vector<span> expected;  // columns of the boxes afterwards, in list order
  unsigned char cut_top[2];    // (8, 2) and (8, 3) afterwards
  unsigned char cut_bottom[2]; // (8, 18) and (8, 17) afterwards
};

std::vector<std::string> stems(const std::string& top, const std::string& body, const std::string& bottom) {
  std::vector<std::string> rows{top};
  for (int i = 0; i < 15; i++) rows.push_back(body);
  rows.push_back(bottom);
  return rows;
}

const std::string bar = "############";
const std::string two_stems = "  ##    ##  ";

const std::vector<serif_case> cases = {
    // Bar one row deep: split at column 8, the left part 2..7, the right 9..13.
    {"top bar splits", stems(bar, two_stems, two_stems), {{2, 7}, {9, 13}}, {0xC0, 0xFF}, {255, 255}},
    // Bar two rows deep: 8 * 2 equals the box height - 1, no column counts.
    {"bar as deep as an eighth",
     [] {
       std::vector<std::string> rows = stems(bar, two_stems, two_stems);
       rows[1] = bar;
       return rows;
     }(),
     {{2, 13}},
     {0, 0},
     {255, 255}},
    // Bottom bar: column 8 itself stays with the right part.
    {"bottom bar splits", stems(two_stems, two_stems, bar), {{2, 7}, {8, 13}}, {255, 255}, {0xC0, 0xFF}},
    // A dot on the top row in column 8: the bar is cut but the box stays whole.
    {"bottom bar cut without a clear column",
     stems("  ##  # ##  ", two_stems, bar),
     {{2, 13}},
     {0, 255},
     {0xC0, 0xFF}},
    // A bar of six columns (5..10) on stems in columns 6 and 9: the
    // shortest bar that is cut, split at column 8.
    {"six column bar splits",
     stems("   ######   ", "    #  #    ", "    #  #    "),
     {{2, 7}, {9, 13}},
     {0xC0, 0xFF},
     {255, 255}},
    // Stems standing apart, no bar: nothing to do.
    {"no bar", stems(two_stems, two_stems, two_stems), {{2, 13}}, {255, 255}, {255, 255}},
};

class serif_table : public testing::TestWithParam<serif_case> {};

TEST_P(serif_table, splits_letters_joined_by_a_bar) {
  const serif_case& c = GetParam();
  page_job page(30, 24);
  page.draw(2, 2, c.picture);
  box* b = page.add_box(2, 2, 13, 18);
  b->num = 3;
  page.job.numC = 3;

  EXPECT_EQ(remove_melted_serifs(&page.job.page), 0);

  std::vector<span> got;
  for (list_element* e = page.job.boxes.first; e; e = e->next) {
    const box* x = static_cast<const box*>(e->data);
    got.push_back({x->x0, x->x1});
    EXPECT_EQ(x->y0, 2);
    EXPECT_EQ(x->y1, 18);
  }
  EXPECT_EQ(got, c.expected);
  EXPECT_EQ(page.job.numC, 3 + static_cast<int>(c.expected.size()) - 1);
  EXPECT_EQ(page.job.boxes.last->data, b) << "the right part keeps the record";
  EXPECT_EQ(page.at(8, 2), c.cut_top[0]);
  EXPECT_EQ(page.at(8, 3), c.cut_top[1]);
  EXPECT_EQ(page.at(8, 18), c.cut_bottom[0]);
  EXPECT_EQ(page.at(8, 17), c.cut_bottom[1]);
}

INSTANTIATE_TEST_SUITE_P(cases, serif_table, testing::ValuesIn(cases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST(serifs, new_left_part_is_numbered_and_owns_no_text) {
  page_job page(30, 24);
  page.draw(2, 2, stems(bar, two_stems, two_stems));
  box* b = page.add_box(2, 2, 13, 18, 0, 5, 15, 20);
  b->num = 4;
  b->line = 1;
  b->object = static_cast<char*>(std::malloc(4));
  std::strcpy(b->object, "abc");
  page.job.numC = 6;
  page.job.verbose = VERBOSE_INFO;

  testing::internal::CaptureStderr();
  remove_melted_serifs(&page.job.page);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "# searching melted serifs ...   1 cluster corrected, 1 new boxes\n");

  ASSERT_EQ(page.job.boxes.count, 2);
  const box* left = static_cast<const box*>(page.job.boxes.first->data);
  EXPECT_EQ(left->num, 6);
  EXPECT_EQ(left->object, nullptr);
  EXPECT_EQ(left->line, 1);
  EXPECT_EQ(left->m3, 15);
  EXPECT_EQ(page.job.numC, 7);
  EXPECT_EQ(b->num, 4);
  EXPECT_STREQ(b->object, "abc");
}

// With VERBOSE_PATTERNS each corrected bar is listed: a newline, the box
// as out_x draws it (the whitened pixel, paper now, reads as ink through
// the tree filter: "2"), and where the cut is: j - x0, yy - y0, x - x0 and
// k - x0 (k moved on by half the paper after the second stem, here 11/2),
// followed by " => splitted" when the box was split.
struct listing_case {
  const char* name;
  std::vector<std::string> picture;
  std::string first_row, middle_row, last_row;
  const char* cut;
  int new_boxes;
};

const std::vector<listing_case> listing_cases = {
    {"top_bar_split", stems(bar, two_stems, two_stems), "@@@@@@2@@@@@-\n", "..@@....@@..\n", "..@@....@@..-\n",
     "# melted serifs corrected on 6 1 j1=0 j3=15 => splitted", 1},
    {"bottom_bar_cut", stems("  ##  # ##  ", two_stems, bar), "..@@..@.@@..-\n", "..@@....@@..\n",
     "@@@@@@2@@@@@-\n", "# melted serifs corrected on 6 15 j1=0 j3=15", 0},
};

class serif_listing : public testing::TestWithParam<listing_case> {};

TEST_P(serif_listing, lists_each_corrected_bar) {
  const listing_case& c = GetParam();
  page_job page(30, 24);
  page.draw(2, 2, c.picture);
  page.add_box(2, 2, 13, 18);
  page.job.numC = 1;
  page.job.verbose = VERBOSE_PATTERNS;

  testing::internal::CaptureStderr();
  remove_melted_serifs(&page.job.page);
  std::string expected =
      "# searching melted serifs ...\n"
      "\n# list box dots=0 c=(?) ac=(?) mod=(0x00) line=0 m= -2 -2 -2 -2 r= 0 0\n"
      "# list pattern   x=   2    2 d= 12  17 t=1 1\n" +
      c.first_row;
  for (int i = 0; i < 15; i++) expected += c.middle_row;
  expected += c.last_row + c.cut + "   1 cluster corrected, " + std::to_string(c.new_boxes) + " new boxes\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
}

INSTANTIATE_TEST_SUITE_P(cases, serif_listing, testing::ValuesIn(listing_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Boxes reaching past the right border (not made by the scanner, but the
// pass must not spin on the columns outside): scanned, left as they are.
TEST(serifs, box_past_the_page_border_is_left_alone) {
  page_job page(30, 24);
  page.draw(20, 2, {"##########"});
  box* b = page.add_box(25, 2, 40, 18);
  page.job.numC = 1;

  remove_melted_serifs(&page.job.page);

  ASSERT_EQ(page.job.boxes.count, 1);
  EXPECT_EQ(b->x0, 25);
  EXPECT_EQ(b->x1, 40);
  EXPECT_EQ(page.job.numC, 1);
}

// Stems further apart (box columns 2..15, cut in column 9) with specks in
// columns 9 and 10 below the middle row: the clear column one to the left
// is found and the box still splits at column 9.
TEST(serifs, split_uses_a_clear_column_beside_the_cut) {
  page_job page(30, 24);
  std::vector<std::string> picture{"##############"};
  for (int i = 0; i < 16; i++) picture.push_back("  ##      ##  ");
  picture[13][7] = '#';
  picture[13][8] = '#';
  page.draw(2, 2, picture);
  page.add_box(2, 2, 15, 18);
  page.job.numC = 1;

  remove_melted_serifs(&page.job.page);

  std::vector<span> got;
  for (list_element* e = page.job.boxes.first; e; e = e->next) {
    const box* x = static_cast<const box*>(e->data);
    got.push_back({x->x0, x->x1});
  }
  EXPECT_EQ(got, (std::vector<span>{{2, 8}, {10, 15}}));
  EXPECT_EQ(page.at(9, 2), 0xC0);
  EXPECT_EQ(page.at(9, 15), 0) << "the specks stay";
}

}  // namespace
