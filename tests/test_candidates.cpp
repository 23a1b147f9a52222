/*
 * Checks how setac() files codes with their weights in a box's candidate list and how testac()
 * reads a weight back. The tests take a fresh box from a small page, call setac() on it, and
 * compare the list, its count or the box's own code with what is expected. The filter comes from
 * the job and the modifier from the box, so both must be set before the calls they are to affect.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/unicode.h"
#include "engine/candidates.h"
#include "engine_page.h"

namespace {

using engine_test::list_of;
using engine_test::page_job;
using entry = std::pair<charcode, int>;

struct setac_case {
  const char* what;
  std::vector<entry> calls;
  std::vector<entry> expected;
  charcode c;  // the box's code afterwards
};

TEST(Setac, KeepsDistinctCodesOrderedByWeight) {
  // A repeat counts only if it is stronger: 'b' at 80 and again at 85 leaves one 'b', in the place
  // its new weight earns, so no code is listed twice.
  const std::vector<setac_case> cases = {
      {"first candidate", {{'a', 90}}, {{'a', 90}}, 'a'},
      {"stronger goes first", {{'a', 90}, {'b', 95}}, {{'b', 95}, {'a', 90}}, 'b'},
      {"weaker repeat changes nothing", {{'a', 90}, {'b', 95}, {'a', 80}}, {{'b', 95}, {'a', 90}}, 'b'},
      {"stronger repeat moves up", {{'a', 90}, {'b', 95}, {'a', 97}}, {{'a', 97}, {'b', 95}}, 'a'},
      {"old entry removed first",
       {{'a', 90}, {'b', 80}, {'c', 70}, {'d', 60}, {'b', 85}},
       {{'a', 90}, {'b', 85}, {'c', 70}, {'d', 60}},
       'a'},
      {"equal weights keep arrival order", {{'x', 90}, {'y', 90}}, {{'x', 90}, {'y', 90}}, 'x'},
      {"equal weight repeat changes nothing", {{'x', 90}, {'x', 90}}, {{'x', 90}}, 'x'},
  };
  for (const auto& t : cases) {
    page_job page(8, 8);
    box b = page.make_box(0, 0, 7, 7);
    for (auto [code, weight] : t.calls) EXPECT_EQ(setac(&b, code, weight), 0) << t.what;
    EXPECT_EQ(list_of(b), t.expected) << t.what;
    EXPECT_EQ(b.c, t.c) << t.what;
  }
}

TEST(Setac, HoldsAtMostNineAndDropsTheWeakest) {
  page_job page(8, 8);
  box b = page.make_box(0, 0, 7, 7);
  const std::string codes = "abcdefghij";
  // Equal weights keep arrival order, so 'a' to 'i' fill slots 0 to 8 and 'j' finds nine entries
  // it cannot beat.
  for (char code : codes) setac(&b, code, 50);
  ASSERT_EQ(b.cand_count, 9);
  EXPECT_EQ(b.cand_code[8], 'i');  // the tenth, 'j', was dropped
  EXPECT_EQ(b.cand_code[9], 0);    // the spare slot is never written
  EXPECT_EQ(b.cand_weight[9], 0);

  // 60 beats each 50, so 'z' enters at slot 0 and pushes 'a' to 'h' back into slots 1 to 8.
  setac(&b, 'z', 60);
  ASSERT_EQ(b.cand_count, 9);
  EXPECT_EQ(b.cand_code[0], 'z');
  EXPECT_EQ(b.c, 'z');
  EXPECT_EQ(b.cand_code[8], 'h');  // 'i' dropped out of the full list
  EXPECT_EQ(b.cand_code[9], 0);
}

TEST(Setac, RefusesNoCodeLoudly) {
  for (charcode code : {charcode{0}, NOT_RECOGNIZED}) {
    page_job page(8, 8);
    box b = page.make_box(0, 0, 7, 7);
    testing::internal::CaptureStderr();
    setac(&b, code, 90);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(b.cand_count, 0);
    EXPECT_EQ(b.c, NOT_RECOGNIZED);
    EXPECT_EQ(err, std::string("\n#DEBUG: setac(") + decode(code, ASCII) + ") makes no sence!");
  }
}

TEST(Setac, RepairsACorruptCount) {
  // 11 is reported by the list's own rule; 10 would make setac fill the
  // spare slot, so it is repaired the same way; -1 too.
  for (int corrupt : {11, 10, -1}) {
    page_job page(8, 8);
    box b = page.make_box(0, 0, 7, 7);
    b.cand_count = corrupt;
    testing::internal::CaptureStderr();
    setac(&b, 'q', 70);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\n#DEBUG: There is something wrong with setac()!") << corrupt;
    EXPECT_EQ(list_of(b), (std::vector<entry>{{'q', 70}})) << corrupt;

    // The setac() call repaired the count, so it is damaged again for testac(), which resets it to
    // 0 and therefore no longer finds 'q'.
    b.cand_count = corrupt;
    testing::internal::CaptureStderr();
    EXPECT_EQ(testac(&b, 'q'), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\n#DEBUG: There is something wrong with testac()!");
    EXPECT_EQ(b.cand_count, 0);
  }
}

TEST(Setac, CharacterFilterDropsSilently) {
  page_job page(8, 8);
  page.job.char_filter = "abc";
  box b = page.make_box(0, 0, 7, 7);
  testing::internal::CaptureStderr();
  setac(&b, 'd', 90);
  setac(&b, 0x161, 90);  // low byte 'a', but above 255
  setac(&b, 'b', 80);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(list_of(b), (std::vector<entry>{{'b', 80}}));
}

TEST(Setac, ComposesWithTheModifierAfterTheFilter) {
  page_job page(8, 8);
  page.job.char_filter = "a";
  box b = page.make_box(0, 0, 7, 7);
  b.mod = DIAERESIS;
  // The filter sees the plain 'a' and passes it; only then is it joined with the diaeresis to
  // 0xE4. The other order would drop the code, as 0xE4 is not in the filter.
  setac(&b, 'a', 90);
  EXPECT_EQ(list_of(b), (std::vector<entry>{{0xE4, 90}}));
  EXPECT_EQ(b.c, 0xE4);
  // Lookup compares with the code as stored and does not apply the box's modifier.
  EXPECT_EQ(testac(&b, 'a'), 0);
  EXPECT_EQ(testac(&b, 0xE4), 90);
}

TEST(Testac, GivesTheWeightOfThatCode) {
  page_job page(8, 8);
  box b = page.make_box(0, 0, 7, 7);
  setac(&b, 'a', 90);
  setac(&b, 'b', 95);
  EXPECT_EQ(testac(&b, 'a'), 90);
  EXPECT_EQ(testac(&b, 'b'), 95);
  EXPECT_EQ(testac(&b, 'c'), 0);
}

}  // namespace
