#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pipeline/scan.h"
#include "pipeline_page.h"

using pipeline_test::page_job;

namespace {

struct expected_box {
  int x0, x1, y0, y1, start_x, start_y;
};

void expect_box(const box& b, const expected_box& e) {
  EXPECT_EQ(b.x0, e.x0);
  EXPECT_EQ(b.x1, e.x1);
  EXPECT_EQ(b.y0, e.y0);
  EXPECT_EQ(b.y1, e.y1);
  EXPECT_EQ(b.start_x, e.start_x);
  EXPECT_EQ(b.start_y, e.start_y);
}

}  // namespace

TEST(ScanBoxes, SinglePixelGetsEveryFieldOfANewBox) {
  page_job t(8, 6);
  t.at(3, 2) = 0;
  ASSERT_EQ(scan_boxes(&t.job.page), 1);
  ASSERT_EQ(t.job.boxes.count, 1);
  const box& b = t.box_at(0);
  expect_box(b, {3, 3, 2, 2, 3, 2});
  EXPECT_EQ(b.dots, 0);
  EXPECT_EQ(b.c, NOT_RECOGNIZED);
  EXPECT_EQ(b.ac, NOT_RECOGNIZED);
  EXPECT_EQ(b.mod, 0);
  EXPECT_EQ(b.num, 1);
  EXPECT_EQ(b.line, 0);
  EXPECT_EQ(b.m1 | b.m2 | b.m3 | b.m4, 0);
  EXPECT_EQ(b.image, &t.job.page);
  EXPECT_EQ(b.cand_count, 0);
  for (int i = 0; i <= MAX_CANDIDATES; i++) {
    EXPECT_EQ(b.cand_code[i], 0);
    EXPECT_EQ(b.cand_weight[i], 0);
  }
  EXPECT_EQ(b.object, nullptr);
  EXPECT_EQ(t.job.numC, 1);
  EXPECT_EQ(t.job.width_sum, 1);
  EXPECT_EQ(t.job.height_sum, 1);
}

TEST(ScanBoxes, BoundingBoxAreaDecidesPicture) {
  struct row {
    int w, h;
    charcode c;
  };
  const row rows[] = {
      {100, 200, PICTURE},         // exactly 20000
      {100, 199, NOT_RECOGNIZED},  // 19900
      {200, 100, PICTURE},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
    page_job t(r.w + 10, r.h + 10);
    t.fill(5, 5, 5 + r.w - 1, 5 + r.h - 1);
    ASSERT_EQ(scan_boxes(&t.job.page), 1);
    EXPECT_EQ(t.box_at(0).c, r.c);
  }
  // The area is that of the bounding box, not the ink: a 100 x 200 frame
  // one pixel thick is a picture too.
  page_job t(120, 220);
  t.fill(5, 5, 104, 5);
  t.fill(5, 204, 104, 204);
  t.fill(5, 5, 5, 204);
  t.fill(104, 5, 104, 204);
  ASSERT_EQ(scan_boxes(&t.job.page), 1);
  expect_box(t.box_at(0), {5, 104, 5, 204, 5, 5});
  EXPECT_EQ(t.box_at(0).c, PICTURE);
}

TEST(ScanBoxes, PageOfInkIsOneBox) {
  page_job t(30, 20, pipeline_test::BLACK);
  ASSERT_EQ(scan_boxes(&t.job.page), 1);
  expect_box(t.box_at(0), {0, 29, 0, 19, 0, 0});
}

TEST(ScanBoxes, BoxesFollowTheirFirstPixelsInRowMajorOrder) {
  page_job t(40, 20);
  t.fill(10, 5, 12, 7);  // A: 3 x 3, first pixel (10, 5)
  t.fill(20, 5, 25, 6);  // C: 6 x 2, first pixel (20, 5)
  t.fill(2, 8, 3, 12);   // B: 2 x 5, first pixel (2, 8)
  t.at(35, 14) = 0;      // D: a V whose first pixel is not its left column
  t.fill(33, 15, 37, 15);
  ASSERT_EQ(scan_boxes(&t.job.page), 4);
  const std::vector<expected_box> want = {
      {10, 12, 5, 7, 10, 5}, {20, 25, 5, 6, 20, 5}, {2, 3, 8, 12, 2, 8}, {33, 37, 14, 15, 35, 14}};
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    expect_box(t.box_at(i), want[i]);
    EXPECT_EQ(t.box_at(i).num, i + 1);
  }
  EXPECT_EQ(t.job.numC, 4);
  EXPECT_EQ(t.job.width_sum, 3 + 6 + 2 + 5);
  EXPECT_EQ(t.job.height_sum, 3 + 2 + 5 + 2);
}

TEST(ScanBoxes, OldMarkerBitsAreClearedFirst) {
  page_job t(10, 10);
  t.fill(2, 2, 4, 4, 0x07);  // ink carrying all three marker bits
  ASSERT_EQ(scan_boxes(&t.job.page), 1);
  expect_box(t.box_at(0), {2, 4, 2, 4, 2, 2});
}

TEST(ScanBoxes, InkThatTheTracerLeavesUnmarkedStartsFurtherBoxes) {
  // A 7 x 3 block with three one-pixel holes in its middle row: the trace
  // from the top-left corner leaves the ink between the holes unmarked, so
  // the first of those pixels starts a second box (whose trace marks the rest).
  page_job t(9, 5);
  t.fill(1, 1, 7, 3);
  t.at(2, 2) = t.at(4, 2) = t.at(6, 2) = 255;
  ASSERT_EQ(scan_boxes(&t.job.page), 2);
  expect_box(t.box_at(0), {1, 7, 1, 3, 1, 1});
  EXPECT_EQ(t.box_at(1).start_x, 3);
  EXPECT_EQ(t.box_at(1).start_y, 2);
  EXPECT_EQ(t.box_at(1).num, 2);
  for (int y = 1; y <= 3; y++)
    for (int x = 1; x <= 7; x++) {
      if (t.at(x, y) < 128) {
        EXPECT_NE(t.at(x, y) & 7, 0) << x << "," << y;
      }
    }
}

TEST(ScanBoxes, PixelFilterDecidesWhereAShapeStarts) {
  // Two diagonal ink pixels (3, 1) and (2, 2); the fax filter reads the paper
  // pixel (2, 1), with ink to its right and below, as ink.
  struct row {
    int filter, start_x;
  };
  for (const row& r : {row{0, 3}, row{1, 2}}) {
    SCOPED_TRACE(r.filter);
    page_job t(6, 5);
    t.at(3, 1) = 0;
    t.at(2, 2) = 0;
    pixel_filter_state() = r.filter;
    ASSERT_EQ(scan_boxes(&t.job.page), 1);
    EXPECT_EQ(t.box_at(0).start_x, r.start_x);
    EXPECT_EQ(t.box_at(0).start_y, 1);
  }
}

TEST(ScanBoxes, VerboseMessages) {
  struct row {
    bool ink;
    const char* err;
  };
  for (const row& r : {row{false, "# scanning boxes"}, row{true, "# scanning boxes 2\n"}}) {
    page_job t(10, 10);
    t.job.verbose = 1;
    if (r.ink) {
      t.at(1, 1) = 0;
      t.at(5, 5) = 0;
    }
    testing::internal::CaptureStderr();
    scan_boxes(&t.job.page);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.err);
    EXPECT_EQ(t.job.numC, r.ink ? 2 : 0);
    EXPECT_EQ(t.job.boxes.count, t.job.numC);
  }
}
