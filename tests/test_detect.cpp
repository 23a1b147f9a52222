#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pipeline/detect.h"
#include "pipeline_page.h"

using pipeline_test::page_job;

namespace {

struct rect {
  int x0, x1, y0, y1;
};

void add_boxes(page_job& t, const std::vector<rect>& boxes) {
  for (const rect& r : boxes) t.add_box(r.x0, r.y0, r.x1, r.y1);
}

struct guide_rows {
  int m1, m2, m3, m4;
  bool operator==(const guide_rows&) const = default;
};

guide_rows entry(const text_line_table& t, int i) { return {t.m1[i], t.m2[i], t.m3[i], t.m4[i]}; }

std::ostream& operator<<(std::ostream& os, const guide_rows& g) {
  return os << g.m1 << " " << g.m2 << " " << g.m3 << " " << g.m4;
}

// Boxes of the skew tests on a page 1000 wide: four on the left quarter,
// four in the middle and four on the right quarter, all crossing row 108.
const std::vector<rect> middle_boxes = {
    {400, 419, 98, 118}, {450, 469, 98, 118}, {500, 519, 98, 118}, {550, 569, 98, 118}};
const std::vector<rect> right_boxes = {
    {800, 819, 104, 124}, {850, 869, 105, 125}, {900, 919, 106, 126}, {960, 979, 107, 127}};
const std::vector<rect> level_left = {{10, 29, 90, 108}, {60, 79, 89, 109}, {110, 129, 90, 110}, {160, 179, 91, 111}};
// The first left box ends far above the other left bottoms.
const std::vector<rect> ragged_left = {{10, 29, 90, 108}, {60, 79, 88, 120}, {110, 129, 89, 121}, {160, 179, 91, 122}};

std::vector<rect> joined(std::initializer_list<std::vector<rect>> parts) {
  std::vector<rect> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

TEST(DetectRotationAngle, SkewFromTheOuterBoxesOfTheLongestLine) {
  // Worked out for the level set: row 108 crosses 12 boxes, my = 250/12 = 20;
  // L = (10..29, 90..108), R = (800..819, 104..124), mean bottoms 109 and 125,
  // dy1 = 16*1000/809 = 19, dy2 = 14*1000/809 = 17, the smaller wins.
  const std::string level = "# detect longest line - at y=108 crosses= 12 my=20 - at crosses= 12 dy=17\n";
  struct row {
    const char* name;
    int width;
    std::vector<rect> boxes;
    int dy;
    std::string err;
  };
  const row rows[] = {
      {"level bottoms", 1000, joined({level_left, middle_boxes, right_boxes}), 17, level},
      // my = 285/12 = 23; L.y1 108 is not above 471/4 - 23/4 = 112, so dy1 = 0 and it wins.
      {"ragged bottoms", 1000, joined({ragged_left, middle_boxes, right_boxes}), 0,
       "# detect longest line - at y=108 crosses= 12 my=23 - at crosses= 12 dy=0\n"},
      {"ten crosses or fewer", 1000, joined({level_left, right_boxes}), 0,
       "# detect longest line - at y=108 crosses=  8 my=20 - at crosses=  8 dy=0\n"},
      {"no row with four boxes on each side", 1000, joined({level_left, middle_boxes}), 0,
       "# detect longest line - at y=0 crosses=  0 my=0 - at crosses=  0 dy=0\n"},
      {"flat line over half the page", 1000, joined({level_left, middle_boxes, right_boxes, {{100, 699, 200, 200}}}), 0,
       "# perfect flat line found, dy=0\n"},
      // r = 500-2: 2r = 996 is not above 1000.
      {"flat line of half the page", 1000, joined({level_left, middle_boxes, right_boxes, {{100, 599, 200, 200}}}), 17,
       level},
      // The flat path needs a page wider than 100.
      {"narrow page", 100, {{0, 99, 5, 5}}, 0,
       "# detect longest line - at y=0 crosses=  0 my=0 - at crosses=  0 dy=0\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    page_job t(r.width, 300);
    add_boxes(t, r.boxes);
    t.job.verbose = 1;
    t.job.lines.line_count = 5;
    t.job.lines.dy = 99;
    testing::internal::CaptureStderr();
    EXPECT_EQ(detect_rotation_angle(&t.job), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.err);
    EXPECT_EQ(t.job.lines.dy, r.dy);
    EXPECT_EQ(t.job.lines.line_count, 0);
  }
}

namespace {

// One text line of eight boxes: capitals (rows 100..130), small letters
// (110..130) and descenders (110..140), moved down by offset and by the
// skew shift of their left column.
void add_text_line(page_job& t, int offset, int dy) {
  const std::vector<rect> line = {{10, 29, 100, 130},  {40, 59, 110, 130},   {70, 89, 110, 130},
                                  {100, 119, 110, 140}, {130, 149, 100, 130}, {160, 179, 110, 130},
                                  {190, 209, 110, 130}, {220, 239, 110, 140}};
  for (const rect& r : line) {
    const int s = r.x0 * dy / t.job.page.x;
    t.add_box(r.x0, r.y0 + offset + s, r.x1, r.y1 + offset + s);
  }
}

}  // namespace

TEST(DetectLines1, GuideRowsOfTextLines) {
  // Mean height d = (4*31 + 8*21 + 4*31)/16 = 26 (or 208/8 for one line);
  // the refinement puts the capital tops in group 1, the small tops in
  // group 2, the base lines in group 3 and the descender ends in group 4.
  struct row {
    const char* name;
    std::vector<int> offsets;
    int dy;
    std::vector<guide_rows> lines;
  };
  const row rows[] = {
      {"one line", {0}, 0, {{100, 110, 130, 140}}},
      {"two lines", {0, 60}, 0, {{100, 110, 130, 140}, {160, 170, 190, 200}}},
      {"two skewed lines", {0, 60}, 100, {{100, 110, 130, 140}, {160, 170, 190, 200}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    page_job t(1000, 400);
    for (int offset : r.offsets) add_text_line(t, offset, r.dy);
    t.job.lines.dy = r.dy;
    EXPECT_EQ(detect_lines1(&t.job.page, 0, 0, 1000, 400), 0);
    const text_line_table& tab = t.job.lines;
    ASSERT_EQ(tab.line_count, static_cast<int>(r.lines.size()) + 1);
    EXPECT_EQ(entry(tab, 0), (guide_rows{0, 0, 0, 0}));
    EXPECT_EQ(tab.x0[0], 0);
    EXPECT_EQ(tab.x1[0], 1000);
    for (std::size_t i = 0; i < r.lines.size(); i++) {
      EXPECT_EQ(entry(tab, static_cast<int>(i) + 1), r.lines[i]);
      EXPECT_EQ(tab.x0[i + 1], 0);
      EXPECT_EQ(tab.x1[i + 1], 999);
    }
  }
}

TEST(DetectLines1, LinesOfOneHeightAreRepaired) {
  // Six capitals at rows 100..130: tops and bottoms collapse (F = 3).
  const std::vector<rect> capitals = {{10, 29, 100, 130},  {40, 59, 100, 130},  {70, 89, 100, 130},
                                      {100, 119, 100, 130}, {130, 149, 100, 130}, {160, 179, 100, 130}};
  struct row {
    const char* name;
    std::vector<rect> extra;
    guide_rows line;
  };
  const row rows[] = {
      // d = 31, extent 30 <= d: m2 = 100 + 30/4 + 1, m4 = 130 + 30/4 + 1.
      {"capitals only", {}, {100, 108, 130, 138}},
      // Low boxes far below pull d to 222/12 = 18 < 30: m2 = m1 + 18/8 + 1, m4 = m3 + 18/8 + 1.
      {"extent above the mean height",
       {{300, 305, 250, 255}, {310, 315, 250, 255}, {320, 325, 250, 255},
        {330, 335, 250, 255}, {340, 345, 250, 255}, {350, 355, 250, 255}},
       {100, 103, 130, 133}},
      // A dot above the line becomes the top (F = 2): m4 = 130 + (130-90)/4 + 1.
      {"mark above the line", {{50, 53, 90, 94}}, {90, 100, 130, 141}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    page_job t(1000, 400);
    add_boxes(t, joined({capitals, r.extra}));
    detect_lines1(&t.job.page, 0, 0, 1000, 400);
    ASSERT_EQ(t.job.lines.line_count, 2);
    EXPECT_EQ(entry(t.job.lines, 1), r.line);
  }
}

TEST(DetectLines1, TroubleReportAndLineListing) {
  page_job t(1000, 400);
  for (int x = 10; x < 190; x += 30) t.add_box(x, 100, x + 19, 130);
  t.job.verbose = VERBOSE_LINES;
  testing::internal::CaptureStderr();
  detect_text_lines(&t.job.page, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "# scanning lines "
            "# trouble on line 1:\n"
            "#  bounds: m1= 100 m2=   0 m3=  30 m4=  30  my=  31\n"
            "#  counts: i1=   6 i2=   0 i3=   0 i4=   6\n"
            "#  all boxes of same high!\n"
            "\n# line=   1 m=  100  8 30 38"
            " - lines= 1"
            "\n");
}

TEST(DetectLines1, ZonesWithoutUsableBoxesAddNoLine) {
  struct row {
    const char* name;
    std::vector<rect> boxes;
    int zone_height;
  };
  const row rows[] = {
      {"zone of height 4", {{10, 29, 0, 3}, {40, 59, 0, 3}}, 4},
      {"boxes of height 5 rows or less", {{10, 29, 100, 104}, {40, 59, 100, 104}, {70, 89, 200, 204}}, 400},
      {"no box", {}, 400},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    page_job t(1000, 400);
    add_boxes(t, r.boxes);
    detect_lines1(&t.job.page, 0, 0, 1000, r.zone_height);
    EXPECT_EQ(t.job.lines.line_count, 1);
    EXPECT_EQ(t.job.lines.x1[0], 1000);
  }
}

TEST(DetectLines1, PicturesAndBoxesOutsideTheZoneAreIgnored) {
  page_job t(1000, 400);
  add_text_line(t, 0, 0);
  t.add_box(300, 20, 600, 300, PICTURE);
  add_text_line(t, 200, 0);
  // The zone ends at row 299: the second line (rows 300..340) lies outside.
  detect_lines1(&t.job.page, 0, 0, 1000, 300);
  ASSERT_EQ(t.job.lines.line_count, 2);
  EXPECT_EQ(entry(t.job.lines, 1), (guide_rows{100, 110, 130, 140}));
}

TEST(DetectLines1, FullTableStopsWithAWarning) {
  // 1,100 lines of three dashes 6 rows high, 10 rows apart. Each is a line of
  // one height: d = 6, rows m1, m1+2, m1+5, m1+7.
  constexpr int lines = 1100, pitch = 10, top = 5;
  page_job t(200, lines * pitch + 20);
  for (int k = 0; k < lines; k++)
    for (int x : {10, 50, 90}) t.add_box(x, top + k * pitch, x + 4, top + k * pitch + 5);
  testing::internal::CaptureStderr();
  detect_lines1(&t.job.page, 0, 0, t.job.page.x, t.job.page.y);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: lines>MAXlines\n");
  const text_line_table& tab = t.job.lines;
  ASSERT_EQ(tab.line_count, MAXlines);
  const int m1 = top + (MAXlines - 2) * pitch;  // entry 1023 is the line 1022 below the first
  EXPECT_EQ(entry(tab, MAXlines - 1), (guide_rows{m1, m1 + 2, m1 + 5, m1 + 7}));
  EXPECT_EQ(entry(tab, 1), (guide_rows{top, top + 2, top + 5, top + 7}));

  // A later zone of the full table finds a line but stores nothing.
  testing::internal::CaptureStderr();
  detect_lines1(&t.job.page, 0, 0, t.job.page.x, t.job.page.y);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: lines>MAXlines\n");
  EXPECT_EQ(tab.line_count, MAXlines);
}

TEST(DetectTextLines, ZoningModeAnnouncesItself) {
  struct row {
    int mode;
    const char* err;
  };
  for (const row& r : {row{0, "# scanning lines  - lines= 1\n"}, row{MODE_ZONING, "# scanning lines (zoning) \n# r= 0  i=0 box detected at   10  100  230   41 - lines= 1\n"}}) {
    page_job t(1000, 400);
    add_text_line(t, 0, 0);
    t.job.verbose = VERBOSE_INFO;
    testing::internal::CaptureStderr();
    detect_text_lines(&t.job.page, r.mode);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.err);
    ASSERT_EQ(t.job.lines.line_count, 2);
    EXPECT_EQ(entry(t.job.lines, 1), (guide_rows{100, 110, 130, 140}));
  }
}

TEST(DetectPictures, LargeLoneBoxesBecomePictures) {
  // mX = 100/10 = 10, mY = 200/10 = 20: wider than 40 or taller than 80 is large.
  const rect wide{0, 49, 100, 119};
  const std::vector<rect> three_alike = {{60, 69, 100, 119}, {80, 89, 100, 119}, {100, 109, 100, 119}};
  // Starts 11 rows lower than the wide box: beyond (19+1)/2.
  const rect offset{200, 209, 111, 130};
  struct row {
    const char* name;
    std::vector<rect> boxes;
    std::vector<bool> pictures;
    std::string err;
  };
  const row rows[] = {
      {"wide box with three alike", joined({{wide}, three_alike, {offset}}), {true, false, false, false, false},
       "# detect pictures, frames, noAlphas, mXmY= 10 20 ...  1 - boxes 9\n"
       "# averages: mXmY= 10 20 nC= 4 n= 4\n"},
      {"wide box with four alike", joined({{wide}, three_alike, {{120, 129, 100, 119}}}),
       {false, false, false, false, false},
       "# detect pictures, frames, noAlphas, mXmY= 10 20 ...  0 - boxes 10\n"
       "# averages: mXmY= 18 20 nC= 5 n= 5\n"},
      {"tall lone letter", {{0, 9, 0, 99}, {20, 29, 200, 219}}, {true, false},
       "# detect pictures, frames, noAlphas, mXmY= 10 20 ...  1 - boxes 9\n"
       "# averages: mXmY= 10 20 nC= 1 n= 1\n"},
      // The first wide box counts four (itself, the taller one and two alike)
      // and becomes a picture; the taller one then counts only four of its
      // five look-alikes and becomes one too.
      {"pictures of the walk no longer count",
       {{0, 49, 100, 119}, {60, 109, 100, 129}, {120, 129, 100, 119}, {140, 149, 100, 119}, {160, 169, 100, 132}},
       {true, true, false, false, false},
       "# detect pictures, frames, noAlphas, mXmY= 10 20 ...  2 - boxes 8\n"
       "# averages: mXmY= 10 24 nC= 3 n= 3\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    page_job t(400, 300);
    add_boxes(t, r.boxes);
    t.job.numC = 10;
    t.job.width_sum = 100;
    t.job.height_sum = 200;
    t.job.verbose = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(detect_pictures(&t.job), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.err);
    for (std::size_t i = 0; i < r.pictures.size(); i++)
      EXPECT_EQ(t.box_at(static_cast<int>(i)).c == PICTURE, r.pictures[i]) << "box " << i;
  }
}

TEST(DetectPictures, NoBoxChangesNothing) {
  page_job t(100, 100);
  t.add_box(0, 0, 99, 99);
  t.job.numC = 0;
  t.job.verbose = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(detect_pictures(&t.job), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(t.box_at(0).c, NOT_RECOGNIZED);
  EXPECT_EQ(t.job.mX, 5);
  EXPECT_EQ(t.job.mY, 8);
}

TEST(CalcAverage, WhichBoxesCount) {
  struct row {
    const char* name;
    int w, h, mX, mY;
    bool counts;
  };
  const row rows[] = {
      {"3 x 5 is dust", 3, 5, 5, 8, false},
      {"4 x 5 counts", 4, 5, 5, 8, true},
      {"3 x 6 counts", 3, 6, 5, 8, true},
      {"two rows high", 10, 2, 5, 8, false},
      {"two rows high without a mean size", 10, 2, 0, 8, true},
      {"3 x 5 without a mean size", 3, 5, 0, 8, false},
      {"large both ways", 21, 33, 5, 8, false},
      {"large in width only", 21, 32, 5, 8, true},
      {"below a quarter of mY", 10, 9, 5, 40, false},
      {"a quarter of mY", 10, 10, 5, 40, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    page_job t(100, 100);
    t.add_box(10, 10, 10 + r.w - 1, 10 + r.h - 1);
    t.add_box(0, 50, 99, 99, PICTURE);  // pictures never count
    t.job.mX = r.mX;
    t.job.mY = r.mY;
    EXPECT_EQ(calc_average(), 0);
    EXPECT_EQ(t.job.numC, r.counts ? 1 : 0);
    EXPECT_EQ(t.job.width_sum, r.counts ? r.w : 0);
    EXPECT_EQ(t.job.height_sum, r.counts ? r.h : 0);
    EXPECT_EQ(t.job.mX, r.counts ? r.w : r.mX);
    EXPECT_EQ(t.job.mY, r.counts ? r.h : r.mY);
  }
}
