/*
 * Checks how a grey threshold is chosen for a page and how the page is then spread into dark ink
 * and light paper around it. Tables of small hand-made windows go through otsu and thresholding,
 * and the return value, stderr text or pixels are compared. The later tests chain the steps: otsu
 * picks a value, thresholding may replace it and rewrites the page in place, and a blank sheet
 * must end without ink, boxes or text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/otsu.h"
#include "pipeline/pgm2asc.h"
#include "pipeline_page.h"
#include "tests/run_support.h"

namespace {

using bytes = std::vector<unsigned char>;

// The callee takes rows before columns, but the window as x, y, width, height. Keeping that order
// in one place lets the cases give width first.
int otsu_of(const bytes& image, int width, int height, int verbose = 0) {
  return otsu(image.data(), height, width, 0, 0, width, height, verbose);
}

bytes repeated(std::size_t n, unsigned char v) { return bytes(n, v); }

}  // namespace

TEST(Otsu, PicksTheLastGreyOfTheDarkClass) {
  struct otsu_case {
    const char* name;
    bytes image;  // one row
    int expected;
  };
  // The best split has the largest variance between classes. For 0 100 255, splitting after 0
  // gives 2/9 * 177.5^2, about 7001, and after 100 gives 2/9 * 205^2, about 9339, so 100 wins;
  // with 155 in the middle the figures swap. A single grey cannot be split, and 1 is expected
  // whatever that grey is.
  const otsu_case cases[] = {
      {"two greys 40 and 200", {40, 200, 200, 40, 200, 200}, 40},
      {"two greys 0 and 255", {0, 255}, 0},
      {"two greys 254 and 255", {255, 254, 255}, 254},
      {"two greys 0 and 1", {1, 1, 0}, 0},
      {"two greys, unequal counts", {100, 101, 101, 101, 101, 101, 101, 101}, 100},
      {"0 100 255: split above 100", {0, 100, 255}, 100},
      {"0 155 255: split above 0", {0, 155, 255}, 0},
      {"one grey 255", {255, 255, 255, 255}, 1},
      {"one grey 0", {0, 0}, 1},
      {"one grey 128", {128}, 1},
  };
  for (const otsu_case& c : cases)
    EXPECT_EQ(otsu_of(c.image, static_cast<int>(c.image.size()), 1), c.expected) << c.name;
}

TEST(Otsu, ReadsOnlyTheWindow) {
  // 5x3 of grey 7 with the window (1,1) 3x1 holding 0 100 255.
  bytes image = repeated(15, 7);
  // Index 6 is column 1 of row 1: 1 + 1 * 5.
  image[6] = 0, image[7] = 100, image[8] = 255;
  EXPECT_EQ(otsu(image.data(), 3, 5, 1, 1, 3, 1, 0), 100);
}

TEST(Otsu, SamplesEveryNthRow) {
  // One column: even rows 200, odd rows 40. Both greys are seen only when
  // the sampled rows include odd ones.
  struct rows_case {
    int height;
    int expected;
  };
  // A result of 1 is the single-grey answer, so at 512, 1000 and 1023 only the even rows of 200
  // are sampled. At 511 and 1024 the dark class 40 is found, so odd rows are read too.
  const rows_case cases[] = {{511, 40}, {512, 1}, {1000, 1}, {1023, 1}, {1024, 40}};
  for (const rows_case& c : cases) {
    bytes image(static_cast<std::size_t>(c.height));
    for (int y = 0; y < c.height; y++) image[y] = y % 2 ? 40 : 200;
    EXPECT_EQ(otsu_of(image, 1, c.height), c.expected) << c.height;
  }
}

TEST(Otsu, Messages) {
  struct message_case {
    const char* name;
    bytes image;
    int width, height, verbose;
    int expected;
    const char* message;
  };
  // The verbose value 1 turns on the result line; 2, 4 and 32 do not. NOT NORMAL is printed even
  // at verbose 0, together with the fallback 160. In the negative case the area is a positive 16,
  // so checking the product alone would not catch it.
  const message_case cases[] = {
      {"result line asked", {0, 100, 255}, 3, 1, 1, 100, "# OTSU: thresholdValue = 100 gmin=0 gmax=255\n"},
      {"other bits only", {0, 100, 255}, 3, 1, 2 | 4 | 32, 100, ""},
      {"flat page", {90, 90}, 2, 1, 1, 1, "# OTSU: thresholdValue = 1 gmin=90 gmax=90\n"},
      {"empty window", {0}, 0, 1, 0, 160, "NOT NORMAL thresholdValue = 160\n"},
      {"no rows", {0}, 1, 0, 1, 160, "NOT NORMAL thresholdValue = 160\n"},
      {"negative size", {0}, -4, -4, 0, 160, "NOT NORMAL thresholdValue = 160\n"},
  };
  for (const message_case& c : cases) {
    // Only one stderr capture can be open at a time, so the text must be fetched before the next
    // round. EXPECT, unlike ASSERT, does not leave the test in between.
    testing::internal::CaptureStderr();
    EXPECT_EQ(otsu(c.image.data(), c.height, c.width, 0, 0, c.width, c.height, c.verbose), c.expected) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.name;
  }
}

namespace {

// A 6x3 window at (1,1) of an 8x5 buffer of grey 77; its interior (row 1,
// columns 1..4) spans 30..220, the edge ring holds greys inside and outside
// that range.
const bytes stretch_window = {
    10,  240, 100, 210, 30,  220,  //
    240, 30,  200, 201, 220, 100,  //
    220, 220, 220, 220, 220, 220,  //
};

bytes in_buffer(const bytes& window, int w, int h) {
  // One extra pixel on each side makes the row stride w + 2. Even a 0x0 window gets four bytes, so
  // data() points at real storage.
  bytes buffer = repeated(static_cast<std::size_t>((w + 2) * (h + 2)), 77);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) buffer[(x + 1) + (y + 1) * (w + 2)] = window[x + y * w];
  return buffer;
}

// Reverses in_buffer with the same shift and stride, so the two must change together.
bytes window_of(const bytes& buffer, int w, int h) {
  bytes window;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) window.push_back(buffer[(x + 1) + (y + 1) * (w + 2)]);
  return window;
}

// Everything outside the window must still be 77.
void expect_frame_untouched(const bytes& buffer, int w, int h) {
  for (int y = 0; y < h + 2; y++)
    for (int x = 0; x < w + 2; x++) {
      // With w or h zero no pixel qualifies, and the whole buffer is checked as frame.
      const bool in_window = x >= 1 && x <= w && y >= 1 && y <= h;
      if (!in_window) {
        EXPECT_EQ(buffer[x + y * (w + 2)], 77) << x << "," << y;
      }
    }
}

}  // namespace

TEST(Thresholding, StretchesInkAndPaperIntoTheirBands) {
  struct stretch_case {
    int threshold;
    int used;
    const char* message;
    bytes expected;
  };
  // Each divisor is the class span plus one: for threshold 200, 200-30+1 = 171 and 220-200+1 = 21.
  // In integer division grey 100 becomes 70*150/171 = 61 and grey 210 becomes 255-10*80/21 = 217.
  // The plus one keeps ink at 149 or less and paper at 176 or more, and avoids dividing by zero
  // when the threshold equals gmin. Edge greys beyond the interior's range end at 0 or 255.
  const stretch_case cases[] = {
      // ink: (v-30)*150/171; paper: 255-(220-v)*80/21
      {200, 200, "",
       {0, 255, 61, 217, 0, 255,  //
        255, 0, 149, 183, 255, 61,  //
        255, 255, 255, 255, 255, 255}},
      // equal to gmax: reset to (30+220)/2; ink /96, paper /96
      {220, 125, "# thresholdValue out of range 30..220, reset to 125\n",
       {0, 255, 109, 247, 0, 255,  //
        255, 0, 239, 240, 255, 109,  //
        255, 255, 255, 255, 255, 255}},
      // equal to gmin: kept; only grey 30 (and darker) is ink; paper /191
      {30, 30, "",
       {0, 255, 205, 251, 0, 255,  //
        255, 0, 247, 248, 255, 205,  //
        255, 255, 255, 255, 255, 255}},
      // below gmin: reset as well
      {5, 125, "# thresholdValue out of range 30..220, reset to 125\n",
       {0, 255, 109, 247, 0, 255,  //
        255, 0, 239, 240, 255, 109,  //
        255, 255, 255, 255, 255, 255}},
  };
  for (const stretch_case& c : cases) {
    // Each case needs a fresh buffer because thresholding overwrites the pixels.
    bytes buffer = in_buffer(stretch_window, 6, 3);
    testing::internal::CaptureStderr();
    EXPECT_EQ(thresholding(buffer.data(), 5, 8, 1, 1, 6, 3, c.threshold), c.used);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.threshold;
    EXPECT_EQ(window_of(buffer, 6, 3), c.expected) << c.threshold;
    expect_frame_untouched(buffer, 6, 3);
  }
}

TEST(Thresholding, WindowWithoutContrastSplitsIntoPaperAndInk) {
  struct flat_case {
    const char* name;
    int w, h;
    bytes window;
    int threshold;
    int used;
    const char* message;
    bytes expected;
  };
  // Without a range to stretch, the split is at middle grey whatever threshold is returned: 127
  // becomes 0 and 128 becomes 255. A window under three pixels wide or high has no interior, so
  // the range reads 255..0 and its integer middle is 127.
  const flat_case cases[] = {
      {"white page stays white", 3, 3, repeated(9, 255), 1, 255,
       "# thresholdValue out of range 255..255, reset to 255\n", repeated(9, 255)},
      {"dark page turns ink", 3, 3, repeated(9, 20), 1, 20,
       "# thresholdValue out of range 20..20, reset to 20\n", repeated(9, 0)},
      {"flat light interior, dark and mid edge", 3, 3, {50, 200, 130, 200, 200, 200, 127, 200, 128}, 200, 200,
       "# thresholdValue out of range 200..200, reset to 200\n", {0, 255, 255, 255, 255, 255, 0, 255, 255}},
      {"two columns: no interior", 2, 3, {0, 127, 128, 255, 60, 200}, 160, 127,
       "# thresholdValue out of range 255..0, reset to 127\n", {0, 0, 255, 255, 0, 255}},
      {"one row: no interior", 4, 1, {255, 0, 255, 90}, 160, 127,
       "# thresholdValue out of range 255..0, reset to 127\n", {255, 0, 255, 0}},
      {"empty window", 0, 0, {}, 160, 127, "# thresholdValue out of range 255..0, reset to 127\n", {}},
  };
  for (const flat_case& c : cases) {
    bytes buffer = in_buffer(c.window, c.w, c.h);
    testing::internal::CaptureStderr();
    EXPECT_EQ(thresholding(buffer.data(), c.h + 2, c.w + 2, 1, 1, c.w, c.h, c.threshold), c.used) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.name;
    EXPECT_EQ(window_of(buffer, c.w, c.h), c.expected) << c.name;
    expect_frame_untouched(buffer, c.w, c.h);
  }
}

TEST(Thresholding, BlankPageThroughOtsuStaysPaper) {
  // What the pipeline does with a page when no threshold is given.
  bytes page = repeated(20 * 10, 250);
  testing::internal::CaptureStderr();
  // The flat page gives 1, which lies below its grey 250, so thresholding resets it and prints a
  // message that the capture swallows.
  const int t = otsu(page.data(), 10, 20, 0, 0, 20, 10, 0);
  thresholding(page.data(), 10, 20, 0, 0, 20, 10, t);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(t, 1);
  EXPECT_EQ(page, repeated(20 * 10, 255));
}

TEST(Thresholding, NoiseWithoutClearContrastBecomesOneGrey) {
  // 4x3 windows: the interior is the two pixels of the middle row. Ink is
  // the class at or below the threshold, paper the class above; paper must
  // be lighter by 24 on average, else the window is noise and one grey.
  struct noise_case {
    const char* name;
    bytes window;
    int threshold;
    int used;
    const char* message;
    bytes expected;
  };
  const bytes white = repeated(12, 255);
  // The averages come from the interior alone. In the dark edge case they are 240 and 250;
  // counting the edge zeros would pull ink down to (0+0+240)/3 = 80 and the window would be
  // stretched. Noise turns the edge into the same single grey.
  const noise_case cases[] = {
      {"classes 232 and 255 differ by 23: paper", {255, 255, 255, 255, 255, 232, 255, 255, 255, 255, 255, 255}, 232, 232,
       "", white},
      // ink 231 -> 0; paper 255 -> 255, the edge's 240 -> 255-15*80/25 = 207
      {"classes 231 and 255 differ by 24: stretched", {240, 255, 255, 255, 255, 231, 255, 255, 255, 255, 255, 255},
       231, 231, "", {207, 255, 255, 255, 255, 0, 255, 255, 255, 255, 255, 255}},
      {"noise 248..255 reset to 251: paper", {255, 255, 255, 255, 255, 248, 255, 255, 255, 255, 255, 255}, 160, 251,
       "# thresholdValue out of range 248..255, reset to 251\n", white},
      {"a dark edge pixel of a noisy sheet: paper too", {0, 255, 255, 0, 255, 240, 250, 255, 255, 255, 255, 255}, 240,
       240, "", white},
      {"dark noise 0 and 10: ink", {0, 255, 255, 0, 255, 0, 10, 255, 255, 255, 255, 255}, 0, 0, "",
       repeated(12, 0)},
  };
  for (const noise_case& c : cases) {
    bytes buffer = in_buffer(c.window, 4, 3);
    testing::internal::CaptureStderr();
    EXPECT_EQ(thresholding(buffer.data(), 5, 6, 1, 1, 4, 3, c.threshold), c.used) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.name;
    EXPECT_EQ(window_of(buffer, 4, 3), c.expected) << c.name;
    expect_frame_untouched(buffer, 4, 3);
  }
}

namespace {

// A white sheet with scanner noise: greys 248..255 from a fixed sequence.
bytes faint_blank_sheet(int width, int height) {
  bytes page(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // The fixed start value gives the same sheet in every run.
  unsigned state = 12345;
  for (unsigned char& v : page) {
    state = state * 1103515245u + 12345u;
    // The low bits of such a generator repeat quickly, so higher bits are used. The remainder 0..7
    // keeps the grey within 248..255.
    v = static_cast<unsigned char>(248 + (state >> 16) % 8);
  }
  return page;
}

}  // namespace

TEST(Thresholding, FaintBlankSheetHasNoShapes) {
  const int w = 120, h = 90;
  // Kept unchanged because thresholding rewrites its copy, while the pipeline and the program need
  // the noisy original.
  const bytes sheet = faint_blank_sheet(w, h);

  // The threshold and the normalisation leave no ink at all.
  bytes page = sheet;
  testing::internal::CaptureStderr();
  const int t = otsu(page.data(), h, w, 0, 0, w, h, 0);
  thresholding(page.data(), h, w, 0, 0, w, h, t);
  // A reset would print a line, so empty stderr means otsu chose a value inside the interior's
  // range. The greys differ by at most 7, under the required 24, so everything becomes paper.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(page, repeated(page.size(), 255));

  // The pipeline finds no box.
  pipeline_test::page_job job(w, h);
  // The job must have the sheet's size, since w * h bytes are copied into its page.
  std::copy(sheet.begin(), sheet.end(), job.job.page.p);
  // Used directly, 0 would be below the sheet's greys and cause an out-of-range line, which the
  // expected stderr does not contain.
  job.job.cs = 0;
  testing::internal::CaptureStderr();
  // The call returns 1 for a page without boxes, yet the program below must exit with 0.
  EXPECT_EQ(pgm2asc(&job.job), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "# no boxes found - stopped\n");
  EXPECT_EQ(job.job.numC, 0);

  // The program prints nothing and succeeds.
  test_support::temp_dir dir;
  const std::string path = dir.file("faint.pgm");
  // With a maximum of 255 each P5 pixel is one raw byte, so the sheet can follow the header
  // unchanged.
  test_support::write_file(path, "P5\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" +
                                     std::string(sheet.begin(), sheet.end()));
  const test_support::run_result r = test_support::run_program({TARVIK_BINARY, "-f", "UTF8", path});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "# no boxes found - stopped\n");
}
