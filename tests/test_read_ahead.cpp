// The loops whose work helper threads do ahead give what they give without
// helpers: decisions in the loop's order, work that would print or write the
// page redone in order, and the quick rule's flag as the loop leaves it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/ahead.h"
#include "engine/families.h"
#include "engine_page.h"
#include "pipeline/read_ahead.h"

namespace {

using engine_test::page_job;
using engine_test::shape_copy;

constexpr int HELPERS = 4;

// Boxes 10 columns apart on one row of the page, 8 x 24 each.
std::vector<box> row_of_boxes(page_job& page, int count) {
  std::vector<box> boxes;
  for (int i = 0; i < count; i++) boxes.push_back(page.make_box(10 * i, 10, 10 * i + 7, 33, 10, 16, 34, 40));
  return boxes;
}

std::vector<box*> pointers(std::vector<box>& boxes) {
  std::vector<box*> v;
  for (box& b : boxes) v.push_back(&b);
  return v;
}

// Takes every decision in order; with helpers the loop first waits a little,
// so that they have worked far ahead of it.
template <class Decision>
std::vector<Decision> take_all(std::vector<box>& boxes, typename read_ahead<Decision>::decide_fn decide, int helpers) {
  read_ahead<Decision> ahead(pointers(boxes), decide, helpers);
  if (helpers > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::vector<Decision> taken;
  for (box& b : boxes) taken.push_back(ahead.take(&b));
  return taken;
}

TEST(ReadAhead, DecisionsComeInTheLoopsOrder) {
  page_job page(1000, 60);
  std::vector<box> boxes = row_of_boxes(page, 90);
  auto left_edge = [](const box* b) { return b->x0; };
  std::vector<int> expected;
  for (const box& b : boxes) expected.push_back(b.x0);
  EXPECT_EQ(take_all<int>(boxes, left_edge, 0), expected);
  EXPECT_EQ(take_all<int>(boxes, left_edge, HELPERS), expected);
}

TEST(ReadAhead, WorkThatPrintsIsRedoneInOrder) {
  page_job page(1000, 60);
  std::vector<box> boxes = row_of_boxes(page, 90);
  auto noisy = [](const box* b) {
    if (b->x0 % 30 == 0) ahead::report("%d;", b->x0);
    return b->x0;
  };
  std::string expected;
  for (int x = 0; x < 900; x += 30) expected += std::to_string(x) + ";";
  for (int helpers : {0, HELPERS}) {
    testing::internal::CaptureStderr();
    take_all<int>(boxes, noisy, helpers);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected) << helpers << " helpers";
  }
}

// Box 20 paints a pixel of box 40 (its top left corner); each box reports
// whether its own corner is ink. Without helpers: boxes up to 40 see ink, box
// 40 and the boxes after it paper (those after it have ink, so the write
// changes only box 40's answer).
TEST(ReadAhead, AWriteOfThePageDropsTheWorkPastIt) {
  for (int helpers : {0, HELPERS}) {
    page_job page(1000, 60);
    std::vector<box> boxes = row_of_boxes(page, 90);
    for (const box& b : boxes) page.at(b.x0, b.y0) = engine_test::INK;
    const box* writer = &boxes[20];
    const box* painted = &boxes[40];
    auto decide = [&](const box* b) {
      if (b == writer) {
        ahead::page_write();
        page.at(painted->x0, painted->y0) = engine_test::PAPER;
      }
      return page.at(b->x0, b->y0) == engine_test::INK;
    };
    const std::vector<bool> seen = take_all<bool>(boxes, decide, helpers);
    for (std::size_t i = 0; i < boxes.size(); i++) EXPECT_EQ(seen[i], i != 40) << i << ", " << helpers << " helpers";
  }
}

// 8 x 24: a stroke 4 wide from the top right to the bottom left, one column
// further left every 5 rows. The quick rule records it as l while no straight
// l has been read, and turns it away once one has.
void draw_slanting(page_job& page, const box& b) {
  for (int r = 0; r < 24; r++) {
    const int left = 4 - r / 5;
    page.fill(b.x0 + left, b.y0 + r, b.x0 + left + 3, b.y0 + r);
  }
}

TEST(ReadAhead, TheQuickRulesFlagSetInTheLoopHoldsForTheBoxesAfter) {
  for (int helpers : {0, HELPERS}) {
    page_job page(1200, 260);
    std::vector<box> boxes = row_of_boxes(page, 60);
    // Box 10 is a 110 x 180 solid block: the rule reads it as a straight l
    // and sets the flag.
    boxes.insert(boxes.begin() + 10, page.make_box(1000, 10, 1109, 189, 10, 60, 190, 220));
    for (const box& b : boxes) {
      if (box_width(&b) == 8) draw_slanting(page, b);
    }
    page.fill(1000, 10, 1109, 189);
    auto candidates = [](const box* b) {
      box copy = *b;
      shape_copy shape(copy);
      ocr1(&copy, &shape.p, engine_test::CS);
      return copy.cand_count;
    };
    ocr1_reset();
    const std::vector<int> counts = take_all<int>(boxes, candidates, helpers);
    for (std::size_t i = 0; i < boxes.size(); i++) EXPECT_EQ(counts[i], i <= 10 ? 1 : 0) << i << ", " << helpers << " helpers";
    EXPECT_EQ(ocr1_vertical_detected(), 1);
    ocr1_reset();
  }
}

}  // namespace
