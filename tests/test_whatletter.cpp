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

using engine_test::block_box;
using engine_test::chain_fakes;
using engine_test::fake_call;
using engine_test::page_job;
using engine_test::picture;

// (pixel filter, threshold) of every chain run, seen by the first family.
std::vector<std::pair<int, int>> attempts(const chain_fakes& fakes) {
  std::vector<std::pair<int, int>> v;
  for (const fake_call& c : fakes.calls)
    if (c.family == "ocr0p1") v.emplace_back(c.pixel_filter, c.cs);
  return v;
}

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
    EXPECT_EQ(pixel_filter_state(), 0) << t.what;
  }
}

TEST(Whatletter, StrongCandidateOfARetryIsTheResult) {
  // Nothing returns a code, but the second filter's attempt records 'e' 97:
  // the best candidate above 95 becomes the result.
  block_box c;
  chain_fakes fakes;
  fakes.scripts[1].hook = [](box* b, pixmap*, int) -> charcode {
    if (pixel_filter_state() == 2) setac(b, 'e', 97);
    return NOT_RECOGNIZED;
  };
  EXPECT_EQ(whatletter(&c.b, engine_test::CS, 0), 'e');
  EXPECT_EQ(attempts(fakes).size(), 3u);
}

TEST(Whatletter, FilterIsRestoredWhenAnAttemptThrows) {
  for (int failing_filter : {1, 2}) {
    block_box c;
    pixel_filter_state() = 0;
    chain_fakes fakes;
    fakes.scripts[1].hook = [failing_filter](box*, pixmap*, int) -> charcode {
      if (pixel_filter_state() == failing_filter) throw fatal_error{1};
      return NOT_RECOGNIZED;
    };
    EXPECT_THROW(whatletter(&c.b, engine_test::CS, 0), fatal_error);
    EXPECT_EQ(pixel_filter_state(), 0) << failing_filter;
  }
}

TEST(Whatletter, KeepsAFilterSetBeforeTheCall) {
  block_box c;
  pixel_filter_state() = 1;
  chain_fakes fakes;
  whatletter(&c.b, engine_test::CS, 0);
  EXPECT_EQ(attempts(fakes), (std::vector<std::pair<int, int>>{{1, 160}, {2, 160}, {3, 160}, {1, 192}, {1, 128}}));
  EXPECT_EQ(pixel_filter_state(), 1);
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

// The page at (10, 10) holds the picture; the box is the picture's
// rectangle with its start pixel at (sx, sy) of the picture (page ink is
// drawn there when it lies outside). The first chain run's shape comes back
// as a picture.
picture first_shape(const picture& art, int sx, int sy, int dots = 0) {
  page_job page(40, 40);
  page.draw(10, 10, art);
  box b = page.box_around(10, 10, art);
  const int w = static_cast<int>(art[0].size()), h = static_cast<int>(art.size());
  if (sx < 0 || sy < 0 || sx >= w || sy >= h) page.at(10 + sx, 10 + sy) = engine_test::INK;
  b.start_x = 10 + sx;
  b.start_y = 10 + sy;
  b.dots = dots;
  chain_fakes fakes;
  picture seen;
  fakes.scripts[engine_test::QUICK].hook = [&seen](box*, pixmap* shape, int cs) -> charcode {
    if (!seen.empty()) return NOT_RECOGNIZED;
    for (int y = 0; y < shape->y; y++) {
      std::string row;
      for (int x = 0; x < shape->x; x++) row += pixel(shape, x, y) < cs ? '#' : '.';
      seen.push_back(row);
    }
    return NOT_RECOGNIZED;
  };
  whatletter(&b, engine_test::CS, 0);
  return seen;
}

// The main shape is traced from a seed: the start pixel when it lies on
// the box's ink and no mark was counted, else the first ink pixel with ink
// right of it or below it, from the bottom row up and from the middle
// column outwards, right before left. A bar over a stem (rows 0..8, the
// stem in column 3, across the middle row) is kept in any case; of the
// pieces in rows 9..11, which neither cross the middle or lower row of the
// search nor touch the bar, only the seed's stays.
TEST(Whatletter, SeedOfTheMainShape) {
  const picture bar_and_stem = {"#########", "...#.....", "...#.....", "...#.....", "...#.....",
                                "...#.....", "...#.....", "...#.....", "...#....."};
  struct seed_case {
    const char* what;
    picture lower;  // rows 9..11
    int sx, sy;     // the start pixel in the picture
    int dots;
    picture kept;   // rows 9..11 of the shape
  };
  const picture two_pieces = {".........", ".........", "..##..##."};
  const std::vector<seed_case> cases = {
      // row 11: column 4 paper, 5 paper, 3 without ink right (4) or below
      // (outside), then 6 with 7 right of it
      {"right before left", two_pieces, 1, 5, 0, {".........", ".........", "......##."}},
      // at distance 2, 6 is paper and 2 has 3 right of it; 7 would come later
      {"nearer column first", {".........", ".........", "..##...##"}, 1, 5, 0,
       {".........", ".........", "..##....."}},
      // row 11 at distance 3 before row 9 at distance 1
      {"lower row first", {".....##..", ".........", ".......##"}, 1, 5, 0,
       {".........", ".........", ".......##"}},
      // 5 has no ink right or below, 2 neither; 1 has 2 right of it
      {"lone pixel passed over", {".........", ".........", ".##..#..."}, 1, 5, 0,
       {".........", ".........", ".##......"}},
      // nothing in row 11 has ink right of it; 6 in row 10 has ink below
      {"ink below counts", {".........", "......#..", "......#.."}, 1, 5, 0,
       {".........", "......#..", "......#.."}},
      {"start on ink kept", two_pieces, 2, 11, 0, {".........", ".........", "..##....."}},
      {"start under a counted mark", two_pieces, 2, 11, 1, {".........", ".........", "......##."}},
      // ink outside the box on each side of it does not hold the start
      {"start left of the box", two_pieces, -1, 11, 0, {".........", ".........", "......##."}},
      {"start right of the box", two_pieces, 9, 11, 0, {".........", ".........", "......##."}},
      {"start above the box", two_pieces, 2, -1, 0, {".........", ".........", "......##."}},
      {"start below the box", two_pieces, 2, 12, 0, {".........", ".........", "......##."}},
  };
  for (const auto& t : cases) {
    picture art = bar_and_stem;
    art.insert(art.end(), t.lower.begin(), t.lower.end());
    picture expected = bar_and_stem;
    expected.insert(expected.end(), t.kept.begin(), t.kept.end());
    EXPECT_EQ(first_shape(art, t.sx, t.sy, t.dots), expected) << t.what;
  }
}

// Besides the seed's region, the pieces with ink in the middle row h/2 or
// the lower row h - h/8 - 1, within the columns w/4 .. w - w/4 - 2, are
// kept (only when w > 4). The seed's region is a bar over the right column
// (started at the bottom right); one more piece is drawn, apart from it.
TEST(Whatletter, PiecesAcrossTheMiddleAndLowerRows) {
  struct piece_case {
    const char* what;
    int w, h;
    int px0, py0, px1, py1;  // the piece
    bool kept;
  };
  const piece_case cases[] = {
      {"four wide: no search", 4, 8, 0, 3, 1, 5, false},
      {"five wide: columns 1..2", 5, 8, 0, 3, 1, 5, true},
      // 9 wide, 16 high: columns 2..5, rows 8 and 13
      {"column before the band", 9, 16, 1, 7, 1, 9, false},
      {"first column of the band", 9, 16, 2, 7, 2, 9, true},
      {"last column of the band", 9, 16, 5, 7, 5, 9, true},
      {"column after the band", 9, 16, 6, 7, 6, 9, false},
      {"middle row alone", 9, 16, 3, 8, 4, 8, true},
      {"row above the middle", 9, 16, 3, 7, 4, 7, false},
      {"lower row alone", 9, 16, 3, 13, 4, 13, true},
      {"row below the lower row", 9, 16, 3, 14, 4, 14, false},
  };
  for (const auto& t : cases) {
    picture art(t.h, std::string(t.w, '.'));
    art[0] = std::string(t.w, '#');
    for (auto& row : art) row[t.w - 1] = '#';
    picture expected = art;
    for (int y = t.py0; y <= t.py1; y++)
      for (int x = t.px0; x <= t.px1; x++) art[y][x] = '#';
    EXPECT_EQ(first_shape(art, t.w - 1, t.h - 1), t.kept ? art : expected) << t.what;
  }
}

// The seed's region is traced under the next pixel filter (8-connected,
// diagonal gaps closed); the pieces of the middle and lower rows under the
// filter in force (4-connected); then pieces beside marked ink are added.
TEST(Whatletter, IsolationConnectivity) {
  struct shape_case {
    const char* what;
    picture art;
    int sx, sy;
    picture kept;
  };
  const std::vector<shape_case> cases = {
      // the piece in row 0 touches the seed's stroke only at a corner
      {"seed region joins a corner",
       {"##...", "..###", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}, 2, 7,
       {"##...", "..###", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
      // the stroke across the middle row (column 3) touches the bar of row
      // 2 only at a corner: the bar is lost
      {"middle-row piece is traced 4-connected",
       {"#.......", "#.......", "#...####", "#..#....", "#..#....", "#..#....", "#.......", "#......."}, 0, 7,
       {"#.......", "#.......", "#.......", "#..#....", "#..#....", "#..#....", "#.......", "#......."}},
      // the tracer leaves the ink between the holes of row 1 unmarked; it
      // lies beside marked ink and is added
      {"ink between two holes",
       {"#######", "#.#.#.#", "#######", "......#", "......#", "......#", "......#", "......#"}, 6, 7,
       {"#######", "#.#.#.#", "#######", "......#", "......#", "......#", "......#", "......#"}},
  };
  for (const auto& t : cases) EXPECT_EQ(first_shape(t.art, t.sx, t.sy), t.kept) << t.what;
}

}  // namespace
