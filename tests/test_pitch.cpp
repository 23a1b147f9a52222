// Word pitch: centre distances and gaps of neighbouring boxes.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/box.h"
#include "core/job.h"
#include "pipeline/pitch.h"

namespace {

class MeasurePitch : public ::testing::Test {
 protected:
  job_record job{};

  void SetUp() override {
    job_init(&job);
    JOB = &job;
    job.mX = 10;
    job.mY = 11;
    // Values a run's earlier page could have left; a page that gives
    // nothing to measure must keep them.
    monospaced = -3;
    pitch_mono = -5;
    pitch_prop = -7;
  }
  void TearDown() override {
    job_free(&job);
    JOB = nullptr;
  }

  void add(int x0, int x1, int y0 = 20, int y1 = 30) {
    box* b = malloc_box(nullptr);
    ASSERT_NE(b, nullptr);
    b->x0 = x0;
    b->x1 = x1;
    b->y0 = y0;
    b->y1 = y1;
    b->c = 'x';
    b->num = job.boxes.count + 1;
    b->line = 1;
    ASSERT_EQ(list_app(&job.boxes, b), 0);
  }

  std::string measure() {
    testing::internal::CaptureStderr();
    measure_pitch();
    return testing::internal::GetCapturedStderr();
  }
};

TEST_F(MeasurePitch, RegularCentresAreMonospaced) {
  // Ten boxes 8 wide with centres 12 apart: nine doubled distances of 24
  // (the first box has none) and nine gaps of x0 - previous x1 + 1 = 6.
  for (int i = 0; i < 10; i++) add(10 + 12 * i, 17 + 12 * i);
  EXPECT_EQ(measure(), "");
  EXPECT_EQ(monospaced, 1);   // v = (24-24)/24 = 0
  EXPECT_EQ(pitch_mono, 12);  // r[3]/2
  EXPECT_EQ(pitch_prop, 7);   // (9*36 + 54/2)/54 + 1 = 351/54 + 1
}

TEST_F(MeasurePitch, DistancesOutsideFiveTo149AreNotCollected) {
  // A first box at 0..0 (doubled centre 0) and a second at x0..x1: the
  // doubled distance is x0+x1, the gap x0+1 (counted while 2g < 30).
  struct Case {
    int x0, x1;
    bool collected;
    int mono, pitch_m, pitch_p;
  };
  const Case cases[] = {
      {2, 2, false, -3, -5, 4},    // 4: left out; gap 3: (9+1)/3+1
      {2, 3, true, 1, 2, 4},       // 5: the one distance, v = 0, 5/2
      {74, 75, true, 1, 74, -7},   // 149: 149/2; gap 75 too wide
      {75, 75, false, -3, -5, -7}, // 150: nothing at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x0 + c.x1);
    TearDown();
    SetUp();
    add(0, 0);
    add(c.x0, c.x1);
    EXPECT_EQ(measure(), c.collected ? "" : " no spaces found\n");
    EXPECT_EQ(monospaced, c.mono);
    EXPECT_EQ(pitch_mono, c.pitch_m);
    EXPECT_EQ(pitch_prop, c.pitch_p);
  }
}

TEST_F(MeasurePitch, OverlapCountsAZeroGapAndIrregularCentresAreProportional) {
  // A 0..7, B 5..12 (overlap: a0(5-7+1) = 0), C 18..25 (gap 7).
  // Doubled centres 7, 17, 43: distances 10 and 26.
  add(0, 7);
  add(5, 12);
  add(18, 25);
  job.verbose = VERBOSE_INFO;
  // Gaps 0 and 7: sum 7, squares 49: (49+3)/7+1 = 8. Sorted r = {10, 26}:
  // v = (r[1]-r[0])/r[0] = 1.6, pitch_mono = r[0]/2 = 5.
  EXPECT_EQ(measure(),
            "# check for word pitch ... min=0 max=7 pitch_p=8\n#  ... "
            " min=5 max=13 v=1.600000 mono=0 pitch_m=5\n");
  EXPECT_EQ(monospaced, 0);
  EXPECT_EQ(pitch_mono, 5);
  EXPECT_EQ(pitch_prop, 8);
}

TEST_F(MeasurePitch, GapCountsOnlyWhileTheBottomIsLessThanHalfAHeightHigher) {
  // Previous box bottom 30, mY 11: a bottom 5 rows higher (30-25 = 11/2)
  // leaves the gap out; 4 rows higher or lower counts it. Gap 10-7+1 = 4:
  // (16+2)/4+1 = 5.
  struct Case {
    int y1;
    int pitch_p;
  };
  const Case cases[] = {{25, -7}, {26, 5}, {40, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y1);
    TearDown();
    SetUp();
    add(0, 7, 20, 30);
    add(10, 17, 20, c.y1);
    measure();
    EXPECT_EQ(pitch_prop, c.pitch_p);
  }
}

TEST_F(MeasurePitch, GapSumsOfAFullPageDoNotOverflow) {
  // 3000 one-pixel boxes 999 columns apart: 2999 gaps of 1000, so the sum
  // of squares (2.999e9) passes 32 bits. (2999e6 + 1499500)/2999000 + 1.
  job.mX = 1000;
  for (int i = 0; i < 3000; i++) add(999 * i, 999 * i);
  EXPECT_EQ(measure(), " no spaces found\n");  // distances of 1998 only
  EXPECT_EQ(pitch_prop, 1001);
}

TEST(PitchHelpers, IntcompareAndA0) {
  struct Case {
    int a, b, expected;
  };
  const Case cases[] = {{3, 3, 0}, {2, 5, -1}, {5, 2, 1}, {INT_MIN, INT_MAX, -1}, {INT_MAX, INT_MIN, 1}};
  for (const Case& c : cases) EXPECT_EQ(intcompare(&c.a, &c.b), c.expected) << c.a << " " << c.b;
  EXPECT_EQ(a0(-3), 0);
  EXPECT_EQ(a0(0), 0);
  EXPECT_EQ(a0(7), 7);
}

}  // namespace
