// Dust sweeps, pin-hole fill, stroke smoothing and the second dust pass on
// small hand-drawn pages with hand-placed boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/box.h"
#include "core/job.h"
#include "core/list.h"
#include "pipeline/remove.h"
#include "pipeline_page.h"
#include "run_support.h"

namespace {

constexpr int PAPER = 255;
constexpr int INK = 0;

// A white page in a job of its own (pipeline_page.h), whose boxes count into
// the page statistics; rectangles are given as columns, then rows.
struct test_page : pipeline_test::page_job {
  using page_job::page_job;
  void fill(int x0, int x1, int y0, int y1, int value) {
    page_job::fill(x0, y0, x1, y1, static_cast<unsigned char>(value));
  }
  // A box over the rectangle, counted into the page statistics.
  box* add(int x0, int x1, int y0, int y1, charcode c = NOT_RECOGNIZED) {
    box* b = add_box(x0, y0, x1, y1, c);
    job.numC++;
    job.width_sum += x1 - x0 + 1;
    job.height_sum += y1 - y0 + 1;
    return b;
  }
  // The boxes left, by their left columns.
  std::vector<int> lefts() {
    std::vector<int> r;
    each_box([&r](const box& b) { r.push_back(b.x0); });
    return r;
  }
};

using ints = std::vector<int>;

}  // namespace

TEST(Remove, DustSweepsDeleteTheCountedBandsAndStop) {
  // Boxes 6 pixels apart along one row; each box's ink is a run of `ink`
  // pixels in its 8 x 8 cell, or a block for the letters.
  struct case_ {
    const char* what;
    int dust_size;
    ints inks;      // ink pixels per box, boxes at x = 0, 10, 20, ...
    ints kept;      // left columns of the boxes left
    std::string log;
  } cases[] = {
      // step 3: sweep 1 (size 3) counts 1, 2, 2; sweep 2 (size 6) deletes
      // them and counts 5; sweep 3 (size 9) deletes it and counts none.
      {"three sweeps", 32, {1, 2, 2, 5, 40, 48}, {40, 50},
       "# searching dust of size  3 and remove detected dust ...   3 cluster detected\n"
       "# searching dust of size  6 and remove detected dust ...   1 cluster detected\n"
       "# searching dust of size  9 and remove detected dust ...   0 cluster detected\n"
       "#   0 white pixels removed, cs=160\n"},
      // sweep 2 counts 4 and 5, no fewer than sweep 1's one box: it stops
      // and keeps them.
      {"band no smaller", 32, {2, 4, 5, 40}, {10, 20, 30},
       "# searching dust of size  3 and remove detected dust ...   1 cluster detected\n"
       "# searching dust of size  6 and remove detected dust ...   2 cluster detected\n"
       "#   0 white pixels removed, cs=160\n"},
      // dust size 3, step 1: sizes 1, 2, 3; the sweep at size 3 is the last
      // because size 4 exceeds the dust size, so the 3-pixel box stays.
      {"size limit", 3, {1, 1, 2, 3, 40}, {30, 40},
       "# searching dust of size  1 ...   2 cluster detected\n"
       "# searching dust of size  2 ...   1 cluster detected\n"
       "# searching dust of size  3 and remove detected dust ...   1 cluster detected\n"
       "#   0 white pixels removed, cs=160\n"},
      {"dust size 0", 0, {1, 2, 40}, {0, 10, 20}, "#   0 white pixels removed, cs=160\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_page t(10 * static_cast<int>(c.inks.size()), 8);
    t.job.dust_size = c.dust_size;
    t.job.verbose = 1;
    for (std::size_t i = 0; i < c.inks.size(); i++) {
      const int x0 = 10 * static_cast<int>(i);
      for (int k = 0; k < c.inks[i]; k++) t.at(x0 + k % 8, k / 8) = INK;
      t.add(x0, x0 + 7, 0, 7);
    }
    const int numC = t.job.numC;
    testing::internal::CaptureStderr();
    EXPECT_EQ(remove_dust(&t.job), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
    EXPECT_EQ(t.lefts(), c.kept);
    const int deleted = numC - static_cast<int>(c.kept.size());
    EXPECT_EQ(t.job.numC, numC - deleted);
    EXPECT_EQ(t.job.width_sum, 8 * t.job.numC);
    EXPECT_EQ(t.job.height_sum, 8 * t.job.numC);
    for (list_element* e = t.job.boxes.first; e; e = e->next) EXPECT_EQ(static_cast<box*>(e->data)->dots, 0);
    // Deleted boxes are painted out: their whole cell reads 248, markers clear.
    for (std::size_t i = 0; i < c.inks.size(); i++) {
      const int x0 = 10 * static_cast<int>(i);
      const bool kept = std::find(c.kept.begin(), c.kept.end(), x0) != c.kept.end();
      EXPECT_EQ(t.at(x0, 7), kept ? PAPER : 0xF8) << "box at " << x0;
      if (!kept) {
        EXPECT_EQ(t.at(x0, 0), 0xF8) << "box at " << x0;
      }
    }
  }
}

TEST(Remove, AutomaticDustSize) {
  // Ten boxes of mean size 8 x 12: dust size 8*12/100 + 1 = 1, step 1. The
  // one sweep deletes the box without ink and counts the one-pixel box,
  // which stays: no second sweep runs, since size 2 exceeds the dust size.
  test_page t(100, 12);
  t.job.verbose = 1;
  t.add(0, 7, 0, 11);  // no ink
  t.at(12, 3) = INK;
  t.add(10, 17, 0, 11);  // one pixel
  for (int i = 2; i < 10; i++) {
    t.fill(10 * i, 10 * i + 3, 0, 11, INK);
    t.add(10 * i, 10 * i + 7, 0, 11);
  }
  testing::internal::CaptureStderr();
  remove_dust(&t.job);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "# auto dust size = 1 (mX=8,mY=12)\n"
            "# searching dust of size  1 ...   1 cluster detected\n"
            "#   0 white pixels removed, cs=160\n");
  EXPECT_EQ(t.job.dust_size, 1);
  EXPECT_EQ(t.lefts(), (ints{10, 20, 30, 40, 50, 60, 70, 80, 90}));
  EXPECT_EQ(t.job.numC, 9);
  EXPECT_EQ(t.job.width_sum, 72);
  EXPECT_EQ(t.job.height_sum, 108);
  EXPECT_EQ(t.at(12, 3), INK);

  // Without boxes the size stays automatic and nothing is swept.
  test_page empty(10, 10);
  remove_dust(&empty.job);
  EXPECT_EQ(empty.job.dust_size, -1);
}

TEST(Remove, PinHolesInsideLargeBoxesAreFilled) {
  // A solid 20 x 34 box with paper pixels: inside (filled), on its border
  // rows and columns (kept), two side by side (kept: each sees paper).
  test_page t(80, 40);
  t.job.dust_size = 0;
  t.job.verbose = 1;
  t.fill(0, 19, 0, 33, INK);
  struct hole {
    int x, y;
    int after;
  } holes[] = {{5, 5, INK}, {10, 20, INK}, {0, 10, PAPER}, {19, 10, PAPER}, {7, 0, PAPER},
               {7, 33, PAPER}, {14, 14, PAPER}, {15, 14, PAPER}};
  for (const auto& h : holes) t.at(h.x, h.y) = PAPER;
  t.at(3, 20) = 7;  // an ink neighbour carrying marker bits still counts as ink
  t.at(4, 20) = PAPER;
  t.add(0, 19, 0, 33);
  // Boxes one pixel too narrow (x1 - x0 = 16) or too low (y1 - y0 = 30).
  t.fill(30, 46, 0, 33, INK);
  t.at(38, 15) = PAPER;
  t.add(30, 46, 0, 33);
  t.fill(50, 69, 0, 30, INK);
  t.at(60, 15) = PAPER;
  t.add(50, 69, 0, 30);

  testing::internal::CaptureStderr();
  remove_dust(&t.job);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "#   3 white pixels removed, cs=160\n");
  for (const auto& h : holes) EXPECT_EQ(t.at(h.x, h.y), h.after) << h.x << "," << h.y;
  EXPECT_EQ(t.at(4, 20), INK);
  EXPECT_EQ(t.at(38, 15), PAPER);
  EXPECT_EQ(t.at(60, 15), PAPER);
  EXPECT_EQ(t.lefts(), (ints{0, 30, 50}));
}

TEST(Remove, MeanThickness) {
  // A 10-wide box over rows 0..4; inner rows 1..3. Row 3 has no ink in the
  // box, so its ink run is measured from the column right of the box.
  test_page t(20, 8);
  t.fill(2, 4, 1, 1, INK);    // paper 2, ink 3
  t.fill(0, 4, 2, 2, INK);    // ink 5
  t.fill(10, 11, 3, 3, INK);  // right of the box: 2
  box* b = t.add(0, 9, 0, 4);
  EXPECT_EQ(mean_thickness(b), (3 + 5 + 2 + 1) / 3);
  box* two_rows = t.add(0, 9, 1, 2);
  EXPECT_EQ(mean_thickness(two_rows), 0);
  box* one_row = t.add(0, 9, 2, 2);
  EXPECT_EQ(mean_thickness(one_row), 0);
}

TEST(Remove, SmoothingFillsNotchesAndCutsSpursOfThickStrokes) {
  // Block columns 5..14, rows 5..24 (thickness 10) with a notch at (5, 10)
  // and a spur at (4, 18) that widens the box to column 4.
  struct case_ {
    const char* what;
    int x1, y1;  // the block's right column and bottom row
    charcode c;
    bool smoothed;
  } cases[] = {
      {"thick block", 14, 24, NOT_RECOGNIZED, true},
      {"width 6 (with the spur)", 9, 24, NOT_RECOGNIZED, false},
      {"height 15", 14, 19, NOT_RECOGNIZED, false},
      {"picture", 14, 24, PICTURE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_page t(30, 30);
    t.job.verbose = 1;
    t.fill(5, c.x1, 5, c.y1, INK);
    t.at(5, 10) = PAPER;
    t.at(4, 18) = INK;
    t.add(4, c.x1, 5, c.y1, c.c);
    testing::internal::CaptureStderr();
    smooth_borders(&t.job);
    const std::string log = testing::internal::GetCapturedStderr();
    if (c.smoothed) {
      EXPECT_EQ(log, "# smooth big chars 20x39 cs=160 ...   2 changes\n");
      EXPECT_EQ(t.at(5, 10), (248 + 0 + 0 + 0) / 4 & ~7);        // 56: ink
      EXPECT_EQ(t.at(4, 18), (248 + 0 + 248 + 248) / 4 & ~7);    // 184: paper
    } else {
      EXPECT_EQ(log, "# smooth big chars 20x39 cs=160 ...   0 changes\n");
      EXPECT_EQ(t.at(5, 10), PAPER);
      EXPECT_EQ(t.at(4, 18), INK);
    }
  }

  // A stroke 3 pixels thick is left alone, notch and all.
  test_page thin(30, 30);
  thin.fill(5, 7, 5, 24, INK);
  thin.fill(9, 14, 5, 5, INK);  // widens the box without thickening the rows
  thin.at(6, 10) = PAPER;
  thin.at(5, 12) = PAPER;
  thin.add(5, 14, 5, 24);
  smooth_borders(&thin.job);
  EXPECT_EQ(thin.at(5, 12), PAPER);
}

TEST(Remove, SecondDustPass) {
  // Page 400 rows high: top quarter rows 0..99, bottom quarter 301..399.
  // Statistics of ten boxes with mean height 20 and mean width 10: a box is
  // short when 2 h numC < 600, narrow when w numC < 400 (or low, h numC < 800).
  test_page t(400, 400);
  t.job.verbose = 1;
  auto on_line = [](box* b) { b->m4 = 1; };
  t.add(0, 4, 10, 19);                  // short, top, no line: deleted
  on_line(t.add(10, 14, 10, 19));       // on a line: kept
  t.add(20, 24, 10, 19, 'a');           // recognised: kept
  t.add(30, 34, 350, 359);              // bottom: deleted
  t.add(40, 44, 200, 209);              // middle: kept
  t.add(50, 54, 90, 100);               // reaches row 100: kept
  t.add(60, 64, 300, 309);              // starts at row 300: kept
  t.add(70, 74, 10, 79);                // tall: kept
  t.add(100, 130, 150, 180);            // small box with a box inside
  t.add(110, 115, 160, 165);            //   deleted
  t.add(200, 399, 100, 299, PICTURE);   // a picture
  t.add(210, 215, 110, 115, 'b');       //   with a box inside: kept
  t.job.numC = 10;
  t.job.width_sum = 100;
  t.job.height_sum = 200;
  testing::internal::CaptureStderr();
  EXPECT_EQ(remove_rest_of_dust(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "# detect dust2, ...    2 +   1 boxes deleted, numC= 7\n");
  EXPECT_EQ(t.lefts(), (ints{10, 20, 40, 50, 60, 70, 100, 200, 210}));
  EXPECT_EQ(t.job.width_sum, 100);
  EXPECT_EQ(t.job.height_sum, 200);
}

TEST(Remove, SecondDustPassKeepsTheLastBox) {
  struct case_ {
    const char* what;
    bool nested;
  } cases[] = {{"off the lines", false}, {"inside another", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_page t(100, 400);
    if (c.nested) {
      t.add(0, 20, 150, 170);
      t.add(5, 10, 155, 160);
      t.add(6, 9, 156, 159);
    } else {
      t.add(0, 4, 10, 14);
      t.add(10, 14, 10, 14);
      t.add(20, 24, 380, 384);
    }
    t.job.numC = 2;
    remove_rest_of_dust();
    EXPECT_EQ(t.job.numC, 1);
    EXPECT_EQ(t.lefts().size(), 2u);
  }
}

namespace {

// A white 120 x 80 page with six specks far apart: three of one pixel, two
// of two, one of three.
std::string specks_page() {
  const int w = 120, h = 80;
  std::string pixels(w * h, static_cast<char>(255));
  auto ink = [&](int x, int y) { pixels[x + y * w] = 0; };
  for (int x : {10, 40, 70}) ink(x, 10);
  ink(10, 40), ink(11, 40);
  ink(40, 40), ink(40, 41);
  ink(70, 40), ink(71, 40), ink(71, 41);
  return "P5\n120 80\n255\n" + pixels;
}

bool has_text(const std::string& out) { return out.find_first_not_of(" \n") != std::string::npos; }

}  // namespace

TEST(Remove, ProgramPrintsNothingForAPageOfDust) {
  // Dust size 10, step 1: the sweeps count 3, 2, 1 and 0 boxes and delete
  // each band in the next sweep, so no box is left. Without dust removal
  // the six specks are printed.
  test_support::temp_dir dir;
  test_support::write_file(dir.file("specks.pgm"), specks_page());
  const auto cleaned = test_support::run_program({TARVIK_BINARY, "-d", "10", dir.file("specks.pgm")});
  EXPECT_EQ(cleaned.status, 0) << cleaned.err;
  EXPECT_FALSE(has_text(cleaned.out)) << cleaned.out;
  const auto kept = test_support::run_program({TARVIK_BINARY, "-d", "0", dir.file("specks.pgm")});
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_TRUE(has_text(kept.out));
}

