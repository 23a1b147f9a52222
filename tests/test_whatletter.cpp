#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/fatal.h"
#include "core/unicode.h"
#include "engine/whatletter.h"
#include "engine_fakes.h"
#include "engine_page.h"

namespace {

using engine_test::chain_fakes;
using engine_test::fake_call;
using engine_test::page_job;

// (pixel filter, threshold) of every chain run, seen by the first family.
std::vector<std::pair<int, int>> attempts(const chain_fakes& fakes) {
  std::vector<std::pair<int, int>> v;
  for (const fake_call& c : fakes.calls)
    if (c.family == "ocr0p1") v.emplace_back(c.pixel_filter, c.cs);
  return v;
}

// A solid 8x14 block on a page without text lines: no punctuation rule and
// no accent search takes it, so the fakes decide every attempt.
struct block_box {
  page_job page{40, 40};
  box b;
  block_box() {
    page.fill(10, 10, 17, 23);
    b = page.make_box(10, 10, 17, 23);
  }
};

struct retry_case {
  const char* what;
  int weight;  // what the first family records for 'e' each time (0: nothing)
  std::vector<std::pair<int, int>> expected;
  charcode result;
};

TEST(Whatletter, RetriesWhileTheBestCandidateIsWeak) {
  const int cs = engine_test::CS;
  const std::vector<retry_case> cases = {
      {"sure at once", 100, {{0, cs}}, 'e'},
      {"96 is above 94", 96, {{0, cs}}, 'e'},
      {"94 gets the first filter", 94, {{0, cs}, {1, cs}}, NOT_RECOGNIZED},
      {"90 is above 89", 90, {{0, cs}, {1, cs}}, NOT_RECOGNIZED},
      {"89 gets every retry", 89, {{0, cs}, {1, cs}, {2, cs}, {0, cs + 32}, {0, cs - 32}}, NOT_RECOGNIZED},
      {"no candidate gets every retry", 0, {{0, cs}, {1, cs}, {2, cs}, {0, cs + 32}, {0, cs - 32}},
       NOT_RECOGNIZED},
  };
  for (const auto& t : cases) {
    block_box c;
    chain_fakes fakes;
    if (t.weight) fakes.scripts[1] = {'e', t.weight, t.weight > 99 ? charcode{'e'} : NOT_RECOGNIZED};
    EXPECT_EQ(whatletter(&c.b, cs, 0), t.result) << t.what;
    EXPECT_EQ(attempts(fakes), t.expected) << t.what;
    EXPECT_EQ(c.page.job.tmp.pixel_filter, 0) << t.what;
  }
}

TEST(Whatletter, StrongCandidateOfARetryIsTheResult) {
  // Nothing returns a code, but the second filter's attempt records 'e' 97:
  // the best candidate above 95 becomes the result.
  block_box c;
  chain_fakes fakes;
  fakes.scripts[1].hook = [](box* b, pixmap*, int) -> charcode {
    if (JOB->tmp.pixel_filter == 2) setac(b, 'e', 97);
    return NOT_RECOGNIZED;
  };
  EXPECT_EQ(whatletter(&c.b, engine_test::CS, 0), 'e');
  EXPECT_EQ(attempts(fakes).size(), 3u);
}

TEST(Whatletter, FilterIsRestoredWhenAnAttemptThrows) {
  for (int failing_filter : {1, 2}) {
    block_box c;
    c.page.job.tmp.pixel_filter = 0;
    chain_fakes fakes;
    fakes.scripts[1].hook = [failing_filter](box*, pixmap*, int) -> charcode {
      if (JOB->tmp.pixel_filter == failing_filter) throw fatal_error{1};
      return NOT_RECOGNIZED;
    };
    EXPECT_THROW(whatletter(&c.b, engine_test::CS, 0), fatal_error);
    EXPECT_EQ(c.page.job.tmp.pixel_filter, 0) << failing_filter;
  }
}

TEST(Whatletter, KeepsAFilterSetBeforeTheCall) {
  block_box c;
  c.page.job.tmp.pixel_filter = 1;
  chain_fakes fakes;
  whatletter(&c.b, engine_test::CS, 0);
  EXPECT_EQ(attempts(fakes), (std::vector<std::pair<int, int>>{{1, 160}, {2, 160}, {3, 160}, {1, 192}, {1, 128}}));
  EXPECT_EQ(c.page.job.tmp.pixel_filter, 1);
}

TEST(Whatletter, TrimsTheBoxToItsInk) {
  page_job page(40, 50);
  page.fill(10, 10, 17, 23);
  box b = page.make_box(5, 5, 24, 34);
  chain_fakes fakes;
  whatletter(&b, engine_test::CS, 0);
  EXPECT_EQ(b.x0, 10);
  EXPECT_EQ(b.x1, 17);
  EXPECT_EQ(b.y0, 10);
  EXPECT_EQ(b.y1, 23);
  ASSERT_FALSE(fakes.calls.empty());
  EXPECT_EQ(fakes.calls[0].shape_width, 8);
  EXPECT_EQ(fakes.calls[0].shape_height, 14);
}

TEST(Whatletter, SizeLimitMakesPictures) {
  struct size_case {
    int box_width, ink_width, height;
    bool picture;
  } cases[] = {
      {201, 201, 100, true},   // 20100 > 20000
      {200, 200, 100, false},  // exactly 20000 is recognised
      {205, 200, 100, false},  // the trimmed size counts
  };
  for (const auto& t : cases) {
    page_job page(220, 120);
    page.fill(5, 5, 5 + t.ink_width - 1, 5 + t.height - 1);
    box b = page.make_box(5, 5, 5 + t.box_width - 1, 5 + t.height - 1);
    chain_fakes fakes;
    const charcode r = whatletter(&b, engine_test::CS, 0);
    EXPECT_EQ(r == PICTURE, t.picture) << t.box_width;
    EXPECT_EQ(fakes.calls.empty(), t.picture) << t.box_width;
    EXPECT_EQ(b.cand_count, 0) << t.box_width;
  }
}

TEST(Whatletter, CutsTwoLegsOffTheirBottomStroke) {
  // Legs in columns 2 and 6 on a bottom bar of columns 0..8: paper above the
  // bar's ends and middle, two legs, one in the left half. The middle of
  // the bar, column 4, becomes grey 176 in the page and the shape.
  page_job page(40, 40);
  page.draw(10, 10, {"..#...#..", "..#...#..", "..#...#..", "..#...#..", "..#...#..", "..#...#..", "..#...#..",
                     "..#...#..", "..#...#..", "#########"});
  box b = page.make_box(10, 10, 18, 19);
  chain_fakes fakes;
  std::vector<int> bar_middle;
  fakes.scripts[1].hook = [&bar_middle](box*, pixmap* shape, int) -> charcode {
    bar_middle.push_back(pixel(shape, 4, 9));
    return NOT_RECOGNIZED;
  };
  EXPECT_EQ(whatletter(&b, engine_test::CS, 0), NOT_RECOGNIZED);
  EXPECT_EQ(page.at(14, 19), 176);
  ASSERT_GE(bar_middle.size(), 2u);
  EXPECT_EQ(bar_middle[0], 0);
  EXPECT_EQ(bar_middle[1], 176);
  // the cut attempt, then the four retries
  EXPECT_EQ(attempts(fakes), (std::vector<std::pair<int, int>>{
                                 {0, 160}, {0, 160}, {1, 160}, {2, 160}, {0, 192}, {0, 128}}));
}

TEST(Whatletter, RetriesWithoutTheAccent) {
  // An 'a' body (rows 20..29) with two dots above it (rows 16..17) in one
  // box. Level 0 records the dots and fails; level 1 moves the top below
  // them, the first family names the body 'a', setac stores it composed,
  // and the bounds are put back to those at the start of level 1.
  page_job page(40, 50);
  page.draw(5, 16, {"..##....##...", "..##....##..."});
  page.fill(5, 20, 17, 29);
  box b = page.make_box(5, 16, 17, 29, 10, 20, 30, 36);
  chain_fakes fakes;
  fakes.scripts[1].hook = [](box* bx, pixmap*, int) -> charcode {
    if (bx->y0 != 20) return NOT_RECOGNIZED;
    setac(bx, 'a', 100);
    return 'a';
  };
  EXPECT_EQ(whatletter(&b, engine_test::CS, 0), 0xE4);
  std::vector<int> tops;
  for (const fake_call& c : fakes.calls)
    if (c.family == "ocr0p1") tops.push_back(c.y0);
  EXPECT_EQ(tops, (std::vector<int>{16, 16, 16, 16, 16, 20}));
  EXPECT_EQ(b.y0, 16);
  EXPECT_EQ(b.y1, 29);
  EXPECT_EQ(b.dots, 2);
  EXPECT_EQ(b.mod, DIAERESIS);
  EXPECT_EQ(b.c, 0xE4);
  EXPECT_EQ(b.ac, NOT_RECOGNIZED);
}

TEST(WhatletterDeathTest, RefusesAThresholdThatMakesTheOutsideInk) {
  block_box c;
  EXPECT_DEATH(whatletter(&c.b, 217, 0), "Assertion failed: cs \\+ 32 <= 248");
}

}  // namespace
