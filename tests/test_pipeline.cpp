/*
 * Checks the progress stream, whole pgm2asc runs on small drawn pages, and add_line_info and
 * sort_box_func on tables and boxes set by hand. The full runs draw blocks into a page_job, pass
 * its job to pgm2asc, then compare the job's fields, the captured standard error and the progress
 * file. The later tests skip the scan: they fill the line table or the box list directly and look
 * at what one step writes into the boxes. Progress values and the pitch results live outside the
 * job, so tests that depend on the last progress values set them first.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/list.h"
#include "pipeline/lineinfo.h"
#include "pipeline/pgm2asc.h"
#include "pipeline/pitch.h"
#include "pipeline_page.h"

using pipeline_test::page_job;
namespace fs = std::filesystem;

namespace {

// A scratch directory removed with everything in it.
struct temp_dir {
  fs::path path;
  temp_dir() {
    // mkdtemp writes the chosen suffix over the six X, so the template has to be a writable array
    // and not a pointer to a literal.
    char name[] = "/tmp/tarvik-pipeline-XXXXXX";
    path = mkdtemp(name);
  }
  ~temp_dir() { fs::remove_all(path); }
  // Only joins the names and creates nothing. The result is a temporary, so a c_str() taken from
  // it lasts until the end of the calling expression.
  std::string file(const char* name) const { return (path / name).string(); }
};

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so the caller's comparison is what reports it.
std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Opens the progress stream on the file after making (30, 77) the values last
// written, so that the first line of a test is known to differ from them.
void open_progress(const temp_dir& dir, const std::string& name) {
  // ASSERT_EQ leaves this function only, not the test that called it, so the test goes on after a
  // failure here.
  ASSERT_EQ(ini_progress(dir.file("scratch").c_str()), 0);
  progress(30, 77);
  // Changing the stream keeps the last values, so (30, 77) stays in the scratch file and the named
  // file starts empty.
  ASSERT_EQ(ini_progress(name.c_str()), 0);
}

struct progress_line {
  int first, second;
  bool operator==(const progress_line&) const = default;
};

// Splits at the end character and expects two numbers, each four wide, so a line has 8 characters,
// as in "  30  50". A line that does not parse is reported and still added, with -1 for what is
// missing.
std::vector<progress_line> parse_progress(const std::string& text, char end) {
  std::vector<progress_line> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t stop = text.find(end, at);
    EXPECT_NE(stop, std::string::npos) << "unterminated progress line";
    // Without the break, npos + 1 would wrap to 0 and the loop would start over at the first line
    // for ever.
    if (stop == std::string::npos) break;
    const std::string line = text.substr(at, stop - at);
    EXPECT_EQ(line.size(), 8u) << line;
    int a = -1, b = -1;
    EXPECT_EQ(std::sscanf(line.c_str(), "%d %d", &a, &b), 2) << line;
    lines.push_back({a, b});
    at = stop + 1;
  }
  return lines;
}

}  // namespace

TEST(Progress, WritesOneLineForEachChange) {
  temp_dir dir;
  const std::string name = dir.file("progress");
  open_progress(dir, name);
  progress(30, 0);
  // A -1 stands for "keep the last value" in either place, so this call means (30, 50) and the
  // next but one means (60, 50).
  progress(-1, 50);  // keeps the mark 30
  progress(30, 50);  // unchanged: nothing
  progress(-1, -1);  // unchanged: nothing
  progress(60, -1);  // keeps 50
  progress(60, 0);
  // The stream is still open here, so the text matches only if each line has already reached the
  // file when progress returns.
  EXPECT_EQ(read_file(name), "  30   0\n  30  50\n  60  50\n  60   0\n");
  // An empty name closes the stream and leaves none open.
  EXPECT_EQ(ini_progress(""), 0);
  progress(90, 0);
  EXPECT_EQ(read_file(name), "  30   0\n  30  50\n  60  50\n  60   0\n");
}

TEST(Progress, StandardOutputGetsCarriageReturns) {
  temp_dir dir;
  ASSERT_EQ(ini_progress(dir.file("scratch").c_str()), 0);
  progress(30, 77);
  // The capture starts before the stream is put on standard output, so both lines fall into it.
  // The (30, 77) above went to the scratch file.
  testing::internal::CaptureStdout();
  ASSERT_EQ(ini_progress("-"), 0);
  progress(5, 0);
  // The mark 5 is kept, and the line ends in a carriage return, so that on a terminal the next one
  // overwrites it.
  progress(-1, 100);
  // Closing the progress stream leaves standard output open.
  EXPECT_EQ(ini_progress(nullptr), 0);
  std::fputs("after", stdout);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "   5   0\r   5 100\rafter");
  EXPECT_NE(fcntl(fileno(stdout), F_GETFD), -1);
}

TEST(Progress, UnopenableFileIsReported) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(ini_progress("/nonexistent-dir/progress"), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "could not open /nonexistent-dir/progress for progress output\n");
  progress(12, 34);  // no stream: nothing happens
}

namespace {

constexpr int ENGINE_OFF = MODE_NO_ENGINE | MODE_NO_DIVIDE;

// A line of eight letter-like blocks, tops alternating between rows 100
// and 106, so that the scan finds them out of column order.
void draw_block_line(page_job& t) {
  for (int i = 0; i < 8; i++) {
    // Block i covers columns 20+40i to 39+40i, from 20..39 up to 300..319, with 20 blank columns
    // between neighbours. The bottoms all lie on row 130, so the blocks share one base although
    // their tops differ by 6 rows.
    const int x = 20 + 40 * i, top = i % 2 ? 106 : 100;
    t.fill(x, top, x + 19, 130);
  }
}

}  // namespace

TEST(Pgm2asc, BlankPageStopsAfterScanning) {
  temp_dir dir;
  const std::string name = dir.file("progress");
  open_progress(dir, name);
  page_job t(64, 48);
  t.job.verbose = VERBOSE_IMAGES;
  const fs::path cwd = fs::current_path();
  // The debug images are written to the current directory, hence the move into the scratch
  // directory. Between here and the move back there are only EXPECT checks, since an ASSERT would
  // return and leave later tests in a directory that has been deleted.
  fs::current_path(dir.path);
  testing::internal::CaptureStderr();
  EXPECT_EQ(pgm2asc(&t.job), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  fs::current_path(cwd);
  ini_progress(nullptr);
  EXPECT_NE(err.find("# scanning boxes# no boxes found - stopped\n"), std::string::npos) << err;
  EXPECT_EQ(t.job.boxes.count, 0);
  EXPECT_EQ(t.job.text_lines.count, 0);
  // A page without boxes ends after mark 8; a full run goes on with 10.
  EXPECT_EQ(read_file(name), "   0   0\n   5   0\n   8   0\n");
  // The first debug image shows the unchanged copy; no second one is made.
  EXPECT_TRUE(fs::exists(dir.path / "out20.bmp"));
  EXPECT_FALSE(fs::exists(dir.path / "out30.bmp"));
  // The debug copy holds the normalised page: white paper, grey bits only.
  const pixmap& ppo = t.job.tmp.ppo;
  // Has to be an ASSERT, because the loop below reads through the pointer.
  ASSERT_NE(ppo.p, nullptr);
  EXPECT_EQ(ppo.x, 64);
  EXPECT_EQ(ppo.y, 48);
  // White 255 with its three low bits cleared is 248.
  for (int i = 0; i < 64 * 48; i++) ASSERT_EQ(ppo.p[i], 248) << i;
}

TEST(Pgm2asc, FullRunFindsTheLineAndSortsItsBoxes) {
  temp_dir dir;
  const std::string name = dir.file("progress");
  open_progress(dir, name);
  page_job t(400, 240);
  draw_block_line(t);
  t.job.mode = ENGINE_OFF;
  testing::internal::CaptureStderr();
  EXPECT_EQ(pgm2asc(&t.job), 0);
  testing::internal::GetCapturedStderr();
  ini_progress(nullptr);

  EXPECT_EQ(t.job.cs, 160);
  // Entry 0 of the table is counted but is not a text line, so one line found gives a count of 2.
  EXPECT_GE(t.job.lines.line_count, 2);
  ASSERT_EQ(t.job.boxes.count, 8);
  int previous_x0 = -1;
  t.each_box([&](const box& b) {
    EXPECT_EQ(b.line, 1);
    // The blocks with top 100 are found before those with top 106, so an unsorted list would go
    // back from column 260 to 60. The strict rise also rules out a block listed twice.
    EXPECT_GT(b.x0, previous_x0);
    previous_x0 = b.x0;
  });

  // Every mark of the pipeline, in order, each once with 0 done.
  std::vector<int> marks;
  for (const progress_line& l : parse_progress(read_file(name), '\n'))
    if (l.second == 0 && (marks.empty() || marks.back() != l.first)) marks.push_back(l.first);
  EXPECT_EQ(marks, (std::vector<int>{0, 5, 8, 10, 12, 20, 30, 60, 70, 80, 90, 100}));
}

TEST(Pgm2asc, GivenThresholdIsUsedForTheNormalisation) {
  // Ink of grey 100 and 200 on white: around 200 both are ink, around 150
  // the grey 200 becomes paper (255 - 55*80/106 = 214). cs is 160 afterwards.
  struct row {
    int cs;
    bool light_is_ink;
  };
  for (const row& r : {row{200, true}, row{150, false}}) {
    SCOPED_TRACE(r.cs);
    page_job t(200, 100);
    t.fill(20, 20, 49, 59, 100);
    t.fill(120, 20, 149, 59, 200);
    t.job.cs = r.cs;
    t.job.mode = ENGINE_OFF;
    testing::internal::CaptureStderr();
    pgm2asc(&t.job);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(t.job.cs, 160);
    // The mask removes the three marker bits, so only the grey is compared with the threshold.
    EXPECT_LT(t.at(30, 30) & 0xF8, 160);
    // With cs 150 the light block becomes 214, and 214 & 0xF8 = 208 is paper; with cs 200 it has
    // to end below 160.
    EXPECT_EQ((t.at(130, 30) & 0xF8) < 160, r.light_is_ink);
  }
}

TEST(Pgm2asc, SpaceWidthIsMeasuredOnlyWhenNotGiven) {
  struct row {
    int given;
  };
  for (const row& r : {row{0}, row{7}}) {
    SCOPED_TRACE(r.given);
    page_job t(400, 240);
    draw_block_line(t);
    t.job.mode = ENGINE_OFF;
    t.job.verbose = VERBOSE_INFO;
    t.job.spacewidth = r.given;
    testing::internal::CaptureStderr();
    pgm2asc(&t.job);
    const std::string err = testing::internal::GetCapturedStderr();
    // Both pitches are globals set by the run; monospaced selects the one that becomes the space
    // width.
    const int measured = monospaced ? pitch_mono : pitch_prop;
    const std::string message = "# set space width to " + std::to_string(measured) + "\n";
    EXPECT_EQ(t.job.spacewidth, r.given ? r.given : measured);
    // A given width of 7 has to survive unchanged and without the message, which shows that the
    // measured value was not taken over.
    EXPECT_EQ(err.find("# set space width to") != std::string::npos, r.given == 0) << err;
    if (r.given == 0) {
      EXPECT_NE(err.find(message), std::string::npos) << err;
    }
  }
}

namespace {

struct line_entry {
  int m1, m2, m3, m4, x0, x1;
};

// Fills the table as add_line_info expects it: entry 0 has zero rows and spans the page, and the
// text lines start at 1. The count is therefore one more than the list, and a box's line number is
// an index into this table, with 0 for no line.
void set_table(page_job& t, int dy, const std::vector<line_entry>& lines) {
  text_line_table& tab = t.job.lines;
  tab.dy = dy;
  tab.line_count = static_cast<int>(lines.size()) + 1;
  tab.m1[0] = tab.m2[0] = tab.m3[0] = tab.m4[0] = tab.x0[0] = 0;
  tab.x1[0] = t.job.page.x;
  for (std::size_t i = 0; i < lines.size(); i++) {
    const line_entry& l = lines[i];
    tab.m1[i + 1] = l.m1;
    tab.m2[i + 1] = l.m2;
    tab.m3[i + 1] = l.m3;
    tab.m4[i + 1] = l.m4;
    tab.x0[i + 1] = l.x0;
    tab.x1[i + 1] = l.x1;
  }
}

struct line_case {
  const char* name;
  int x0, x1, y0, y1;
  int line;
  int m1, m2, m3, m4;
};

void check_line_info(page_job& t, const std::vector<line_case>& cases) {
  std::vector<box*> boxes;
  for (const line_case& c : cases) boxes.push_back(t.add_box(c.x0, c.y0, c.x1, c.y1));
  // One call handles all boxes added above. It takes no argument and so reaches them through
  // shared state, not through t.
  EXPECT_EQ(add_line_info(), 0);
  for (std::size_t i = 0; i < cases.size(); i++) {
    const line_case& c = cases[i];
    const box& b = *boxes[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(b.line, c.line);
    EXPECT_EQ(b.m1, c.m1);
    EXPECT_EQ(b.m2, c.m2);
    EXPECT_EQ(b.m3, c.m3);
    EXPECT_EQ(b.m4, c.m4);
  }
}

}  // namespace

// The distance runs from the box top to m2, here 110 and 170. A top of 140 is 30 from both and
// keeps the first line, while 141 is 31 and 29 away and takes the second. With mY 20 the reach is
// 40 rows: down to 200+40 = 240 for the top of a box, up to 100-40 = 60 for its bottom.
TEST(AddLineInfo, NearestSmallLetterTopWins) {
  page_job t(1000, 400);
  t.job.mY = 20;
  set_table(t, 0, {{100, 110, 130, 140, 0, 999}, {160, 170, 190, 200, 0, 999}});
  check_line_info(t, {
                         {"on the first line", 10, 20, 110, 130, 1, 100, 110, 130, 140},
                         {"equally far from both: the first", 10, 20, 140, 150, 1, 100, 110, 130, 140},
                         {"nearer to the second", 10, 20, 141, 150, 2, 160, 170, 190, 200},
                         {"2*mY below the last line", 10, 20, 240, 250, 2, 160, 170, 190, 200},
                         {"more than 2*mY below", 10, 20, 241, 250, 0, 0, 0, 0, 0},
                         {"2*mY above the first line", 10, 20, 50, 60, 1, 100, 110, 130, 140},
                         {"more than 2*mY above", 10, 20, 49, 59, 0, 0, 0, 0, 0},
                     });
}

TEST(AddLineInfo, SkewShiftsTheRowsToTheBoxCentre) {
  // dy 100 across 1000 columns: a box centred on column 500 sees every line
  // 50 rows lower; one centred on column 9 sees it 0 rows lower (900/1000).
  page_job t(1000, 400);
  t.job.mY = 20;
  // Fractions are dropped: columns 14..25 have their centre at 39/2 = 19, and 1900/1000 gives a
  // shift of 1 row.
  set_table(t, 100, {{100, 110, 130, 140, 0, 999}});
  check_line_info(t, {
                         {"centre 500", 495, 505, 160, 180, 1, 150, 160, 180, 190},
                         {"centre 9", 4, 14, 110, 130, 1, 100, 110, 130, 140},
                         {"centre 19", 14, 25, 110, 130, 1, 101, 111, 131, 141},
                     });
}

TEST(AddLineInfo, BoxesOutsideEveryZoneGetNoLine) {
  page_job t(1000, 400);
  t.job.mY = 20;
  set_table(t, 0, {{100, 110, 130, 140, 0, 499}, {100, 110, 130, 140, 500, 999}});
  check_line_info(t, {
                         {"left column", 10, 20, 110, 130, 1, 100, 110, 130, 140},
                         {"right column", 600, 620, 110, 130, 2, 100, 110, 130, 140},
                         {"across both", 490, 510, 110, 130, 0, 0, 0, 0, 0},
                     });
}

TEST(AddLineInfo, TableWithoutTextLines) {
  page_job t(1000, 400);
  set_table(t, 0, {});
  check_line_info(t, {{"any box", 10, 20, 0, 10, 0, 0, 0, 0, 0}});
}

TEST(SortBoxes, ByLineThenLeftColumnKeepingTies) {
  page_job t(1000, 400);
  struct entry {
    int line, x0;
  };
  const entry boxes[] = {{3, 40}, {3, 12}, {2, 100}, {0, 500}, {3, 12}, {1, 7}};
  std::vector<box*> made;
  for (const entry& e : boxes) {
    box* b = t.add_box(e.x0, 0, e.x0 + 5, 10);
    b->line = e.line;
    made.push_back(b);
  }
  EXPECT_EQ(sort_box_func(made[0], made[1]), 1);   // same line, 40 after 12
  EXPECT_EQ(sort_box_func(made[1], made[0]), -1);
  EXPECT_EQ(sort_box_func(made[1], made[4]), -1);  // equal: never 0
  EXPECT_EQ(sort_box_func(made[2], made[0]), -1);  // line 2 before line 3 whatever the column
  list_sort(&t.job.boxes, sort_box_func);
  std::vector<box*> order;
  t.each_box([&](box& b) { order.push_back(&b); });
  EXPECT_EQ(order, (std::vector<box*>{made[3], made[5], made[2], made[1], made[4], made[0]}));
}
