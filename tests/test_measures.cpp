// Shape measures and the region tracer on small bitmaps drawn as text:
// '#' is ink (grey 0), '.' is paper (grey 248, no marker bits); the
// threshold is 160.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "core/job.h"
#include "engine/measures.h"

namespace {

constexpr int CS = 160;

// A pixmap over its own bytes, drawn from rows of '#' and '.'.
struct drawing {
  std::vector<unsigned char> bytes;
  pixmap map;

  // All rows need the length of the first one, because pixel (x, y) is stored at byte y * w + x.
  // 248 is 0xF8, which leaves the three low marker bits clear.
  explicit drawing(std::vector<std::string> rows) {
    const int w = static_cast<int>(rows.front().size());
    const int h = static_cast<int>(rows.size());
    for (const std::string& row : rows) {
      for (char c : row) bytes.push_back(c == '#' ? 0 : 248);
    }
    // Taken only after the last push_back, since a growing vector moves its bytes.
    map.p = bytes.data();
    map.x = w;
    map.y = h;
    map.bytes_per_pixel = 1;
  }
  // A copy would have its own bytes while its map.p still pointed into the first drawing, so
  // copying is ruled out.
  drawing(const drawing&) = delete;
  drawing& operator=(const drawing&) = delete;

  // Lets &d stand for the pixmap in calls to the measures. It also means that &d does not yield
  // the address of the drawing itself.
  pixmap* operator&() { return &map; }

  // The marker bits as rows: 'm' marked, '.' unmarked.
  std::vector<std::string> marks() const {
    std::vector<std::string> rows;
    for (int y = 0; y < map.y; ++y) {
      std::string row;
      for (int x = 0; x < map.x; ++x) row += marked(&map, x, y) ? 'm' : '.';
      rows.push_back(row);
    }
    return rows;
  }
};

// Gives each test its own job record and makes JOB point to it, keeping the earlier pointer for
// the end of the test. The record is initialised before it is installed.
class MeasuresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    job_init(&job);
    job.cs = CS;
    saved = JOB;
    JOB = &job;
  }
  void TearDown() override {
    // Restored before job_free, so that JOB does not point at a released record.
    JOB = saved;
    job_free(&job);
  }
  job_record job;
  job_record* saved = nullptr;
};

// ---------------------------------------------------------------------------
// Straight lines

struct line_case {
  const char* what;
  std::vector<std::string> image;
  // Scale sets both range and colour: an even scale gives the ink share, an odd one the paper
  // share with the scale lowered by one. With 3 ink and 7 paper pixels, 100 gives 30, 101 gives 70
  // and 51 gives 7 * 50 / 10 = 35.
  int xa, ya, xb, yb, scale;
  int expected;
};

TEST_F(MeasuresTest, GetLineShares) {
  // Bresenham from (0,0) to (4,2) visits (0,0) (1,0) (2,1) (3,1) (4,2); from
  // (0,0) to (2,4) it visits (0,0) (0,1) (1,2) (1,3) (2,4). Walked from the
  // other end without the exchange, the ties would fall on other pixels.
  const std::vector<std::string> x_major = {"##...", "..##.", "....#"};
  // Both drawings have ink on exactly the pixels the line visits, so one step to a different pixel
  // lowers the result below 100.
  const std::vector<std::string> y_major = {"#..", "#..", ".#.", ".#.", "..#"};
  const std::vector<line_case> cases = {
      {"three of ten ink", {"#..#....#."}, 0, 0, 9, 0, 100, 30},
      {"odd scale counts paper", {"#..#....#."}, 0, 0, 9, 0, 101, 70},
      {"scale 51 is 50 for paper", {"#..#....#."}, 0, 0, 9, 0, 51, 35},
      {"x-major line", x_major, 0, 0, 4, 2, 100, 100},
      {"x-major line reversed", x_major, 4, 2, 0, 0, 100, 100},
      {"y-major line", y_major, 0, 0, 2, 4, 100, 100},
      {"y-major line reversed", y_major, 2, 4, 0, 0, 100, 100},
      {"single ink point", {"#"}, 0, 0, 0, 0, 100, 100},
      {"outside reads as paper", {"##"}, 0, 0, 3, 0, 100, 50},
  };
  for (const line_case& c : cases) {
    drawing d(c.image);
    EXPECT_EQ(get_line(c.xa, c.ya, c.xb, c.yb, &d, CS, c.scale), c.expected) << c.what;
  }
}

// The measure may take a neighbouring pixel for one on the line, but here it changes sides only by
// way of the line itself. Ink below columns 0..4 and above 5..9 gives 5 of 10, hence 50, while one
// more ink pixel at (5,1) on the line lets all ten count. After a gap on both sides it does not
// pick the ink up again: 3 of 10 gives 30.
TEST_F(MeasuresTest, GetLine2SlidesOnePixelAcross) {
  const std::vector<line_case> cases = {
      // Horizontal line along row 1: near side is row 2, far side row 0.
      {"ink below the whole line", {"..........", "..........", "##########"}, 0, 1, 9, 1, 100, 100},
      {"ink below, then above", {".....#####", "..........", "#####....."}, 0, 1, 9, 1, 100, 50},
      {"switch over an ink pixel", {".....#####", ".....#....", "#####....."}, 0, 1, 9, 1, 100, 100},
      {"gap on both sides", {"###.######", "..........", "###.######"}, 0, 1, 9, 1, 100, 30},
      {"paper counted beside ink", {"##########", "##########", ".........."}, 0, 1, 9, 1, 101, 100},
      // Vertical line along column 1: near side is column 2, far side column 0.
      {"y-major: right, then left", {"..#", "..#", "#..", "#.."}, 1, 0, 1, 3, 100, 50},
      // dX == dY is y-major: the neighbours are left and right, not above and below.
      {"a tie is y-major", {".#..", "..#.", "...#"}, 0, 0, 2, 2, 100, 100},
  };
  for (const line_case& c : cases) {
    drawing d(c.image);
    EXPECT_EQ(get_line2(c.xa, c.ya, c.xb, c.yb, &d, CS, c.scale), c.expected) << c.what;
  }
  drawing below({"..........", "..........", "##########"});
  EXPECT_EQ(get_line(0, 1, 9, 1, &below, CS, 100), 0);
}

// ---------------------------------------------------------------------------
// Colours in a rectangle and crossings

TEST_F(MeasuresTest, GetBwFindsColoursInTheClippedRectangle) {
  drawing mixed({"....", ".#..", "...."});
  drawing blank({"....", "....", "...."});
  drawing solid({"###", "###"});
  struct bw_case {
    const char* what;
    pixmap* p;
    // Mask value 1 asks for ink and 2 for paper; the result holds the asked bits that were found.
    // Bounds are inclusive, with the x pair first.
    int xa, xb, ya, yb, mask, expected;
  };
  // Clipping drops everything outside, so unlike get_line this measure does not see paper there: a
  // rectangle left of the pixmap gives 0 even when paper is asked for. Reversed bounds are not
  // exchanged.
  const std::vector<bw_case> cases = {
      {"both colours, oversized rectangle", &mixed, -5, 1000, -5, 1000, 3, 3},
      {"all paper, both asked", &blank, -5, 1000, -5, 1000, 3, 2},
      {"all paper, ink asked", &blank, -5, 1000, -5, 1000, 1, 0},
      {"all paper, paper asked", &blank, 0, 3, 0, 2, 2, 2},
      {"all ink, both asked", &solid, 0, 2, 0, 1, 3, 1},
      {"ink found in a corner", &mixed, 1, 1, 1, 1, 1, 1},
      {"xb before xa reads nothing", &mixed, 3, 1, 0, 2, 3, 0},
      {"left of the pixmap clips to nothing", &mixed, -5, -1, 0, 2, 2, 0},
      {"below the pixmap clips to nothing", &mixed, 0, 3, 3, 8, 2, 0},
  };
  for (const bw_case& c : cases) EXPECT_EQ(get_bw(c.xa, c.xb, c.ya, c.yb, c.p, CS, c.mask), c.expected) << c.what;
}

// Counts as if paper came before the first point, so a start on ink is a crossing: the first case
// has strokes at columns 0, 4 and 7 and gives 3.
TEST_F(MeasuresTest, NumCrossCountsPaperToInkChanges) {
  // Sampled points of (4,2)..(0,0) truncate toward zero: (4,2) (3,2) (2,1)
  // (1,1) (0,0); of (0,0)..(4,2): (0,0) (1,0) (2,1) (3,1) (4,2).
  const std::vector<std::string> sampled = {".....", ".#...", "...#."};
  struct cross_case {
    const char* what;
    std::vector<std::string> image;
    int xa, xb, ya, yb, expected;
  };
  // The two diagonals share the bitmap but sample different pixels: from (4,2) the points (3,2)
  // and (1,1) are ink, giving 2, while from (0,0) all five points are paper, giving 0.
  const std::vector<cross_case> cases = {
      {"starts on ink, two more strokes", {"##..#..##."}, 0, 9, 0, 0, 3},
      {"m at half height", {"#.#.#"}, 0, 4, 0, 0, 3},
      {"all ink", {"#####"}, 0, 4, 0, 0, 1},
      {"all paper", {"....."}, 0, 4, 0, 0, 0},
      {"single ink point", {"#"}, 0, 0, 0, 0, 1},
      {"single paper point", {"."}, 0, 0, 0, 0, 0},
      {"vertical line", {"#", ".", "#", "#", "."}, 0, 0, 0, 4, 2},
      {"diagonal toward the origin", sampled, 4, 0, 2, 0, 2},
      {"diagonal away from the origin", sampled, 0, 4, 0, 2, 0},
  };
  for (const cross_case& c : cases) {
    drawing d(c.image);
    EXPECT_EQ(num_cross(c.xa, c.xb, c.ya, c.yb, &d, CS), c.expected) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Runs

TEST_F(MeasuresTest, LoopMeasuresRuns) {
  drawing row({".####....."});
  // Column 0 of a 1 x 11 image: paper in rows 0..9, ink in row 10.
  drawing column({".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "#"});
  drawing short_row({"...#"});
  drawing low_column({"#", ".", ".", ".", "."});
  drawing ink_column({"#", "#", "#", "#", "#"});
  struct run_case {
    const char* what;
    pixmap* p;
    int x, y, max, colour, direction, expected;
  };
  // A paper run that leaves the pixmap to the right ends there, but one leaving at the top, left
  // or bottom turns and goes on. The result can therefore exceed the image: 7 in a row four wide,
  // or 4 + 1 + 10 = 15 in a column of 11. The ink run leaving at the top simply ends.
  const std::vector<run_case> cases = {
      {"ink run right", &row, 1, 0, 10, ink, RIGHT, 4},
      {"ink run left", &row, 4, 0, 10, ink, LEFT, 4},
      {"start on paper", &row, 0, 0, 10, ink, RIGHT, 0},
      {"stops at max", &row, 1, 0, 3, ink, RIGHT, 3},
      {"paper run right ends at the border", &row, 5, 0, 10, paper, RIGHT, 5},
      {"ink run up ends at the border", &ink_column, 0, 3, 10, ink, UP, 4},
      // Up counts rows 3..0, down goes on from row -1 over rows 0..4: max.
      {"paper run up goes on down", &column, 0, 3, 10, paper, UP, 10},
      // ... and with room: rows 3..0, row -1, rows 0..9, stop on ink.
      {"paper run up, larger max", &column, 0, 3, 20, paper, UP, 15},
      // Left counts columns 2..0, right goes on from column -1 over 0..2.
      {"paper run left goes on right", &short_row, 2, 0, 10, paper, LEFT, 7},
      // Down counts rows 2..4; left counts (0,5); right counts (-1,5), (0,5).
      {"paper run down goes on left and right", &low_column, 0, 2, 10, paper, DOWN, 6},
      {"direction stop is refused", &row, 1, 0, 10, ink, STOP, 0},
      {"direction 0 is refused", &row, 1, 0, 10, ink, 0, 0},
      {"max 0", &row, 1, 0, 0, ink, RIGHT, 0},
      {"start outside", &row, -1, 0, 10, paper, RIGHT, 0},
      {"colour 2 matches nothing", &row, 1, 0, 10, 2, RIGHT, 0},
  };
  for (const run_case& c : cases) EXPECT_EQ(loop(c.p, c.x, c.y, c.max, CS, c.colour, c.direction), c.expected) << c.what;
}

// ---------------------------------------------------------------------------
// Colour-steered walk

TEST_F(MeasuresTest, TurmiteWalksByColour) {
  drawing d({".....", "..#..", ".....", ".#...", ".....", "....."});
  struct walk_case {
    const char* what;
    int x, y, xa, xb, ya, yb, on_paper, on_ink, end_x, end_y;
  };
  // The walk reads the colour under it, moves one pixel, and ends on STOP or on the first pixel
  // outside the rectangle, so a result can lie at ya - 1 or xb + 1. The last two cases must leave
  // the start as it is: (4,5) lies beyond xb = 3, and xa = -1 lies outside the pixmap.
  const std::vector<walk_case> cases = {
      {"climbs to the ink above", 2, 4, 0, 4, 0, 5, UP, STOP, 2, 1},
      {"no ink above: leaves at ya - 1", 0, 4, 0, 4, 2, 5, UP, STOP, 0, 1},
      {"no ink above, rectangle from row 0", 4, 5, 0, 4, 0, 5, UP, STOP, 4, -1},
      // (0,3) right to (1,3) ink, up to (1,2), right to (2,2), right to (3,2)...
      {"paper right, ink up", 0, 3, 0, 4, 0, 5, RIGHT, UP, 5, 2},
      // (1,4) up to (1,3) ink, right to (2,3), up to (2,2), up to (2,1) ink...
      {"paper up, ink right", 1, 4, 0, 4, 0, 5, UP, RIGHT, 3, -1},
      {"start outside the rectangle", 4, 5, 0, 3, 0, 5, UP, STOP, 4, 5},
      {"corner outside the pixmap", 2, 4, -1, 4, 0, 5, UP, STOP, 2, 4},
  };
  for (const walk_case& c : cases) {
    int x = c.x, y = c.y;
    turmite(&d, &x, &y, c.xa, c.xb, c.ya, c.yb, CS, c.on_paper, c.on_ink);
    EXPECT_EQ(x, c.end_x) << c.what;
    EXPECT_EQ(y, c.end_y) << c.what;
  }
}

TEST_F(MeasuresTest, TurmiteEndsEvenForOppositeDirections) {
  // Paper up and ink down, with an ink pixel above a paper pixel, would
  // swing for ever; the walk is cut off and stays on the two pixels.
  drawing d({"#", "."});
  int x = 0, y = 1;
  turmite(&d, &x, &y, 0, 0, 0, 1, CS, UP, DOWN);
  EXPECT_EQ(x, 0);
  // Which of the two pixels it ends on depends on the number of steps before the cut-off, so both
  // are accepted.
  EXPECT_TRUE(y == 0 || y == 1) << y;
}

TEST_F(MeasuresTest, TurmiteRejectsAnInvalidDirection) {
  drawing d({"..."});
  int x = 0, y = 0;
  EXPECT_DEATH(turmite(&d, &x, &y, 0, 2, 0, 0, CS, 5, STOP), "Assertion failed");
}

// ---------------------------------------------------------------------------
// Edge walk

TEST_F(MeasuresTest, JoinedFollowsTheEdgeInsideTheSpannedRectangle) {
  struct joined_case {
    const char* what;
    std::vector<std::string> image;
    int xa, ya, xb, yb, expected;
  };
  // The path has to keep the colour of the start point and stay within the rectangle that the two
  // points span. The arms of the U meet only in row 2, so between (0,0) and (4,0), a rectangle of
  // one row, they do not join; taking (4,2) as the end brings row 2 in.
  const std::vector<joined_case> cases = {
      {"ends of one bar", {"..####.."}, 2, 0, 5, 0, 1},
      {"ends of one bar, right to left", {"..####.."}, 5, 0, 2, 0, 1},
      {"two bars with paper between", {"##..##"}, 0, 0, 5, 0, 0},
      {"same point", {"#"}, 0, 0, 0, 0, 1},
      {"U: top ends, walk kept to row 0", {"#...#", "#...#", "#####"}, 0, 0, 4, 0, 0},
      {"U: top left to bottom right", {"#...#", "#...#", "#####"}, 0, 0, 4, 2, 1},
      {"paper around the end of a wall", {".#.", ".#.", "..."}, 0, 0, 2, 2, 1},
      {"paper cut by a wall", {".#.", ".#.", ".#."}, 0, 0, 2, 2, 0},
  };
  for (const joined_case& c : cases) {
    drawing d(c.image);
    EXPECT_EQ(joined(&d, c.xa, c.ya, c.xb, c.yb, CS), c.expected) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Growing arrays

TEST_F(MeasuresTest, XreallocEndsTheRunWhenMemoryIsShort) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the address and thread sanitizers stop on an impossible allocation themselves";
#else
  // Makes the fatal exit throw, so the test can catch it instead of ending the whole run.
  const fatal_handler previous = set_fatal_handler(throw_fatal_error);
  // Volatile hides the constant from the compiler, which could otherwise warn about the impossible
  // size or drop the allocation.
  volatile std::size_t impossible = SIZE_MAX - 4096;
  testing::internal::CaptureStderr();
  EXPECT_THROW(xrealloc(nullptr, impossible), fatal_error);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "insufficient memory");
  // The handler outlives this test, so it has to be put back for later ones. The checks above are
  // EXPECT, not ASSERT, which lets a failing one still reach this line.
  set_fatal_handler(previous);
#endif
}

TEST_F(MeasuresTest, XreallocGrowsAndReleasesQuietly) {
  testing::internal::CaptureStderr();
  int* block = static_cast<int*>(xrealloc(nullptr, 4 * sizeof(int)));
  ASSERT_NE(block, nullptr);
  block[3] = 7;
  block = static_cast<int*>(xrealloc(block, 100 * sizeof(int)));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[3], 7);
  // Size 0 may yield null, which must not be reported as short memory; free accepts null as well
  // as a block.
  void* none = xrealloc(block, 0);  // the C library's answer, no message
  std::free(none);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// ---------------------------------------------------------------------------
// Region tracing

struct trace_case {
  const char* what;
  std::vector<std::string> image;
  // Turn 0 joins pixels over their four sides, turn 1 over the corners too.
  int x, y, turn;
  int count, x0, x1, y0, y1;
};

TEST_F(MeasuresTest, FrameNnMarksTheRegionAndWidensTheBox) {
  const std::vector<std::string> block = {"#####", "#####", "#####"};
  // The ring has 5 + 2 + 2 + 5 = 14 ink pixels around a hole of 3 x 2 = 6 paper pixels, which the
  // trace from (1,1) marks instead.
  const std::vector<std::string> ring = {"#####", "#...#", "#...#", "#####"};
  const std::vector<std::string> diagonal = {"#..", ".#.", "..#"};
  const std::vector<trace_case> cases = {
      {"solid block, turn 0", block, 0, 0, 0, 15, 0, 4, 0, 2},
      {"solid block, turn 1", block, 0, 0, 1, 15, 0, 4, 0, 2},
      {"solid block from its middle", block, 2, 1, 0, 15, 0, 4, 0, 2},
      {"ring from a corner", ring, 0, 0, 0, 14, 0, 4, 0, 3},
      // The run from (0,1) ends at the hole: pass 0 goes round the hole's rim.
      {"ring from the left side", ring, 0, 1, 0, 14, 0, 4, 0, 3},
      {"ring from the right side", ring, 4, 2, 0, 14, 0, 4, 0, 3},
      {"ring from the bottom", ring, 2, 3, 0, 14, 0, 4, 0, 3},
      {"ring from a corner, turn 1", ring, 0, 0, 1, 14, 0, 4, 0, 3},
      {"ring from the left side, turn 1", ring, 0, 1, 1, 14, 0, 4, 0, 3},
      {"paper inside the ring", ring, 1, 1, 0, 6, 1, 3, 1, 2},
      {"diagonal, 4-connected", diagonal, 0, 0, 0, 1, 0, 0, 0, 0},
      {"diagonal, 8-connected", diagonal, 0, 0, 1, 3, 0, 2, 0, 2},
      {"single pixel", {"...", ".#.", "..."}, 1, 1, 0, 1, 1, 1, 1, 1},
      {"single pixel, turn 1", {"...", ".#.", "..."}, 1, 1, 1, 1, 1, 1, 1, 1},
  };
  for (const trace_case& c : cases) {
    drawing d(c.image);
    int x0 = c.x, x1 = c.x, y0 = c.y, y1 = c.y;
    EXPECT_EQ(frame_nn(&d, c.x, c.y, &x0, &x1, &y0, &y1, CS, 7, c.turn), c.count) << c.what;
    EXPECT_EQ(x0, c.x0) << c.what;
    EXPECT_EQ(x1, c.x1) << c.what;
    EXPECT_EQ(y0, c.y0) << c.what;
    EXPECT_EQ(y1, c.y1) << c.what;
  }
}

TEST_F(MeasuresTest, FrameNnLeavesRunsCutOffFromTheOutline) {
  drawing d({"#######", "#.#.#.#", "#######"});
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  // The bitmap has 18 ink pixels, but (2,1) and (4,1) stand between two holes and are not reached
  // by the runs from the outline. The count is therefore 16, and it must not be taken for the full
  // area of a region.
  EXPECT_EQ(frame_nn(&d, 0, 0, &x0, &x1, &y0, &y1, CS, 7, 0), 16);
  const std::vector<std::string> expected = {"mmmmmmm", "m.....m", "mmmmmmm"};
  EXPECT_EQ(d.marks(), expected);
  EXPECT_EQ(x1, 6);
  EXPECT_EQ(y1, 2);
}

TEST_F(MeasuresTest, FrameNnOrsTheMarkAndCountsOnlyNewlyMarkedPixels) {
  drawing d({"###", "###"});
  put(&d, 2, 1, 0xFF, 4);  // marked before the trace
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  EXPECT_EQ(frame_nn(&d, 0, 0, &x0, &x1, &y0, &y1, CS, 1, 0), 5);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // Old mark 4 and new mark 1 combine to 5 at (2,1); the grey value read by pixel stays 0
      // despite the bits.
      EXPECT_EQ(marked(&d, x, y), x == 2 && y == 1 ? 5 : 1) << x << "," << y;
      EXPECT_EQ(pixel(&d, x, y), 0) << x << "," << y;
    }
  }
}

TEST_F(MeasuresTest, FrameNnAndMarkNnRefuseOutsideAndMarkedStarts) {
  drawing d({"##", "##"});
  // 5 lies outside this 2 x 2 bitmap, so a write to the checked bounds by a refused call shows up.
  int x0 = 5, x1 = 5, y0 = 5, y1 = 5;
  EXPECT_EQ(frame_nn(&d, 2, 0, &x0, &x1, &y0, &y1, CS, 7, 0), 0);
  EXPECT_EQ(frame_nn(&d, 0, -1, &x0, &x1, &y0, &y1, CS, 7, 0), 0);
  EXPECT_EQ(mark_nn(&d, -1, 0, CS, 7), 0);
  put(&d, 0, 0, 0xFF, 2);
  EXPECT_EQ(frame_nn(&d, 0, 0, &x0, &x1, &y0, &y1, CS, 7, 0), 0);
  EXPECT_EQ(mark_nn(&d, 0, 0, CS, 7), 0);
  EXPECT_EQ(x0, 5);
  EXPECT_EQ(y1, 5);
  const std::vector<std::string> only_the_first = {"m.", ".."};
  EXPECT_EQ(d.marks(), only_the_first);
}

TEST_F(MeasuresTest, MarkNnTakesItsConnectivityFromThePixelFilter) {
  struct filter_case {
    int pixel_filter, count;
    std::vector<std::string> marks;
  };
  const std::vector<filter_case> cases = {
      {0, 1, {"m..", "...", "..."}},
      {1, 3, {"m..", ".m.", "..m"}},
  };
  for (const filter_case& c : cases) {
    // mark_nn has no turn argument and takes this setting instead: 0 joins over the four sides, 1
    // adds the corners, which extends the trace along the diagonal from 1 pixel to 3.
    pixel_filter_state() = c.pixel_filter;
    drawing d({"#..", ".#.", "..#"});
    EXPECT_EQ(mark_nn(&d, 0, 0, CS, 7), c.count) << "filter " << c.pixel_filter;
    EXPECT_EQ(d.marks(), c.marks) << "filter " << c.pixel_filter;
  }
}

TEST_F(MeasuresTest, ClrBitsClearsMarkersOfTheClippedRectangle) {
  drawing d({"...", "...", "..."});
  for (unsigned char& b : d.bytes) b = 0xFF;  // paper, all three marker bits set
  clr_bits(&d, 1, 10, -3, 1);
  // Columns 1..10 and rows -3..1 clip to columns 1..2 and rows 0..1, so four bytes lose their low
  // three bits, 0xFF to 0xF8, and keep their grey.
  const std::vector<unsigned char> expected = {0xFF, 0xF8, 0xF8, 0xFF, 0xF8, 0xF8, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(d.bytes, expected);
}

// ---------------------------------------------------------------------------
// Holes and objects

struct count_case {
  const char* what;
  std::vector<std::string> image;
  int pixel_filter;
  int expected;
};

const std::vector<std::string> letter_o = {".###.", "#...#", "#...#", ".###."};

TEST_F(MeasuresTest, NumHoleCountsEnclosedPaper) {
  // A hole is paper that cannot reach the rectangle's edge, and it must be large enough for the
  // image: one pixel counts in 9 and in 21 pixels but not in 45.
  const std::vector<count_case> cases = {
      {"o", letter_o, 0, 1},
      // Under the fax filter the paper inside reaches the corners diagonally.
      {"o, 8-connected paper", letter_o, 1, 0},
      {"8", {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}, 0, 2},
      {"C", {".###.", "#....", "#....", ".###."}, 0, 0},
      {"one-pixel hole in 9 pixels", {"###", "#.#", "###"}, 0, 1},
      {"one-pixel hole in 45 pixels", {"#########", "#########", "####.####", "#########", "#########"}, 0, 0},
      {"three one-pixel holes in 21 pixels", {"#######", "#.#.#.#", "#######"}, 0, 3},
      {"solid block", {"###", "###", "###"}, 0, 0},
      {"two columns wide", {"##", "..", "##"}, 0, 0},
      {"two rows high", {"#.#", "#.#"}, 0, 0},
  };
  for (const count_case& c : cases) {
    pixel_filter_state() = c.pixel_filter;
    drawing d(c.image);
    // Includes the marker bits, so marks left in the caller's pixmap are caught, not just changed
    // greys.
    const std::vector<unsigned char> before = d.bytes;
    EXPECT_EQ(num_hole(0, d.map.x - 1, 0, d.map.y - 1, &d, CS), c.expected) << c.what;
    EXPECT_EQ(d.bytes, before) << c.what << ": the caller's pixmap changed";
  }
}

TEST_F(MeasuresTest, NumHoleLooksOnlyAtTheRectangle) {
  // Two o's side by side (columns 0..4 and 5..9); column 10 is paper.
  drawing d({".###..###..", "#...##...#.", "#...##...#.", ".###..###.."});
  struct rectangle_case {
    const char* what;
    int x0, x1, y0, y1, expected;
  };
  // Ink outside the rectangle does not close a hole: with x1 = 7 the inside of the right o,
  // columns 6..8, runs into the edge and only the left one counts.
  const std::vector<rectangle_case> cases = {
      {"both o's", 0, 10, 0, 3, 2},
      {"the left o", 0, 4, 0, 3, 1},
      {"the right o cut open at column 7", 0, 7, 0, 3, 1},
      {"both cut open", 1, 7, 0, 3, 0},
      {"the bottom row cut off", 0, 10, 0, 2, 0},
  };
  for (const rectangle_case& c : cases) EXPECT_EQ(num_hole(c.x0, c.x1, c.y0, c.y1, &d, CS), c.expected) << c.what;
}

TEST_F(MeasuresTest, NumObjCountsSeparateInk) {
  const std::vector<count_case> cases = {
      {"i", {".#.", "...", ".#.", ".#.", ".#."}, 0, 2},
      {"single pixel", {"#"}, 0, 1},
      {"blank", {"...", "..."}, 0, 0},
      // The o's corners are paper: its four sides touch only diagonally.
      {"o, 4-connected", letter_o, 0, 4},
      {"o, 8-connected", letter_o, 1, 1},
      {"diagonal, 4-connected", {"#..", ".#.", "..#"}, 0, 3},
      {"diagonal, 8-connected", {"#..", ".#.", "..#"}, 1, 1},
  };
  for (const count_case& c : cases) {
    pixel_filter_state() = c.pixel_filter;
    drawing d(c.image);
    const std::vector<unsigned char> before = d.bytes;
    EXPECT_EQ(num_obj(0, d.map.x - 1, 0, d.map.y - 1, &d, CS), c.expected) << c.what;
    EXPECT_EQ(d.bytes, before) << c.what << ": the caller's pixmap changed";
  }
  drawing d({"#"});
  // Reversed bounds are an empty area and give 0, not the -1 of a refused one.
  EXPECT_EQ(num_obj(1, 0, 0, 0, &d, CS), 0);
  EXPECT_EQ(num_obj(0, 0, 1, 0, &d, CS), 0);
}

TEST_F(MeasuresTest, NumObjRefusesAreasAbove20000Pixels) {
  drawing d({"#.", ".."});
  // 20000 x 1 fits: the single ink pixel, the rest reads as paper.
  EXPECT_EQ(num_obj(0, 19999, 0, 0, &d, CS), 1);
  struct refused_case {
    int x1, y1;
    const char* report;
  };
  // The report shows width and height, x1 + 1 and y1 + 1. Areas of 20001 and 20200 pixels lie just
  // above the limit; the last case needs a product wider than 32 bits, or it would look like 0 and
  // pass.
  const std::vector<refused_case> cases = {
      {20000, 0, " error-copybox x=    0     0  d=20001     1\n"},
      {199, 100, " error-copybox x=    0     0  d=  200   101\n"},
      // 65536 * 65536 wraps to 0 in 32 bits.
      {65535, 65535, " error-copybox x=    0     0  d=65536 65536\n"},
  };
  for (const refused_case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(num_obj(0, c.x1, 0, c.y1, &d, CS), -1) << c.x1 << " " << c.y1;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
  }
}

}  // namespace
