// Picture clean-up: crowded corner pictures dropped, touching boxes swallowed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/box.h"
#include "core/job.h"
#include "pipeline/pictures.h"

namespace {

// Coordinates are inclusive, so a picture reaches the right border at x1 = 99 and the bottom
// border at y1 = 79.
constexpr int PAGE_W = 100;
constexpr int PAGE_H = 80;

struct rect {
  // Both ends belong to the rectangle: 20 to 39 is 20 pixels wide. The order is both x values,
  // then both y values.
  int x0, x1, y0, y1;
  bool operator==(const rect&) const = default;
};

class RemovePictures : public ::testing::Test {
 protected:
  job_record job{};

  // The call under test is handed no job, so JOB must point at this one before a box is added or
  // run() is called.
  void SetUp() override {
    job_init(&job);
    JOB = &job;
    job.page.x = PAGE_W;
    job.page.y = PAGE_H;
  }
  void TearDown() override {
    job_free(&job);
    JOB = nullptr;
  }

  // Appends a box, so the order of add() calls is the list order. Numbers start at 1 because count
  // is read before the append.
  box* add(charcode c, rect r) {
    box* b = malloc_box(nullptr);
    EXPECT_NE(b, nullptr);
    b->c = c;
    b->x0 = r.x0;
    b->x1 = r.x1;
    b->y0 = r.y0;
    b->y1 = r.y1;
    b->num = job.boxes.count + 1;
    b->image = &job.page;
    EXPECT_EQ(list_app(&job.boxes, b), 0);
    return b;
  }

  // Results come in list order, so expected vectors must follow it too.
  std::vector<rect> rects(charcode c) const {
    std::vector<rect> out;
    for (const list_element* e = job.boxes.first; e; e = e->next) {
      const box* b = static_cast<const box*>(e->data);
      if (b->c == c) out.push_back({b->x0, b->x1, b->y0, b->y1});
    }
    return out;
  }

  std::string run() {
    testing::internal::CaptureStderr();
    EXPECT_EQ(remove_pictures(nullptr), 0);
    return testing::internal::GetCapturedStderr();
  }
};

TEST_F(RemovePictures, CrowdedCornerPicturesAreDropped) {
  // Nine near boxes drop a corner picture and eight do not. The border-only cases use twelve, so
  // too few boxes cannot be the reason they are kept.
  struct Case {
    const char* name;
    rect picture;
    int near_boxes;
    bool dropped;
  };
  const Case cases[] = {
      {"top left, 9 near", {0, 19, 0, 19}, 9, true},
      {"top left, 8 near", {0, 19, 0, 19}, 8, false},
      {"bottom right", {80, 99, 60, 79}, 9, true},
      {"top right", {80, 99, 0, 19}, 9, true},
      {"bottom left", {0, 19, 60, 79}, 9, true},
      {"left border only", {0, 19, 30, 49}, 12, false},
      {"top border only", {40, 59, 0, 19}, 12, false},
      {"one short of the right column", {80, 98, 60, 79}, 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh job. The first pass frees the one gtest set up, and the last job is
    // left for gtest's own TearDown.
    TearDown();
    SetUp();
    const rect& p = c.picture;
    add(PICTURE, p);
    // Small boxes inside the picture, and one two rows beyond its reach.
    for (int i = 0; i < c.near_boxes; i++) add('a', {p.x0 + i, p.x0 + i, p.y0 + 2, p.y0 + 3});
    // Leaves one empty row between the picture and the box while staying on the page: rows 0 to 19
    // give 21, rows 60 to 79 give 57.
    const int far_row = p.y0 >= 3 ? p.y0 - 3 : p.y1 + 2;
    add('b', {p.x0 + 2, p.x0 + 3, far_row, far_row + 1});
    run();
    if (c.dropped) {
      EXPECT_TRUE(rects(PICTURE).empty());
      // A dropped picture swallows nothing, so the boxes that lay inside it remain.
      EXPECT_EQ(static_cast<int>(rects('a').size()), c.near_boxes);
    } else {
      // The picture stays and swallows the boxes inside it.
      EXPECT_EQ(rects(PICTURE), std::vector<rect>{p});
      EXPECT_TRUE(rects('a').empty());
    }
    // With 8 near boxes this one is the ninth small box, yet the picture stays, so it does not
    // count as near.
    EXPECT_EQ(rects('b').size(), 1u);
  }
}

// Neighbouring pixels touch, diagonals included: 39 and 40 do, 39 and 41 do not. Bars that cross
// the picture overlap it but neither rectangle has a corner in the other, and they are kept.
TEST_F(RemovePictures, BoxesTouchingAPictureAreSwallowed) {
  const rect picture{20, 39, 20, 39};
  struct Case {
    const char* name;
    rect other;
    bool swallowed;
    // The smallest rectangle around both boxes when swallowed, otherwise the picture unchanged.
    rect grown;
  };
  const Case cases[] = {
      {"diagonal at bottom right", {40, 45, 40, 45}, true, {20, 45, 20, 45}},
      {"a column further", {41, 45, 40, 45}, false, picture},
      {"a row further", {40, 45, 41, 45}, false, picture},
      {"diagonal at top left", {15, 19, 15, 19}, true, {15, 39, 15, 39}},
      {"inside", {25, 30, 25, 30}, true, picture},
      {"around the picture", {10, 50, 10, 50}, true, {10, 50, 10, 50}},
      {"bar of a plus sign", {10, 50, 28, 31}, false, picture},
      {"upright bar across", {28, 31, 10, 50}, false, picture},
      {"side by side, left", {5, 18, 25, 30}, false, picture},
      {"side by side, touching left", {5, 19, 25, 30}, true, {5, 39, 20, 39}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    add(PICTURE, picture);
    add('a', c.other);
    run();
    EXPECT_EQ(rects(PICTURE), std::vector<rect>{c.grown});
    EXPECT_EQ(rects('a').size(), c.swallowed ? 0u : 1u);
  }
}

TEST_F(RemovePictures, GrowingPictureReachesFurtherBoxesAndPictures) {
  // The list order puts the far box first: it touches only once the near
  // one is swallowed. A second picture after the first is swallowed too and
  // never visited by the walk; a box before the picture is swallowed as well.
  add('a', {10, 19, 22, 24});   // left of the picture, touching
  add(PICTURE, {20, 39, 20, 39});
  add('b', {46, 50, 30, 35});   // touches after growth to x1 45
  add('c', {40, 45, 30, 35});   // touches now
  add(PICTURE, {50, 70, 36, 60});  // touches after growth to x1 50
  add('d', {90, 95, 70, 75});   // far away
  run();
  // Growth runs x0 to 10 by 'a', x1 to 45 by 'c', 50 by 'b' and 70 by the second picture, which
  // also takes y1 to 60.
  EXPECT_EQ(rects(PICTURE), (std::vector<rect>{{10, 70, 20, 60}}));
  EXPECT_EQ(job.boxes.count, 2);
  EXPECT_EQ(rects('d').size(), 1u);
  EXPECT_EQ(job.boxes.level, -1);
}

TEST_F(RemovePictures, WithoutPicturesNothingChanges) {
  add('a', {0, 5, 0, 5});
  // Touches 'a' (columns 5 and 6), but without a picture nothing is merged.
  add('b', {6, 9, 0, 5});
  job.numC = 2;
  job.verbose = VERBOSE_INFO;
  EXPECT_EQ(run(), "# remove boxes on border ... within pictures .... 0 cluster detected, boxes 2\n");
  EXPECT_EQ(job.boxes.count, 2);
  EXPECT_EQ(rects('a'), (std::vector<rect>{{0, 5, 0, 5}}));
}

TEST_F(RemovePictures, VerboseListsThePicturesLeft) {
  add(PICTURE, {20, 39, 20, 29});
  add('a', {25, 26, 25, 26});
  add(PICTURE, {60, 69, 50, 54});
  // Differs from the number of boxes in the list, which shows that the message prints this field.
  job.numC = 7;
  // This silent run already swallows 'a'; the second run finds the same two pictures again.
  EXPECT_EQ(run(), "");
  job.verbose = VERBOSE_RECOGNITION;
  EXPECT_EQ(run(),
            "# remove boxes on border ... within pictures ...."
            "\n# ... found picture at   20   20 size   20   10"
            "\n# ... found picture at   60   50 size   10    5"
            " 2 cluster detected, boxes 7\n");
}

TEST_F(RemovePictures, BoxWithoutImageIsNoCornerPicture) {
  box* p = add(PICTURE, {0, 19, 0, 19});
  // The same layout with an image set is dropped in the corner test. Here the picture stays and
  // swallows all nine boxes.
  p->image = nullptr;
  for (int i = 0; i < 9; i++) add('a', {i, i, 2, 3});
  run();
  EXPECT_EQ(rects(PICTURE), (std::vector<rect>{{0, 19, 0, 19}}));
  EXPECT_EQ(job.boxes.count, 1);
}

}  // namespace

namespace {

TEST_F(RemovePictures, TouchingHoldsAtTheEdgeOfTheCoordinateRange) {
  // The largest int: adding one to such an x1 in the touching check would overflow, which is
  // undefined for signed values.
  constexpr int MAX = 2147483647;
  add(PICTURE, {MAX - 20, MAX, 20, 39});
  add('a', {MAX - 5, MAX, 25, 30});
  run();
  EXPECT_EQ(rects(PICTURE), (std::vector<rect>{{MAX - 20, MAX, 20, 39}}));
  EXPECT_EQ(job.boxes.count, 1);
}

}  // namespace
