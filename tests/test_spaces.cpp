// Space and newline boxes between words and lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/box.h"
#include "core/job.h"
#include "pipeline/spaces.h"
#include "own_job.h"

namespace {

class InsertSpaces : public test_support::sized_page_test {
 protected:
  // Text lines of the given heights, 50 rows apart, each in zone x0 0.
  void set_lines(const std::vector<int>& heights) {
    text_line_table& t = job.lines;
    t.line_count = 1 + static_cast<int>(heights.size());
    t.m1[0] = t.m2[0] = t.m3[0] = t.m4[0] = 0;
    t.x0[0] = 0;
    t.x1[0] = PAGE_WIDTH;
    for (int i = 1; i < t.line_count; i++) {
      t.m1[i] = 50 * i;
      t.m4[i] = t.m1[i] + heights[i - 1] - 1;
      t.m2[i] = t.m1[i] + 4;
      t.m3[i] = t.m4[i] - 4;
      t.x0[i] = 0;
      t.x1[i] = PAGE_WIDTH - 1;
    }
  }

  box* add(charcode c, int x0, int x1, int y0, int y1, int line) {
    box* b = malloc_box(nullptr);
    EXPECT_NE(b, nullptr);
    b->c = c;
    b->ac = c;
    b->x0 = x0;
    b->x1 = x1;
    b->y0 = y0;
    b->y1 = y1;
    b->num = job.boxes.count + 1;
    b->line = line;
    // Guide rows that differ from box to box, to see whose are copied.
    b->m1 = 100 * x0 + 1;
    b->m2 = 100 * x0 + 2;
    b->m3 = 100 * x0 + 3;
    b->m4 = 100 * x0 + 4;
    b->image = &job.page;
    b->cand_count = 1;
    b->cand_code[0] = c;
    b->cand_weight[0] = 100;
    EXPECT_EQ(list_app(&job.boxes, b), 0);
    return b;
  }

  // The codes of the box list in order.
  std::string codes() {
    std::string s;
    for (list_element* e = job.boxes.first; e; e = e->next) s += static_cast<char>(static_cast<box*>(e->data)->c);
    return s;
  }

  box* at(int index) {
    list_element* e = job.boxes.first;
    for (int i = 0; e && i < index; i++) e = e->next;
    return e ? static_cast<box*>(e->data) : nullptr;
  }

  std::string insert(int spacewidth) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(list_insert_spaces(&job.page, spacewidth), 0);
    return testing::internal::GetCapturedStderr();
  }

  // The fields every inserted box carries beside its code and bounds.
  void expect_inserted(const box* s, const box& next) {
    EXPECT_EQ(s->start_x, next.x0 - 1);
    EXPECT_EQ(s->start_y, next.y0);
    EXPECT_EQ(s->line, next.line);
    EXPECT_EQ(s->m1, next.m1);
    EXPECT_EQ(s->m2, next.m2);
    EXPECT_EQ(s->m3, next.m3);
    EXPECT_EQ(s->m4, next.m4);
    EXPECT_EQ(s->num, -1);
    EXPECT_EQ(s->dots, 0);
    EXPECT_EQ(s->mod, 0);
    EXPECT_EQ(s->cand_count, 0);
    EXPECT_EQ(s->object, nullptr);
    EXPECT_EQ(s->image, &job.page);
  }
};

TEST_F(InsertSpaces, GapAgainstTheScaledSpaceWidth) {
  // One line of height 19, so hm = 19 and T = space width * 19 / 19.
  // A space is due when a0(b.x0 - p.x1) >= T - 1.
  struct Case {
    int spacewidth, gap;
    bool space;
  };
  const Case cases[] = {
      {9, 8, true},   {9, 7, false},  // 8 >= 8; 7 < 8
      {0, 0, true},   {0, 5, true},   // T-1 = -1: every gap
      {1, -3, true},                  // overlap: g = 0 >= 0
      {2, 0, false},  {2, -3, false}, // g = 0 < 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.spacewidth << " gap " << c.gap);
    TearDown();
    SetUp();
    set_lines({19});
    box* p = add('a', 10, 20, 52, 68, 1);
    box* b = add('b', 20 + c.gap, 30 + c.gap, 55, 66, 1);
    EXPECT_EQ(insert(c.spacewidth), "");
    ASSERT_EQ(codes(), c.space ? "a b" : "ab");
    if (!c.space) continue;
    const box* s = at(1);
    EXPECT_EQ(s->x0, p->x1 + 2);
    EXPECT_EQ(s->x1, b->x0 - 2);
    EXPECT_EQ(s->y0, b->y0);
    EXPECT_EQ(s->y1, b->y1);
    expect_inserted(s, *b);
  }
}

TEST_F(InsertSpaces, EveryFurtherLineStartsWithOneNewlineBox) {
  // Line 1: a 10..20, b 30..40 (gap 10); line 2 in a zone from column 3:
  // c 5..15 (left of b's end), d 20..30 (gap 5). T = 9 on both lines.
  struct Case {
    int spacewidth;
    const char* codes;
  };
  const Case cases[] = {{9, "a b\ncd"}, {0, "a b\nc d"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacewidth);
    TearDown();
    SetUp();
    set_lines({19, 19});
    job.lines.x0[2] = 3;
    job.verbose = VERBOSE_INFO;
    add('a', 10, 20, 52, 68, 1);
    box* b = add('b', 30, 40, 54, 68, 1);
    box* second = add('c', 5, 15, 101, 118, 2);
    add('d', 20, 30, 103, 118, 2);
    const int inserted = c.spacewidth == 9 ? 2 : 3;
    EXPECT_EQ(insert(c.spacewidth),
              "# insert space between words (dy=19) ... found " + std::to_string(inserted) + "\n");
    ASSERT_EQ(codes(), c.codes);
    const box* nl = at(3);
    EXPECT_EQ(nl->x0, 3);
    EXPECT_EQ(nl->x1, second->x0 - 2);
    EXPECT_EQ(nl->y0, b->y1);
    EXPECT_EQ(nl->y1, second->y0);
    expect_inserted(nl, *second);
  }
}

TEST_F(InsertSpaces, TallerLineRaisesTheThreshold) {
  // Heights 20, 20, 20, 40: mean 25, heights within 20..30 average 20 = hm.
  // Line 1: T = 9*20/20 = 9, gap 8 gives a space. Line 4: T = 9*40/20 = 18,
  // gap 16 gives none, gap 17 one.
  set_lines({20, 20, 20, 40});
  add('a', 10, 20, 52, 70, 1);
  add('b', 28, 38, 52, 70, 1);
  add('c', 10, 20, 202, 240, 4);
  add('d', 36, 46, 202, 240, 4);
  add('e', 63, 73, 202, 240, 4);
  insert(9);
  EXPECT_EQ(codes(), "a b\ncd e");
}

TEST_F(InsertSpaces, MeanLineHeight) {
  // Plain mean, then the mean of the heights within 80..120 percent of it
  // (both ends included) when that mean is above 7.
  struct Case {
    std::vector<int> heights;
    int hm;
  };
  const Case cases[] = {
      {{}, 0},
      {{20, 20, 20, 40}, 20},
      {{19, 19, 38}, 25},  // mean 25, none within 20..30
      {{5, 6, 7}, 6},      // typical mean 6 is not above 7
      {{16, 18, 30}, 17},  // mean 21: 16..25 takes 16 and 18
      {{30, 10, 35}, 30},  // mean 25: 20..30 takes 30
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.heights));
    TearDown();
    SetUp();
    set_lines(c.heights);
    job.verbose = VERBOSE_INFO;
    EXPECT_EQ(insert(9), "# insert space between words (dy=" + std::to_string(c.hm) + ") ... found 0\n");
  }
}

TEST_F(InsertSpaces, WithoutTextLinesTheMeanHeightComesFromMY) {
  // No text line: hm = (110*8)/100 + 1 = 9; boxes of line 0 use entry 0,
  // height 1: T = width*1/9. Width 18 gives T = 2 (touching boxes: none),
  // 17 gives T = 1 (a space).
  struct Case {
    int spacewidth;
    const char* codes;
  };
  const Case cases[] = {{18, "ab"}, {17, "a b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacewidth);
    TearDown();
    SetUp();
    set_lines({});
    job.mY = 8;
    add('a', 10, 20, 10, 20, 0);
    add('b', 20, 30, 10, 20, 0);
    insert(c.spacewidth);
    EXPECT_EQ(codes(), c.codes);
  }
}

TEST_F(InsertSpaces, BoxWithoutLineAfterALineGetsASpace) {
  set_lines({19});
  add('a', 10, 20, 52, 68, 1);
  box* loose = add('b', 5, 8, 300, 310, 0);
  insert(100);  // far above any gap
  ASSERT_EQ(codes(), "a b");
  const box* s = at(1);
  EXPECT_EQ(s->x0, 22);
  EXPECT_EQ(s->x1, 3);
  EXPECT_EQ(s->y0, 300);
  EXPECT_EQ(s->y1, 310);
  expect_inserted(s, *loose);
}

}  // namespace
