// Barcode reader: the three decoders on element widths laid out from the
// standard symbol patterns, the grouping of bars into one barcode box, and
// the real program reading barcodes drawn into a page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/box.h"
#include "core/codes.h"
#include "patterns/barcode.h"
#include "tests/pipeline_page.h"
#include "tests/run_support.h"

namespace {

// Element widths from module digits ("211214" ...), each module scale
// pixels wide, bars spread pixels wider and spaces as much narrower (ink
// spread); the closing 0 after the last bar is added.
std::vector<int> widths_of(const std::vector<std::string>& symbols, int scale, int spread = 0) {
  std::vector<int> w;
  for (const std::string& s : symbols)
    for (char c : s) w.push_back((c - '0') * scale + (w.size() % 2 == 0 ? spread : -spread));
  w.push_back(0);
  return w;
}

int bars_of(const std::vector<int>& widths) { return static_cast<int>(widths.size() / 2); }

using decoder = int (*)(const int*, int);

struct decoder_case {
  const char* name;
  decoder decode;
  std::vector<std::string> symbols;
  int scale;
  const char* expected;
  int spread = 0;
};

// Code 128 values used: start B 104 "211214", start C 105 "211232",
// 12 "112232", 33 'A' "111323", 34 'B' "131123", 82 "121241",
// 102 "411131", stop "2331112".
// EAN-13 5901234123457: guards "111", "11111", "111"; left half 9 0 1 2 3 4
// in the parity L G G L L G, right half 1 2 3 4 5 7.
// Code 39 (narrow 2, wide 5 pixels, element order bar space ... bar):
// '*' n w n n w n w n n, 'A' w n n n n w n n w, '1' w n n w n n n n w.
const std::vector<std::string> ean13 = {"111",  "3112", "1123", "1222", "2122", "1411", "2311", "11111",
                                        "2221", "2122", "1411", "1132", "1231", "1312", "111"};

std::vector<std::string> ean13_with_last_digit(const std::string& digit) {
  std::vector<std::string> s = ean13;
  s[13] = digit;
  return s;
}

// Code 39 characters as pixel widths (one digit per element: 2 narrow, 5 wide), gaps "2".
const std::string star39 = "252252522", a39 = "522225225", one39 = "522522225";

TEST(BarcodeDecoders, ReadHandWorkedSymbols) {
  const decoder_case cases[] = {
      // checksum 104 + 33*1 + 34*2 = 205 = 102 mod 103
      {"code128 set B", decode_code128, {"211214", "111323", "131123", "411131", "2331112"}, 2,
       " code128 base=2.00 chars= 2  startB AB crc:102=102 stop=106"},
      // set C writes values as numbers; 105 + 12 + 68 = 185 = 82 mod 103
      {"code128 set C", decode_code128, {"211232", "112232", "131123", "121241", "2331112"}, 1,
       " code128 base=1.00 chars= 2  startC ,12,34 crc:82=82 stop=106"},
      // bars half a module wider, spaces half a module narrower: bars round
      // from a quarter, spaces from three quarters, so all read true;
      // total 57 * 4 + 2 (the last bar)
      {"code128 ink spread", decode_code128, {"211214", "111323", "131123", "411131", "2331112"}, 4,
       " code128 base=4.04 chars= 2  startB AB crc:102=102 stop=106", 2},
      // valid module sums but no such symbol: no near match within one
      // module, and nothing added to the checksum (104 + 68 = 69 mod 103)
      {"code128 unknown symbol", decode_code128, {"211214", "111125", "131123", "411131", "2331112"}, 2,
       " code128 base=2.00 chars= 2  startB  111125=107? B crc:69=102 stop=106"},
      // a symbol one module too long reads 2 1 2 2 2 3, near value 0
      {"code128 distorted symbol", decode_code128, {"211214", "212223", "131123", "411131", "2331112"}, 1,
       " code128 base=1.02 chars= 2  startB  212223=00? B crc:69=102 stop=106"},
      // first bar not wider than the next elements: not Code 128
      {"code128 refused", decode_code128, {"111323", "111323", "131123", "411131", "2331112"}, 2, ""},
      {"ean13", decode_UPC, ean13, 1, " UPC     base=1.00 chars=12 901234123457"},
      {"ean13 wide modules", decode_UPC, ean13, 3, " UPC     base=3.00 chars=12 901234123457"},
      // last digit 1 3 1 3: sum 8, nearest entry 1 3 1 2 (digit 7); module 192/190
      {"ean13 bad digit", decode_UPC, ean13_with_last_digit("1313"), 1,
       " UPC     base=1.01 chars=12 90123412345 1313=7? "},
      // one module short of the smallest total for 30 bars
      {"ean13 too narrow", decode_UPC, ean13_with_last_digit("1311"), 1, ""},
      {"ean13 bad start guard", decode_UPC,
       {"311", "3112", "1123", "1222", "2122", "1411", "2311", "11111", "2221", "2122", "1411", "1132", "1231",
        "1312", "111"},
       1, ""},
      {"code39", decode_39, {star39, "2", a39, "2", one39, "2", star39}, 1, " code39  base=2.00 chars= 4 *A1*"},
      // four wide elements in the second character
      {"code39 four wide", decode_39, {star39, "2", "552225225", "2", one39, "2", star39}, 1,
       " code39  base=2.00 chars= 4 * -...--.-.=? 1*"},
      // three wide bars: no such character
      {"code39 unknown", decode_39, {star39, "2", "525252222", "2", one39, "2", star39}, 1,
       " code39  base=2.00 chars= 4 * ---......=? 1*"},
      // 19 bars is no whole number of characters
      {"code39 refused", decode_39, {star39, "2", a39, "2", one39, "2", "25225252"}, 1, ""},
  };
  for (const decoder_case& c : cases) {
    const std::vector<int> w = widths_of(c.symbols, c.scale, c.spread);
    testing::internal::CaptureStderr();
    const int result = c.decode(w.data(), bars_of(w));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected) << c.name;
    EXPECT_EQ(result, 0) << c.name;
  }
}

using pipeline_test::page_job;

struct group_case {
  int bars, bar_width, height, verbose;
  int broken_bar;  // this bar has no ink on row 29, the middle of 40 rows; -1 none
  bool barcode;
  const char* expected_err;
};

// Bars at x = 10, 15, 20 ... (gap 3 at width 2), rows 10 .. 10 + height - 1.
TEST(DetectBarcode, SixTallThinBarsBecomeOnePictureBox) {
  const group_case cases[] = {
      {5, 2, 40, 0, -1, false, ""},
      {6, 2, 40, 0, -1, true, " bars=  6 w=  27"},
      {6, 2, 40, 1, -1, true, "# barcode at 10 10 size 27 40 bars=  6 w=  27\n"},
      // the middle row crosses five of the six bars
      {6, 2, 40, 1, 5, true,
       "# barcode trouble: number of bars was   6\n# barcode at 10 10 size 27 40 bars=  5 w=  27\n"},
      // 20 rows are too few for a bar, 21 are enough
      {6, 1, 20, 0, -1, false, ""},
      {6, 1, 21, 0, -1, true, " bars=  6 w=  26"},
  };
  for (const group_case& c : cases) {
    page_job page(80, 80);
    page.job.verbose = c.verbose;
    for (int i = 0; i < c.bars; ++i) {
      const int x0 = 10 + 5 * i, x1 = x0 + c.bar_width - 1, y1 = 10 + c.height - 1;
      page.fill(x0, 10, x1, y1);
      if (i == c.broken_bar) page.fill(x0, 29, x1, 29, pipeline_test::WHITE);
      page.add_box(x0, 10, x1, y1);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(detect_barcode(&page.job), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected_err) << c.bars << " bars of " << c.height;
    if (!c.barcode) {
      ASSERT_EQ(page.job.boxes.count, c.bars);
      page.each_box([](box& b) {
        EXPECT_EQ(b.c, NOT_RECOGNIZED);
        EXPECT_EQ(b.object, nullptr);
      });
      continue;
    }
    ASSERT_EQ(page.job.boxes.count, 1);
    const box& b = page.box_at(0);
    EXPECT_EQ(b.c, PICTURE);
    EXPECT_EQ(b.x0, 10);
    EXPECT_EQ(b.x1, 10 + 5 * (c.bars - 1) + c.bar_width - 1);
    EXPECT_EQ(b.y0, 10);
    EXPECT_EQ(b.y1, 10 + c.height - 1);
    ASSERT_NE(b.object, nullptr);
    EXPECT_STREQ(b.object, "<!-- barcode? -->");
  }
}

TEST(DetectBarcode, OnlyUnnamedAndPictureBoxesAreBars) {
  page_job page(80, 80);
  box* bars[6];
  for (int i = 0; i < 6; ++i) {
    const int x0 = 10 + 5 * i;
    page.fill(x0, 10, x0 + 1, 49);
    bars[i] = page.add_box(x0, 10, x0 + 1, 49);
  }
  // A picture bar that already carries a text: the barcode text replaces it.
  bars[0]->c = PICTURE;
  bars[0]->object = strdup("old");
  // A named character is no bar: five bars remain, which are no barcode.
  bars[5]->c = 'l';
  testing::internal::CaptureStderr();
  detect_barcode(&page.job);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(page.job.boxes.count, 6);
  bars[5]->c = NOT_RECOGNIZED;
  testing::internal::CaptureStderr();
  detect_barcode(&page.job);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(page.job.boxes.count, 1);
  EXPECT_STREQ(page.box_at(0).object, "<!-- barcode? -->");
}

// A barcode box whose middle row holds no ink has no bars to measure.
TEST(DecodeBarcode, BlankMiddleRowReadsNoBars) {
  page_job page(40, 40);
  page.fill(5, 5, 9, 14);
  page.fill(5, 26, 9, 35);
  box* b = page.add_box(5, 5, 9, 35, PICTURE);
  testing::internal::CaptureStderr();
  EXPECT_EQ(decode_barcode(b), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), " bars=  0 w=   5");
}

// A raw PBM page with the elements drawn as bars rows top .. top+height-1,
// starting at column margin; the same margin on the right.
std::string barcode_page(const std::vector<int>& widths, int margin, int top, int height, int page_height) {
  int total = 0;
  for (int w : widths) total += w;
  const int page_width = 2 * margin + total;
  std::vector<bool> ink_row(static_cast<std::size_t>(page_width), false);
  int x = margin;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    for (int k = 0; k < widths[i]; ++k) ink_row[static_cast<std::size_t>(x + k)] = i % 2 == 0;
    x += widths[i];
  }
  const int row_bytes = (page_width + 7) / 8;
  std::string pbm = "P4\n" + std::to_string(page_width) + " " + std::to_string(page_height) + "\n";
  for (int y = 0; y < page_height; ++y) {
    std::string row(static_cast<std::size_t>(row_bytes), '\0');
    const bool bar_row = y >= top && y < top + height;
    for (int px = 0; bar_row && px < page_width; ++px)
      if (ink_row[static_cast<std::size_t>(px)]) row[static_cast<std::size_t>(px / 8)] |= static_cast<char>(0x80 >> (px % 8));
    pbm += row;
  }
  return pbm;
}

struct page_case {
  const char* name;
  std::vector<std::string> symbols;
  int scale;
  const char* reading;
};

TEST(BarcodeEndToEnd, ProgramReadsDrawnBarcodes) {
  const page_case cases[] = {
      {"code39", {star39, "2", a39, "2", one39, "2", star39}, 1,
       " bars= 20 w= 114 code39  base=2.00 chars= 4 *A1*"},
      {"code128", {"211214", "111323", "131123", "411131", "2331112"}, 2,
       " bars= 16 w= 114 code128 base=2.00 chars= 2  startB AB crc:102=102 stop=106"},
      // 30 bars are read both as EAN/UPC and as Code 39; in 2-pixel modules
      // the Code 39 limit falls to 2, so elements of 2 modules and more are
      // wide, and only the third group of nine reads as a character (5).
      {"ean13", ean13, 2,
       " bars= 30 w= 190 UPC     base=2.00 chars=12 901234123457 code39  base=2.00 chars= 6  ...-..-..=? "
       " ---.-.---=? 5 .----.-..=?  ...-.-..-=?  -.....--.=? "},
  };
  for (const page_case& c : cases) {
    test_support::temp_dir dir;
    std::vector<int> w = widths_of(c.symbols, c.scale);
    w.pop_back();  // no closing element on the page
    const std::string path = dir.file("barcode.pbm");
    test_support::write_file(path, barcode_page(w, 40, 30, 100, 160));
    const test_support::run_result r = test_support::run_program({TARVIK_BINARY, path});
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_NE(r.err.find(c.reading), std::string::npos) << c.name << ": " << r.err;
    EXPECT_NE(r.out.find("<!-- barcode? -->"), std::string::npos) << c.name << ": " << r.out;
  }
}

}  // namespace
