// Zoning: pages of boxes cut into zones whose lines enter the line table.
// Every character box below is 8 columns wide and 10 rows high; a line of
// such boxes whose top row is r gets the guide rows r, r+3, r+9, r+12 (the
// tops and bottoms collapse, so the small-letter top is set a quarter of
// the height lower and the descender row a quarter below the base line).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/codes.h"
#include "pipeline/zoning.h"
#include "pipeline_page.h"
#include "tests/run_support.h"

using pipeline_test::page_job;

namespace {

struct rect {
  int x0, y0, x1, y1;
  charcode c = NOT_RECOGNIZED;
};

// Lines of character boxes: one box at each left column, lines at the top rows.
std::vector<rect> block(const std::vector<int>& lefts, const std::vector<int>& tops, int height = 10) {
  std::vector<rect> boxes;
  for (int top : tops)
    for (int left : lefts) boxes.push_back({left, top, left + 7, top + height - 1});
  return boxes;
}

std::vector<int> steps(int first, int count, int step) {
  std::vector<int> v;
  for (int i = 0; i < count; i++) v.push_back(first + i * step);
  return v;
}

std::vector<rect> joined(std::vector<std::vector<rect>> parts) {
  std::vector<rect> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct entry {
  int m1, m2, m3, m4, x0, x1;
  bool operator==(const entry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const entry& e) {
  return os << "{" << e.m1 << " " << e.m2 << " " << e.m3 << " " << e.m4 << " x " << e.x0 << ".." << e.x1 << "}";
}

// The lines of boxes with top rows tops in the zone of columns x0..x1.
std::vector<entry> lines_at(const std::vector<int>& tops, int x0, int x1) {
  std::vector<entry> v;
  for (int r : tops) v.push_back({r, r + 3, r + 9, r + 12, x0, x1});
  return v;
}

std::vector<entry> then(std::vector<entry> a, const std::vector<entry>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void add(page_job& t, const std::vector<rect>& boxes) {
  for (const rect& r : boxes) t.add_box(r.x0, r.y0, r.x1, r.y1, r.c);
}

// Entries 1.. of the table.
std::vector<entry> found_lines(const text_line_table& t) {
  std::vector<entry> v;
  for (int i = 1; i < t.line_count; i++) v.push_back({t.m1[i], t.m2[i], t.m3[i], t.m4[i], t.x0[i], t.x1[i]});
  return v;
}

// Left column: three boxes a line; right column: two boxes a line, 20
// columns of paper between them (37 to 58).
const std::vector<int> left_cols = {10, 20, 30};
const std::vector<int> right_cols = {58, 68};
// A heading line of seven boxes over both columns.
const std::vector<int> heading_cols = steps(10, 7, 10);

struct layout {
  const char* name;
  int width, height;
  std::vector<rect> boxes;
  int line_count;  // 0: no line finder ran
  std::vector<entry> lines;
};

}  // namespace

TEST(Zoning, ZonesAndTheirLinesInReadingOrder) {
  const std::vector<rect> picture = {{10, 10, 77, 39, PICTURE}};
  const layout cases[] = {
      // The column band (20 wide, more than the mean width 8 and than twice
      // the line gap 5, the block 115 > 5*20 high) cuts the columns apart.
      {"two columns", 200, 140,
       joined({block(left_cols, steps(10, 8, 15)), block(right_cols, steps(10, 6, 15))}), 15,
       then(lines_at(steps(10, 8, 15), 10, 37), lines_at(steps(10, 6, 15), 58, 75))},
      // The heading band (12 rows, more than the mean height 10, and the
      // block 68 > 5*12 wide) is cut first; then the columns.
      {"heading over two columns", 200, 160,
       joined({block(heading_cols, {10}), block(left_cols, steps(32, 8, 15)), block(right_cols, steps(32, 6, 15))}),
       16,
       then(then(lines_at({10}, 10, 77), lines_at(steps(32, 8, 15), 10, 37)), lines_at(steps(32, 6, 15), 58, 75))},
      // Three lines only: 40 rows are not five column bands high, so the
      // page stays one zone and its lines run over both columns.
      {"short two-column block", 200, 100,
       joined({block(left_cols, steps(10, 3, 15)), block(right_cols, steps(10, 3, 15))}), 4,
       lines_at(steps(10, 3, 15), 10, 75)},
      {"single block", 100, 140, block(left_cols, steps(10, 8, 15)), 9, lines_at(steps(10, 8, 15), 10, 37)},
      // A picture as wide as the zone with text close below it: cut at the
      // row below the picture although no band is wide enough.
      {"picture over text", 100, 100, joined({picture, block(left_cols, {45, 60})}), 3, lines_at({45, 60}, 10, 37)},
      {"only a picture", 100, 100, picture, 0, {}},
      {"only boxes of 5 rows", 100, 100, block(left_cols, {10, 20, 30}, 5), 0, {}},
      // Zones 4 columns wide or 6 rows high are too small for lines.
      {"column 4 wide", 100, 140, joined({{{10, 10, 13, 19}, {10, 25, 13, 34}, {10, 40, 13, 49}}}), 0, {}},
      {"line 6 high", 100, 100, block(left_cols, {10}, 6), 0, {}},
  };
  for (const layout& c : cases) {
    SCOPED_TRACE(c.name);
    page_job t(c.width, c.height);
    add(t, c.boxes);
    EXPECT_EQ(detect_lines2(&t.job.page, 0, 0, c.width, c.height, 0), 0);
    const text_line_table& lines = t.job.lines;
    EXPECT_EQ(lines.line_count, c.line_count);
    EXPECT_EQ(found_lines(lines), c.lines);
    if (lines.line_count > 0) {
      EXPECT_EQ((entry{lines.m1[0], lines.m2[0], lines.m3[0], lines.m4[0], lines.x0[0], lines.x1[0]}),
                (entry{0, 0, 0, 0, 0, c.width}));
    }
  }
}

// Ten one-line blocks 12 rows apart, each band a cut. Eight cuts peel off
// the first eight blocks; the zone left at depth 8 is final, so the last
// two blocks share it and the narrow ninth line gets the wide zone's columns.
TEST(Zoning, CutsStopAfterEightLevels) {
  const std::vector<int> tops = steps(10, 10, 22);
  std::vector<rect> boxes;
  for (int k = 0; k < 10; k++) {
    const std::vector<rect> line = block(k == 8 ? left_cols : heading_cols, {tops[k]});
    boxes.insert(boxes.end(), line.begin(), line.end());
  }
  page_job t(100, 240);
  add(t, boxes);
  EXPECT_EQ(detect_lines2(&t.job.page, 0, 0, 100, 240, 0), 0);
  EXPECT_EQ(found_lines(t.job.lines), lines_at(tops, 10, 77));
}

TEST(Zoning, DepthGuard) {
  struct row {
    int depth, result, line_count;
  };
  // Beyond depth 7 the zone is final at once: the two columns make one zone.
  const row rows[] = {{1000, 0, 9}, {1001, -1, 0}, {8, 0, 9}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.depth);
    page_job t(200, 140);
    add(t, joined({block(left_cols, steps(10, 8, 15)), block(right_cols, steps(10, 6, 15))}));
    EXPECT_EQ(detect_lines2(&t.job.page, 0, 0, 200, 140, r.depth), r.result);
    EXPECT_EQ(t.job.lines.line_count, r.line_count);
    if (r.line_count) {
      EXPECT_EQ(found_lines(t.job.lines), lines_at(steps(10, 8, 15), 10, 75));
    }
  }
}

// On a page 1280 rows high, strips of fewer than 10 rows at the top edge or
// starting below row 1270 at the bottom edge are dropped. A line of boxes 9
// rows high at top row r gets r, r+3, r+8, r+11.
TEST(Zoning, ThinStripsAtThePageEdges) {
  struct row {
    const char* name;
    int y, h, box_top;
    int line_count;
  };
  const row rows[] = {
      {"top strip of 9 rows", 0, 9, 0, 0},
      {"top zone of 10 rows", 0, 10, 0, 2},
      {"bottom strip from row 1271", 1271, 9, 1271, 0},
      {"bottom zone from row 1270", 1270, 10, 1271, 2},
      {"zone of 9 rows away from the edges", 600, 9, 600, 2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    page_job t(50, 1280);
    add(t, block(left_cols, {r.box_top}, 9));
    EXPECT_EQ(detect_lines2(&t.job.page, 0, r.y, 50, r.h, 0), 0);
    EXPECT_EQ(t.job.lines.line_count, r.line_count);
    if (r.line_count == 2) {
      EXPECT_EQ(found_lines(t.job.lines),
                (std::vector<entry>{{r.box_top, r.box_top + 3, r.box_top + 8, r.box_top + 11, 10, 37}}));
    }
  }
}

TEST(Zoning, VerboseRunTellsTheCutsAndZones) {
  page_job t(200, 140);
  t.job.verbose = VERBOSE_INFO;
  add(t, joined({block(left_cols, steps(10, 8, 15)), block(right_cols, steps(10, 6, 15))}));
  testing::internal::CaptureStderr();
  detect_lines2(&t.job.page, 0, 0, 200, 140, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  const char* parts[] = {
      "\n# r= 0  i=1 divide at x x=  47 y=  21 dx=  20 dy=   5",
      "\n# r= 1  i=0 box detected at   10   10   28  115",
      "\n# r= 1  i=0 box detected at   58   10   18   85",
  };
  std::size_t at = 0;
  for (const char* p : parts) {
    at = err.find(p, at);
    EXPECT_NE(at, std::string::npos) << p << " in " << err;
    if (at == std::string::npos) return;
  }

  page_job small(100, 100);
  small.job.verbose = VERBOSE_INFO;
  add(small, block(left_cols, {10}, 6));
  testing::internal::CaptureStderr();
  detect_lines2(&small.job.page, 0, 0, 100, 100, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\n# r= 0  i=0 empty box");
}

TEST(Zoning, FinalZoneFrameInTheDebugCopy) {
  page_job t(100, 140);
  add(t, block(left_cols, steps(10, 8, 15)));
  pixmap& ppo = t.job.tmp.ppo;
  ppo.x = 100;
  ppo.y = 140;
  ppo.bytes_per_pixel = 1;
  ppo.p = static_cast<unsigned char*>(std::calloc(100 * 140, 1));
  detect_lines2(&t.job.page, 0, 0, 100, 140, 0);
  // The zone is columns 10..37, rows 10..124.
  struct row {
    int x, y, mark;
  };
  const row rows[] = {{10, 10, 16}, {37, 10, 16}, {10, 124, 16}, {37, 124, 16}, {20, 10, 16},
                      {10, 70, 16}, {37, 70, 16}, {20, 124, 16}, {20, 70, 0},  {9, 10, 0},
                      {38, 70, 0},  {20, 9, 0},   {20, 125, 0}};
  for (const row& r : rows) EXPECT_EQ(ppo.p[r.x + r.y * 100], r.mark) << r.x << "," << r.y;
}

// End to end: a two-column page made from two real pages side by side, read
// with zoning and the engine off; the left column's lines come out first,
// then the right column's.
namespace e2e {

using namespace test_support;

const std::string dev = std::string(TARVIK_TEST_DATA) + "/dev/";

// The page's text block, cropped to its ink, with paper added on one side.
bool text_block(const temp_dir& dir, const std::string& page, const std::string& name, const std::string& side) {
  const std::string plain = dir.file(name + ".pbm"), cropped = dir.file(name + "-crop.pbm");
  return run_to_file({"gzip", "-dc", dev + page + ".pbm.gz"}, plain) &&
         run_to_file({"pnmcrop", "-white", plain}, cropped) &&
         run_to_file({"pnmpad", "-white", side, cropped}, dir.file(name + "-block.pbm"));
}

}  // namespace e2e

TEST(EndToEndZoning, TwoColumnPageIsReadColumnByColumn) {
  using namespace e2e;
  const std::string left = "dev08-liberationsans-11pt-300dpi-clean", right = "dev10-liberationserif-10pt-300dpi-clean";
  temp_dir dir;
  // A 240-column gutter between the blocks, wider than twice any paragraph
  // gap and far less than a fifth of the column height.
  ASSERT_TRUE(text_block(dir, left, "left", "-right=120"));
  ASSERT_TRUE(text_block(dir, right, "right", "-left=120"));
  const std::string joined = dir.file("joined.pbm"), page = dir.file("two-columns.pbm");
  ASSERT_TRUE(run_to_file({"pnmcat", "-white", "-jtop", "-lr", dir.file("left-block.pbm"), dir.file("right-block.pbm")},
                          joined));
  ASSERT_TRUE(run_to_file({"pnmpad", "-white", "-left=100", "-right=100", "-top=100", "-bottom=100", joined}, page));

  const run_result r = run_program({TARVIK_BINARY, "-m", "4", "-m", "272", page});
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> want = non_blank_lines(read_file(dev + left + ".txt"));
  const std::vector<std::string> right_lines = non_blank_lines(read_file(dev + right + ".txt"));
  want.insert(want.end(), right_lines.begin(), right_lines.end());
  const std::vector<std::string> got = non_blank_lines(r.out);
  ASSERT_EQ(got.size(), want.size());
  // The engine is off, so each line shows its words as runs of boxes: nine
  // lines in ten have the truth's number of words, in the truth's order.
  int matching = 0;
  for (std::size_t i = 0; i < want.size(); i++) matching += words(got[i]) == words(want[i]);
  EXPECT_GE(10 * matching, 9 * static_cast<int>(want.size())) << matching << " of " << want.size();
}
