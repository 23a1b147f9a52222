#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/distance.h"
#include "engine_page.h"

namespace {

using engine_test::page_job;

TEST(Distance, SameImageIsZero) {
  page_job page(40, 20);
  page.draw(2, 2, {"..##..", ".#..#.", "######", "#....#", "#....#"});
  box a = page.make_box(2, 2, 7, 6);
  EXPECT_EQ(distance(&page.job.page, &a, &page.job.page, &a, engine_test::CS), 0);
}

TEST(Distance, SizeTestComesFirst) {
  struct size_case {
    int w1, w2, h1, h2;
    bool too_different;
  } cases[] = {
      {20, 23, 10, 10, true},   // 3 > 23/16 + 1
      {20, 22, 10, 10, false},  // 2 is not above 2
      {10, 10, 20, 23, true},
      {10, 10, 20, 22, false},
  };
  for (const auto& t : cases) {
    page_job page(100, 60);
    box a = page.make_box(1, 1, t.w1, t.h1);
    box b = page.make_box(50, 30, 49 + t.w2, 29 + t.h2);
    const int d = distance(&page.job.page, &a, &page.job.page, &b, engine_test::CS);
    EXPECT_EQ(d == 100, t.too_different) << t.w1 << "x" << t.h1 << " vs " << t.w2 << "x" << t.h2;
  }
}

TEST(Distance, MismatchCountsWhereItReachesTheNeighbourhood) {
  // Solid 20x10 against solid 22x10, both on white: the two extra columns
  // differ. Interior rows: 5 of the 8 neighbour pairs differ (+64 each),
  // top and bottom rows 3 (+32): bad = 2*(8*64 + 2*32) = 1152, good =
  // 200*16 = 3200, 1152*100/4352 = 26.
  page_job page(100, 60);
  page.fill(10, 10, 29, 19);
  page.fill(50, 30, 71, 39);
  box a = page.make_box(10, 10, 29, 19);
  box b = page.make_box(50, 30, 71, 39);
  EXPECT_EQ(distance(&page.job.page, &a, &page.job.page, &b, engine_test::CS), 26);
}

TEST(Distance, BelowALimitOnlyTheNearValuesAreExact) {
  // The solid 20x10 against the solid 22x10 is 26 (worked above): below a
  // limit of 27 the bounded search gives it exactly; with a limit of 26 or
  // less it may stop early but never reports less than the limit.
  page_job page(100, 60);
  page.fill(10, 10, 29, 19);
  page.fill(50, 30, 71, 39);
  box a = page.make_box(10, 10, 29, 19);
  box b = page.make_box(50, 30, 71, 39);
  const pixmap* p = &page.job.page;
  EXPECT_EQ(distance_below(p, &a, p, &b, engine_test::CS, 27), 26);
  EXPECT_EQ(distance_below(p, &a, p, &b, engine_test::CS, 1000), 26);
  for (int limit : {0, 1, 10, 25, 26}) EXPECT_GE(distance_below(p, &a, p, &b, engine_test::CS, limit), limit);
  EXPECT_EQ(distance_below(p, &a, p, &a, engine_test::CS, 1), 0);
}

TEST(Distance, LonePixelCostsNothing) {
  page_job page(60, 30);
  page.fill(2, 2, 11, 11);
  page.fill(30, 2, 39, 11);
  page.at(35, 6) = engine_test::PAPER;
  box a = page.make_box(2, 2, 11, 11);
  box b = page.make_box(30, 2, 39, 11);
  EXPECT_EQ(distance(&page.job.page, &a, &page.job.page, &b, engine_test::CS), 0);
}

TEST(Distance, LinePenaltiesDependOnOrder) {
  // Two solid 4x4 blobs; the first reaches below the middle of its base
  // and descender lines, the second does not: bad 128, good 256 -> 33.
  page_job page(40, 40);
  page.fill(2, 10, 5, 13);
  page.fill(20, 10, 23, 13);
  box descending = page.make_box(2, 10, 5, 13, 0, 2, 8, 12);  // 2*13 > 8 + 12
  box level = page.make_box(20, 10, 23, 13, 0, 2, 14, 20);    // 2*13 < 14 + 20
  EXPECT_EQ(distance(&page.job.page, &descending, &page.job.page, &level, engine_test::CS), 33);
  EXPECT_EQ(distance(&page.job.page, &level, &page.job.page, &descending, engine_test::CS), 0);

  // The first stays below the middle of capital and small-letter tops, the
  // second rises above it.
  box low = page.make_box(2, 10, 5, 13, 0, 16, 30, 34);   // 2*10 > 0 + 16
  box tall = page.make_box(20, 10, 23, 13, 0, 24, 30, 34);  // 2*10 < 0 + 24
  EXPECT_EQ(distance(&page.job.page, &low, &page.job.page, &tall, engine_test::CS), 33);
  EXPECT_EQ(distance(&page.job.page, &tall, &page.job.page, &low, engine_test::CS), 0);
}

TEST(Distance, NothingCountedGives99) {
  page_job page(30, 10);
  page.at(3, 3) = engine_test::INK;
  box ink_dot = page.make_box(3, 3, 3, 3);
  box paper_dot = page.make_box(20, 3, 20, 3);
  EXPECT_EQ(distance(&page.job.page, &ink_dot, &page.job.page, &paper_dot, engine_test::CS), 99);
}

TEST(Distance, LargePicturesDoNotOverflow) {
  // A solid 1000x1000 picture against a checkerboard of the same size, in
  // separate pixmaps. Neighbour steps are 1000/32 + 1 = 32 (even), so the
  // checkerboard reads paper at every neighbour of a differing pixel: n is
  // 8, 5 or 3 by how many neighbours lie inside. Half of each class of the
  // 936 interior and 64 edge columns and rows differs:
  // bad = 438048*112 + 59904*64 + 2048*32 = 52960768, good = 500000*16,
  // d = 5296076800 / 60960768 = 86 (bad*100 alone exceeds 32 bits).
  page_job page(1000, 1000);
  page.fill(0, 0, 999, 999);
  pixmap board;
  board.x = board.y = 1000;
  board.bytes_per_pixel = 1;
  board.p = static_cast<unsigned char*>(std::malloc(1000 * 1000));
  for (int y = 0; y < 1000; y++)
    for (int x = 0; x < 1000; x++) board.p[x + y * 1000] = (x + y) % 2 == 0 ? engine_test::INK : engine_test::PAPER;
  box a = page.make_box(0, 0, 999, 999);
  box b = page.make_box(0, 0, 999, 999);
  b.image = &board;
  EXPECT_EQ(distance(&page.job.page, &a, &board, &b, engine_test::CS), 86);
  std::free(board.p);
}

}  // namespace
