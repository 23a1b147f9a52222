#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine_fakes.h"
#include "engine_page.h"
#include "pipeline/passes.h"

namespace {

using engine_test::chain_fakes;
using engine_test::list_of;
using engine_test::page_job;
using entry = std::pair<charcode, int>;

bool in_order(const std::string& text, const std::vector<std::string>& pieces) {
  std::size_t at = 0;
  for (const auto& piece : pieces) {
    at = text.find(piece, at);
    if (at == std::string::npos) return false;
    at += piece.size();
  }
  return true;
}

// Solid 8x14 blocks on a page without text lines: no punctuation rule
// takes them, the fakes decide.
box* add_block(page_job& page, int x, int y) {
  page.fill(x, y, x + 7, y + 13);
  return page.add_box(x, y, x + 7, y + 13);
}

TEST(Passes, EmptyListMessages) {
  page_job page(10, 10);
  page.job.verbose = VERBOSE_INFO;
  testing::internal::CaptureStderr();
  find_same_chars(&page.job.page);
  char_recognition(&page.job.page, 0);
  compare_unknown_with_known_chars(&page.job.page, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "# packing 0 different chars ok\n"
            "# step 1: char recognition"
            "# step 2: try to compare unknown with known chars - found 0\n");
}

TEST(CharRecognition, UnknownBoxesGoToTheEngineTwice) {
  page_job page(60, 40);
  page.job.verbose = VERBOSE_INFO;
  add_block(page, 5, 5);
  box* known = add_block(page, 20, 5);
  known->c = 'x';
  box* picture = add_block(page, 35, 5);
  picture->c = PICTURE;
  chain_fakes fakes;
  testing::internal::CaptureStderr();
  char_recognition(&page.job.page, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "# step 1: char recognition, 1 of 3 chars unidentified\n");
  // Only the unknown box, at cs and then at cs + 32, each with its retries.
  std::vector<std::pair<int, int>> seen;
  for (const auto& c : fakes.calls)
    if (c.family == "ocr0p1") seen.emplace_back(c.pixel_filter, c.cs);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{
                      {0, 160}, {1, 160}, {2, 160}, {0, 192}, {0, 128},
                      {0, 192}, {1, 192}, {2, 192}, {0, 224}, {0, 160}}));
  EXPECT_EQ(picture->c, PICTURE);
}

// The second engine call of step 1 runs at cs + 32 only while that is at
// most 255. Each call makes five attempts on a box the fakes cannot name:
// the plain one, pixel filters 1 and 2, then cs + 32 and cs - 32.
TEST(CharRecognition, RetryOnlyUpToFullWhite) {
  struct retry_case {
    int cs;
    std::vector<std::pair<int, int>> attempts;  // (pixel filter, threshold) of each attempt
  };
  const std::vector<retry_case> cases = {
      {223, {{0, 223}, {1, 223}, {2, 223}, {0, 255}, {0, 191}, {0, 255}, {1, 255}, {2, 255}, {0, 287}, {0, 223}}},
      {224, {{0, 224}, {1, 224}, {2, 224}, {0, 256}, {0, 192}}},
  };
  for (const auto& t : cases) {
    page_job page(60, 40);
    page.job.cs = t.cs;
    add_block(page, 5, 5);
    chain_fakes fakes;
    char_recognition(&page.job.page, 0);
    std::vector<std::pair<int, int>> seen;
    for (const auto& c : fakes.calls)
      if (c.family == "ocr0p1") seen.emplace_back(c.pixel_filter, c.cs);
    EXPECT_EQ(seen, t.attempts) << t.cs;
  }
}

TEST(CharRecognition, NoEngineMode) {
  page_job page(60, 40);
  page.job.verbose = VERBOSE_INFO;
  add_block(page, 5, 5);
  chain_fakes fakes;
  testing::internal::CaptureStderr();
  char_recognition(&page.job.page, MODE_NO_ENGINE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "# step 1: char recognition, 1 of 1 chars unidentified\n");
  EXPECT_TRUE(fakes.calls.empty());
}

TEST(CharRecognition, NoCompareTakesTheCodeOfTheClass) {
  page_job page(80, 40);
  page.job.verbose = VERBOSE_RECOGNITION;
  page.job.mode = MODE_NO_COMPARE;  // read from the job, not the argument
  box* known = add_block(page, 5, 5);
  known->c = 'k';
  known->num = 5;
  box* same = add_block(page, 20, 5);
  same->num = 5;
  box* space = add_block(page, 35, 5);
  space->num = -1;
  box* other = add_block(page, 50, 5);
  other->num = 7;
  testing::internal::CaptureStderr();
  char_recognition(&page.job.page, MODE_NO_ENGINE);
  // The pass's own lines, in this order, between the box listings.
  EXPECT_TRUE(in_order(testing::internal::GetCapturedStderr(),
                       {"# step 1: char recognition", "\n# code= 006b k", "\n# found same box num=5",
                        "\n# code= 006b k", "\n# code= e000 _", "\n# code= e000 _",
                        ", 2 of 4 chars unidentified\n"}));
  EXPECT_EQ(same->c, 'k');
  EXPECT_EQ(space->c, NOT_RECOGNIZED);
  EXPECT_EQ(other->c, NOT_RECOGNIZED);
}

struct compare_case {
  const char* what;
  int target_width, target_height;
  int reference_weight;  // best weight of the reference; 0: no candidate
  bool notched;          // the reference has a 2x2 hole inside
  std::vector<entry> expected;
};

TEST(CompareUnknown, NearestRecognisedBoxGivesACandidate) {
  // The 2x2 hole: each of its pixels has 3 differing neighbours (+32):
  // bad 128, good 108*16, d = 12800/1856 = 6.
  const std::vector<compare_case> cases = {
      {"no candidates: 97 - d", 8, 14, 0, true, {{'o', 91}}},
      {"no candidates, equal images", 8, 14, 0, false, {{'o', 97}}},
      {"best weight minus d", 8, 14, 100, false, {{'o', 100}}},
      {"best weight 98, d 6", 8, 14, 98, true, {{'o', 92}}},
      {"a weak reference is no reference", 8, 14, 95, false, {}},
      {"too narrow a target", 2, 14, 0, false, {}},
      {"too low a target", 8, 5, 0, false, {}},
  };
  for (const auto& t : cases) {
    page_job page(60, 40);
    page.fill(5, 5, 5 + t.target_width - 1, 5 + t.target_height - 1);
    box* target = page.add_box(5, 5, 5 + t.target_width - 1, 5 + t.target_height - 1);
    page.fill(30, 5, 30 + t.target_width - 1, 5 + t.target_height - 1);
    if (t.notched) page.fill(33, 11, 34, 12, engine_test::PAPER);
    box* reference = page.add_box(30, 5, 30 + t.target_width - 1, 5 + t.target_height - 1);
    reference->c = 'o';
    if (t.reference_weight) {
      reference->cand_count = 1;
      reference->cand_code[0] = 'o';
      reference->cand_weight[0] = t.reference_weight;
    }
    compare_unknown_with_known_chars(&page.job.page, 0);
    EXPECT_EQ(list_of(*target), t.expected) << t.what;
    EXPECT_EQ(target->c, t.expected.empty() ? NOT_RECOGNIZED : charcode{'o'}) << t.what;
  }
}

TEST(CompareUnknown, ReportsTheBestFitAndNeverComparesABoxWithItself) {
  page_job page(60, 40);
  page.job.verbose = VERBOSE_INFO;
  box* weak = add_block(page, 5, 5);  // a target, and good enough to be a reference
  weak->line = 3;
  weak->c = 'q';
  weak->cand_count = 1;
  weak->cand_code[0] = 'q';
  weak->cand_weight[0] = 96;
  testing::internal::CaptureStderr();
  compare_unknown_with_known_chars(&page.job.page, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "# step 2: try to compare unknown with known chars - found 0\n");

  box* twin = add_block(page, 30, 5);
  twin->line = 3;
  testing::internal::CaptureStderr();
  compare_unknown_with_known_chars(&page.job.page, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "# step 2: try to compare unknown with known chars"
            "\n# L03 best fit was 0071 q dist=  0% i=1 w=  96%"
            " - found 1\n");
  EXPECT_EQ(list_of(*twin), (std::vector<entry>{{'q', 96}}));
}

TEST(CompareUnknown, SwitchedOffByNoCompare) {
  page_job page(60, 40);
  page.job.verbose = VERBOSE_INFO;
  box* target = add_block(page, 5, 5);
  box* reference = add_block(page, 30, 5);
  reference->c = 'o';
  testing::internal::CaptureStderr();
  compare_unknown_with_known_chars(&page.job.page, MODE_NO_COMPARE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "# step 2: try to compare unknown with known chars - found 0\n");
  EXPECT_EQ(target->cand_count, 0);
}

TEST(FindSameChars, JoinsLookAlikesIntoClasses) {
  page_job page(120, 40);
  page.job.verbose = VERBOSE_INFO;
  box* a = add_block(page, 5, 5);
  box* b = add_block(page, 20, 5);
  page.fill(35, 5, 42, 18);
  page.fill(36, 6, 41, 17, engine_test::PAPER);  // a frame: far from a block
  box* frame = page.add_box(35, 5, 42, 18);
  page.fill(50, 5, 52, 18);
  box* thin = page.add_box(50, 5, 52, 18);  // width 3 starts no comparison
  page.fill(60, 5, 62, 18);
  box* thin_twin = page.add_box(60, 5, 62, 18);
  int n = 1;
  for (box* x : {a, b, frame, thin, thin_twin}) x->num = n++;
  testing::internal::CaptureStderr();
  find_same_chars(&page.job.page);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(a->num, 1);
  EXPECT_EQ(b->num, 1);
  EXPECT_EQ(frame->num, 3);
  EXPECT_EQ(thin->num, 4);
  EXPECT_EQ(thin_twin->num, 5);
  EXPECT_EQ(err,
            "# packing\r# packing     5\r# packing     4\r# packing     4\r# packing     4\r# packing     4"
            " 4 different chars ok\n");
}

// Packing: a box 3 wide or less starts no comparison, but a wider box
// before it can take it into its class. Here a 4 x 14 bar whose last
// column holds one pixel (row 7) and a solid 3 x 14 bar: their only
// differing pixel has agreeing neighbours, distance 0.
TEST(FindSameChars, NarrowBoxJoinsTheClassOfAWiderOneBeforeIt) {
  struct order_case {
    const char* what;
    bool wide_first;
    int wide_num, narrow_num;  // afterwards
  };
  const std::vector<order_case> cases = {
      {"wide box first", true, 1, 1},
      {"narrow box first", false, 2, 1},
  };
  for (const auto& t : cases) {
    page_job page(60, 40);
    const int wide_x = t.wide_first ? 5 : 30, narrow_x = t.wide_first ? 30 : 5;
    page.fill(wide_x, 5, wide_x + 2, 18);
    page.fill(wide_x + 3, 12, wide_x + 3, 12);
    page.fill(narrow_x, 5, narrow_x + 2, 18);
    box* first = t.wide_first ? page.add_box(wide_x, 5, wide_x + 3, 18) : page.add_box(narrow_x, 5, narrow_x + 2, 18);
    box* second = t.wide_first ? page.add_box(narrow_x, 5, narrow_x + 2, 18) : page.add_box(wide_x, 5, wide_x + 3, 18);
    first->num = 1;
    second->num = 2;
    find_same_chars(&page.job.page);
    const box* wide = t.wide_first ? first : second;
    const box* narrow = t.wide_first ? second : first;
    EXPECT_EQ(wide->num, t.wide_num) << t.what;
    EXPECT_EQ(narrow->num, t.narrow_num) << t.what;
  }
}

}  // namespace
