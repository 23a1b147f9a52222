#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/families.h"
#include "engine_page.h"

namespace {

using engine_test::entry;
using engine_test::list_of;
using engine_test::page_job;
using engine_test::picture;
using engine_test::shape_copy;
using engine_test::stroke_picture;

struct stroke_case {
  const char* what;
  int width, height;            // of the box at (5, 10)
  std::vector<int> wide_rows;   // rows drawn over the whole width
  int stem_x0, stem_x1;         // the stem's columns inside the box
  int m1, m2, m3, m4;
  int dots;
  std::vector<entry> candidates;
};

TEST(Ocr1, RecordsOrRejectsAStroke) {
  const std::vector<stroke_case> cases = {
      // dy must exceed 6
      {"too short", 3, 6, {}, 0, 2, 10, 20, 30, 36, 0, {}},
      // high 1, low 0, nothing below: only "no paper in the box" lowers
      // the weight, 100*99/100
      {"solid stroke", 3, 20, {}, 0, 2, 10, 20, 30, 36, 0, {{'l', 99}}},
      // a mark above it
      {"with a mark", 3, 20, {}, 0, 2, 10, 20, 30, 36, 1, {}},
      // serifs at both ends wider than the stem by more than dx/8 + 1
      {"two serifs", 9, 20, {0, 19}, 3, 5, 10, 20, 30, 36, 0, {}},
      // a foot alone passes; the box holds paper, so 100 becomes 99
      {"foot only", 9, 20, {19}, 3, 5, 10, 20, 30, 36, 0, {{'l', 99}}},
      // reaching the descender band: 100*99/100*80/100
      {"low stroke", 3, 20, {}, 0, 2, 10, 12, 20, 36, 0, {{'l', 79}}},
  };
  for (const auto& t : cases) {
    page_job page(40, 60);
    page.fill(5 + t.stem_x0, 10, 5 + t.stem_x1, 10 + t.height - 1);
    for (int row : t.wide_rows) page.fill(5, 10 + row, 5 + t.width - 1, 10 + row);
    box b = page.make_box(5, 10, 5 + t.width - 1, 10 + t.height - 1, t.m1, t.m2, t.m3, t.m4);
    b.dots = t.dots;
    shape_copy shape(b);
    ocr1_reset();
    EXPECT_EQ(ocr1(&b, &shape.p, engine_test::CS), NOT_RECOGNIZED) << t.what;
    EXPECT_EQ(list_of(b), t.candidates) << t.what;
  }
}

// Strokes of other characters, drawn at (5, 10) on the line of the table
// above (high 1, low 0); each is turned away by one test of the rule and
// would otherwise be recorded as l.
TEST(Ocr1, StrokesOfOtherCharacters) {
  struct shape_case {
    const char* what;
    picture art;
    std::vector<entry> candidates;
  };
  const std::vector<shape_case> cases = {
      // 7x20. The first ink column 0 is blank in rows 0..1 (dy/16) and in
      // rows 5..10 (dy/4 .. dy/2), inked in row 3: a top-left flag. L(4) = 4
      // >= L(6) = 4, the column meets ink in row 3 > 1, and column 1 as
      // well: rejected.
      {"1: flag out to the left edge", stroke_picture({"....###", "...####", "..#####", "#######"}, "....###", 20), {}},
      // 3x16. Column 0 meets ink in row 3 (16/8 < 3 < 16/2): a bar across
      // the whole width (3 >= dx - 1) with the stem indented on both sides
      // at mid-height and in row 2 (1 > dx/8): rejected.
      {"t: cross bar through the stem", stroke_picture({".#.", ".#.", ".#.", "###"}, ".#.", 16), {}},
      // 6x20. Column 0 meets ink in row 4, the bar's row; rows 3 and 10
      // are indented more than it on both sides (R 3 > 2, L 1 > 0):
      // rejected.
      {"f: hook and a bar left of the stem",
       stroke_picture({"..####", ".##...", ".##...", ".##...", "####.."}, ".##...", 20),
       {}},
      // 9x20, stem 3 wide. Top serif 6 and foot 9 both exceed 3 + 9/8 + 1:
      // rejected.
      {"I: both serifs wider than the stem by 3", stroke_picture({"..######."}, "...###...", 20, {"#########"}), {}},
      // a top serif of 5 does not exceed 5; nothing else applies and the box
      // holds paper: 100 becomes 99
      {"I: top serif wider than the stem by 2",
       stroke_picture({"..#####.."}, "...###...", 20, {"#########"}),
       {{'l', 99}}},
      // 9x20, bar 9 over a stem of 3: 2*9 > 5*3, the stem starts in column
      // 6 > 9/2 at row 5 and the left eighth holds ink above it: rejected.
      // (Its indent 6 keeps 3*6 > 2*9 from holding, so the foot test before
      // does not apply.)
      {"7: top bar over a stem in the right half", stroke_picture({"#########", "#########"}, "......###", 20), {}},
      // 7x16, stem in columns 2..4, a bar out to the left in row 4 and one
      // out to the right in row 5. Column 0 meets ink in row t = 4 (2 < 4 <
      // 8); rows 3*dy/16 = 3 and dy/2 = 8 stand in further than row t (L 2
      // > 0) and than row t + 1 (R 2 > 1) on both sides: rejected. (The
      // bar row's run 5 from column 0 is short of dx - 1.)
      {"t: bars left and right on two rows",
       stroke_picture({"..###..", "..###..", "..###..", "..###..", "#####..", "..####."}, "..###..", 16), {}},
      // 6x20, a bar over the whole width in rows 0..4 on a stem in columns
      // 3..5. Going up from row dy - dy/5 - 1 = 15, the left paper run is 3
      // down to row 5 and 0 in row dy/5 = 4: 0 + 2 < 3, the left edge jumps
      // out: rejected.
      {"left edge jumping out at row dy/5", stroke_picture({"######", "######", "######", "######", "######"}, "...###", 20),
       {}},
      // the bar one row shorter, rows 0..3: the jump lies above the rows
      // looked at and the stroke passes; its left half at mid-height is
      // paper while the right edge is not: 100 x 98/100
      {"left edge jumping out above row dy/5", stroke_picture({"######", "######", "######", "######"}, "...###", 20),
       {{'l', 98}}},
      // 6x20, the stem in columns 0..2 down to row 15 and in columns 3..5
      // from row 16: going up from row 15 the left paper run is 0 all the
      // way, no jump. The foot stands out to the right with paper in
      // column dx/4 above it for 4 < dy/4 rows: 100 x 98/100.
      {"stem stepping right below row dy - dy/5 - 1",
       stroke_picture({}, "###...", 20, {"...###", "...###", "...###", "...###"}), {{'l', 98}}},
      // the step one row higher, from row 15 on: going up, row 15's run 3
      // and then row 14's 0: 0 + 2 < 3, rejected
      {"stem stepping right at row dy - dy/5 - 1",
       stroke_picture({}, "###...", 20, {"...###", "...###", "...###", "...###", "...###"}), {}},
  };
  for (const auto& t : cases) {
    ocr1_reset();
    const engine_test::family_result r = engine_test::run_drawn(ocr1, t.art, engine_test::line_rows{10, 20, 30, 36},
                                                                engine_test::placement{5, 10, 40, 60});
    EXPECT_EQ(r.returned, NOT_RECOGNIZED) << t.what;
    EXPECT_EQ(r.candidates, t.candidates) << t.what;
  }
}

TEST(Ocr1, ReportsAnInconsistentMarkCount) {
  page_job page(40, 60);
  page.fill(5, 10, 7, 29);
  box b = page.make_box(5, 10, 7, 29, 10, 20, 30, 36);
  b.dots = 6;
  shape_copy shape(b);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ocr1(&b, &shape.p, engine_test::CS), NOT_RECOGNIZED);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "# hmm, Something was going wrong.\n");
  EXPECT_EQ(b.cand_count, 0);
}

TEST(Ocr1, HugeStraightStrokeEndsTheChainAndSetsTheFlag) {
  // A solid 110x180 block: its run at row dy/16 + 2 is 110 > 99, so the
  // rule returns 'l' itself; its left edge is straight.
  page_job page(120, 260);
  page.fill(2, 10, 111, 189);
  box b = page.make_box(2, 10, 111, 189, 10, 60, 190, 220);
  shape_copy shape(b);
  ocr1_reset();
  EXPECT_EQ(ocr1_vertical_detected(), 0);
  EXPECT_EQ(ocr1(&b, &shape.p, engine_test::CS), 'l');
  EXPECT_EQ(list_of(b), (std::vector<entry>{{'l', 99}}));
  EXPECT_EQ(ocr1_vertical_detected(), 1);
  ocr1_reset();
  EXPECT_EQ(ocr1_vertical_detected(), 0);
}

}  // namespace
