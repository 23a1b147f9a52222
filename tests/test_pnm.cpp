// The anymap reader on tiny files made here, the converters on one real
// page, and the three writers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "core/pnm.h"
#include "tests/run_support.h"

using namespace test_support;
using bytes = std::vector<unsigned char>;

namespace {

const std::string word_page = std::string(TARVIK_TEST_DATA) + "/fixtures/word.pgm";

// Turns a fatal end into a C++ exception while it lives, so that a test can look at the result.
// The earlier handler is put back even when the scope is left by an exception.
struct fatal_guard {
  fatal_handler old = set_fatal_handler(throw_fatal_error);
  ~fatal_guard() { set_fatal_handler(old); }
};

struct read_outcome {
  bool ok = false;
  int status = -1;         // status of the fatal end
  bool untouched = false;  // after a failure: the target got no buffer
  std::string err;         // everything written on standard error
  // Set only after a successful read; on failure the sizes stay 0 and the pixels empty.
  int x = 0, y = 0, bpp = 0;
  bytes pixels;
};

// Runs readpgm in this process and turns each way it can end into a value. A normal return fills
// the sizes and pixels; a fatal end leaves ok false and keeps the status.
read_outcome read_page(const std::string& name, int verbose = 0) {
  fatal_guard guard;
  read_outcome r;
  pixmap p{};
  testing::internal::CaptureStderr();
  try {
    readpgm(name.c_str(), &p, verbose);
    r.ok = true;
  } catch (const fatal_error& e) {
    r.status = e.status;
  }
  // Stands after the catch so that both endings close the capture; gtest allows only one capture
  // of standard error at a time.
  r.err = testing::internal::GetCapturedStderr();
  // p starts out null, so a null pointer here means that readpgm did not hand over a buffer. After
  // a failure there is then nothing to free.
  r.untouched = p.p == nullptr;
  if (!r.ok) return r;
  r.x = p.x;
  r.y = p.y;
  r.bpp = p.bytes_per_pixel;
  // One byte is taken for each pixel. The factors are widened first, so that the product is not
  // computed in int.
  r.pixels.assign(p.p, p.p + std::size_t(p.x) * std::size_t(p.y));
  // The buffer belongs to the caller of readpgm and is released with free, not delete.
  std::free(p.p);
  return r;
}

std::string as_text(const bytes& b) { return std::string(b.begin(), b.end()); }

bool ends_with(const std::string& text, const std::string& end) {
  // The size is compared first, because the subtraction is unsigned and would wrap for a text
  // shorter than the ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Standard input comes from a file until the end of the scope.
struct stdin_from {
  // Duplicated before the constructor body replaces descriptor 0, so that the destructor can bring
  // the old standard input back.
  int saved = dup(0);
  explicit stdin_from(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    dup2(fd, 0);
    // Descriptor 0 now refers to the open file by itself, so the first descriptor is no longer
    // needed.
    close(fd);
    // Drops an end-of-file mark that an earlier read may have left on the C stream, which would
    // otherwise still be set for the new file.
    std::clearerr(stdin);
  }
  ~stdin_from() {
    dup2(saved, 0);
    close(saved);
    std::clearerr(stdin);
  }
};

}  // namespace

TEST(PnmReader, ReadsEveryFormat) {
  struct row {
    const char* what;
    std::string file;
    int x, y;
    bytes pixels;
  };
  // Spans both ends and the middle of the byte range, so that scaling or clamping raw data would
  // show.
  const std::string six = "\x01\x40\x80\xC0\xFE\xFF";
  // P2 values are scaled to 255 with the fraction dropped: 50 of 100 gives 127, 7 gives 17, and
  // 150 is clamped to 255. P3 values are clamped to maxval but not scaled: 30 of 10 counts as 10,
  // and (10+0+0)/3 is 3. In P4 each row starts on a new byte, so a width of 10 takes two bytes and
  // the last six bits are ignored: 0x7f begins with the bits 0 and 1, giving 255 and 0. That entry
  // states its length because the data contains a zero byte.
  const row rows[] = {
      {"P5 bytes unchanged", "P5\n3 2\n255\n" + six, 3, 2, {0x01, 0x40, 0x80, 0xC0, 0xFE, 0xFF}},
      {"P5 not scaled by maxval", "P5\n3 2\n100\n" + six, 3, 2, {0x01, 0x40, 0x80, 0xC0, 0xFE, 0xFF}},
      {"P2 scaled", "P2 2 1 100 50 100\n", 2, 1, {127, 255}},
      {"P2 above maxval clamped", "P2 2 1 100 150 7\n", 2, 1, {255, 17}},
      {"P2 huge value clamped", "P2 1 1 255 99999999999999999999\n", 1, 1, {255}},
      {"P2 comment inside data", "P2 2 1 255 10 #x\n20\n", 2, 1, {10, 20}},
      {"P1 packed digits", "P1 3 1 010", 3, 1, {255, 0, 255}},
      {"P1 digits spaced on a new line", "P1 3 1\n0 1 \n 0\n", 3, 1, {255, 0, 255}},
      {"P1 any non-zero digit is black", "P1 2 1 29", 2, 1, {0, 0}},
      {"P3 averaged", "P3 2 1 255 30 60 90 255 255 254\n", 2, 1, {60, 254}},
      {"P3 above maxval clamped", "P3 1 1 10 30 0 0\n", 1, 1, {3}},
      {"P6 averaged", "P6 2 1 255\n\x1e\x3c\x5a\xff\xff\xfe", 2, 1, {60, 254}},
      {"P4 width 10, padding ignored", std::string("P4 10 2\n\x80\x7f\x00\xff", 12), 10, 2,
       {0, 255, 255, 255, 255, 255, 255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0}},
      {"comment line dropped", "P5 #c\n2 2 255\nabcd", 2, 2, {'a', 'b', 'c', 'd'}},
      {"comment joins digits", "P5 1#c\n2 1 255\n" + std::string(12, 'z'), 12, 1, bytes(12, 'z')},
      {"every white space", "P5\t1\r1\v255\fq", 1, 1, {'q'}},
  };
  temp_dir dir;
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string name = dir.file("page.pnm");
    write_file(name, r.file);
    const read_outcome got = read_page(name);
    // A failed read ends the whole test here, so the rows after it are not tried.
    ASSERT_TRUE(got.ok) << got.err;
    EXPECT_EQ(got.x, r.x);
    EXPECT_EQ(got.y, r.y);
    EXPECT_EQ(got.bpp, 1);
    EXPECT_EQ(got.pixels, r.pixels);
    EXPECT_EQ(got.err, "");
  }
}

TEST(PnmReader, BadInputEndsTheRunWithAMessage) {
  struct row {
    const char* what;
    std::string file;
    std::string err;
  };
  // This message does not end the run by itself. It appears when the file ends inside the header
  // or a plain number, and the caller's own message follows it; short raw data gives only the
  // "read" message.
  const std::string feof = "\nERROR pnm L195: read feof\n";
  // The size limits are met from both sides. 65536 * 65536 is 2^32 and is refused before any data
  // is read, while 40000 * 40000 = 1600000000 is accepted and fails only because the data is
  // short. For P6 the pixel count 2147483647 still fits an int, but three bytes for each pixel do
  // not. The messages are compared in full, so a change of their wording or numbers has to be made
  // here too.
  const row rows[] = {
      {"empty file", "", "\nERROR pnm L227: read\n"},
      {"one byte", "P", "\nERROR pnm L228: read\n"},
      {"not P", "Q5 1 1 255\n", "\nERROR pnm L229: first byte should be P in PNM-files\n"},
      {"P7", "P7 1 1 255\n", "\nERROR pnm L231: no PNM\n"},
      {"letter in header", "P5 3 x 255\n", "\nERROR pnm L243: unexpected character\n"},
      {"high byte in header", "P5 \xb3 1 255\n", "\nERROR pnm L243: unexpected character\n"},
      {"comment up to the end", "P5 #c", feof + "\nERROR pnm L243: unexpected character\n"},
      {"header cut short", "P5 3 2 ", feof + "\nERROR pnm L243: unexpected character\n"},
      {"maxval 256", "P5 1 1 256\nx", "\nERROR pnm L250: nc >= 256\n"},
      {"maxval 0 raw", "P5 1 1 0\nx", "\nERROR pnm L251: maxval 0\n"},
      {"maxval 0 plain", "P2 1 1 0\n0\n", "\nERROR pnm L251: maxval 0\n"},
      {"header number overflows int", "P5 99999999999 1 255\n", "\nERROR pnm L244: header number too big\n"},
      {"width 0", "P5 0 5 255\n", "\nERROR pnm L256: width or height 0\n"},
      {"height 0", "P4 5 0\n", "\nERROR pnm L256: width or height 0\n"},
      {"4 gigapixels", "P5 65536 65536 255\n", "\nERROR pnm L257: image too large\n"},
      {"int-sized count of raw pixels", "P6 2147483647 1 255\n", "\nERROR pnm L280: read\n"},
      {"large page, few bytes", "P5 40000 40000 255\n0123456789", "\nERROR pnm L260: read\n"},
      {"truncated P5", "P5 3 2 255\nabcde", "\nERROR pnm L260: read\n"},
      {"truncated P6", "P6 2 1 255\nabcde", "\nERROR pnm L280: read\n"},
      {"truncated P4", "P4 9 2\nabc", "\nERROR pnm L289: read\n"},
      {"P2 without the final white space", "P2 2 1 100 50 100", feof + "\nERROR pnm L263: unexpected char\n"},
      {"P2 letter", "P2 2 1 100 50 x\n", "\nERROR pnm L263: unexpected char\n"},
      {"P2 large page, one value", "P2 30000 30000 255 7\n", feof + "\nERROR pnm L263: unexpected char\n"},
      {"P1 truncated", "P1 3 1 01", feof + "\nERROR pnm L270: unexpected char\n"},
      {"P1 letter", "P1 3 1 01a", "\nERROR pnm L270: unexpected char\n"},
      {"P3 truncated", "P3 1 1 255 1 2 3", feof + "\nERROR pnm L274: unexpected char\n"},
  };
  temp_dir dir;
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string name = dir.file("bad.pnm");
    write_file(name, r.file);
    const read_outcome got = read_page(name);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.status, 1);
    // On none of these paths does the target receive a buffer, including those that fail in the
    // middle of the pixels.
    EXPECT_TRUE(got.untouched);
    EXPECT_EQ(got.err, r.err);
  }
}

TEST(PnmReader, MissingFilesAndUnknownSuffixes) {
  temp_dir dir;
  // ".tif" is not in the converter table (".tiff" is): such a file is read
  // as an anymap and its TIFF magic is refused.
  write_file(dir.file("page.tif"), "II*\0");
  struct row {
    std::string name;
    std::string err;
  };
  // The name with %s%n has to come back unchanged, so it must be printed as data and not as a
  // format. A directory can be opened but not read, which is why it fails at the first read and
  // not at the opening.
  const row rows[] = {
      {dir.file("missing.pgm"), "\nERROR pnm L215: opening file " + dir.file("missing.pgm") + "\n"},
      {dir.file("%s%n.pgm"), "\nERROR pnm L215: opening file " + dir.file("%s%n.pgm") + "\n"},
      {dir.file("page.tif"), "\nERROR pnm L229: first byte should be P in PNM-files\n"},
      {dir.path.string(), "\nERROR pnm L227: read\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const read_outcome got = read_page(r.name);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, r.err);
  }
}

TEST(PnmReader, VerboseHeaderLine) {
  struct row {
    const char* what;
    std::string file;
    std::string err;
  };
  // head is the number of bytes before the data: 3+4+4 = 11 for the P5 file, and 12 for the P2
  // file, whose comment counts as well. P4 has no maxval and shows c=1. The nx part appears only
  // when the width is no multiple of 8, and gives it rounded up, here from 10 to 16.
  const row rows[] = {
      {"P5", "P5\n3 2\n255\n" + std::string(6, 'a'), "# PNM P5 x=3 y=2 c=255 head=11\n"},
      {"P4 padded", std::string("P4\n10 2\n\0\0\0\0", 12), "# PNM P4 x=10 y=2 c=1 head=8 PBM2PGM nx 16\n"},
      {"P4 whole bytes", std::string("P4\n16 1\n\0\0", 10), "# PNM P4 x=16 y=1 c=1 head=8\n"},
      {"P2 with a comment", "P2 #x\n1 1 9 9\n", "# PNM P2 x=1 y=1 c=9 head=12\n"},
  };
  temp_dir dir;
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    write_file(dir.file("v.pnm"), r.file);
    const read_outcome got = read_page(dir.file("v.pnm"), 1);
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.err, r.err);
  }
}

TEST(PnmReader, SuffixTableOrderAndSubstrings) {
  struct row {
    const char* name;
    const char* command;
  };
  // A suffix counts anywhere in the name, so page.gif.pgm goes through the GIF converter. When
  // several fit, the table order decides: a.ps.png contains both .ps and .png and gets pngtopnm.
  const row rows[] = {
      {"a.pgm.gz", "gzip -cd"},          {"a.ppm.bz2", "bzip2 -cd"},      {"a.jpeg", "djpeg -gray -pnm"},
      {"page.gif.pgm", "giftopnm"},      {"a.tiff", "tifftopnm"},         {"a.eps", "pstopnm -stdout -portrait -pgm"},
      {"a.ps.png", "pngtopnm"},          {"a.bmp", "bmptoppm"},
  };
  for (const row& r : rows) EXPECT_STREQ(testsuffix(r.name), r.command) << r.name;
  // A null result means that no converter is used. The match depends on case, and .gz alone is not
  // enough without the .pgm before it.
  for (const char* plain : {"page.GIF", "a.pgm", "a.tif", "a.gz", "-"}) EXPECT_EQ(testsuffix(plain), nullptr) << plain;
}

// One page, read directly, from standard input and through every kind of
// converter, gives one page image.
TEST(PnmConverters, SamePageEveryWay) {
  const read_outcome reference = read_page(word_page);
  ASSERT_TRUE(reference.ok) << reference.err;
  // Fixes the size of the reference, so that a wrong direct read cannot pass by agreeing with
  // equally wrong converted ones.
  ASSERT_EQ(reference.x, 163);
  ASSERT_EQ(reference.y, 71);

  temp_dir dir;
  struct row {
    const char* name;
    std::vector<std::string> maker;  // writes the file on its standard output
  };
  // These formats keep grey values exactly, so the pixels have to be equal to the last bit. Each
  // file is made here with the matching tool and then read back through readpgm.
  const row lossless[] = {
      {"w.pgm", {"cat", word_page}},
      {"w.pgm.gz", {"gzip", "-c", word_page}},
      {"w.pgm.bz2", {"bzip2", "-c", word_page}},
      {"w.png", {"pnmtopng", word_page}},
      {"w.gif", {"ppmtogif", word_page}},
      {"w.tiff", {"pnmtotiff", word_page}},
      {"w.bmp", {"ppmtobmp", word_page}},
  };
  for (const row& r : lossless) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(run_to_file(r.maker, dir.file(r.name)));
    const read_outcome got = read_page(dir.file(r.name));
    ASSERT_TRUE(got.ok) << got.err;
    EXPECT_EQ(got.x, reference.x);
    EXPECT_EQ(got.y, reference.y);
    EXPECT_TRUE(got.pixels == reference.pixels);
  }

  {
    SCOPED_TRACE("standard input, a file named - beside it");
    // If "-" were opened as a file, this text would be refused as no anymap, so a successful read
    // proves that standard input was used.
    write_file(dir.file("-"), "not a page");
    cwd_guard in_dir(dir.path);
    // Opened after the change of directory, so the test data path has to be absolute.
    stdin_from page(word_page);
    const read_outcome got = read_page("-");
    ASSERT_TRUE(got.ok) << got.err;
    EXPECT_TRUE(got.pixels == reference.pixels);
  }

  {
    // At quality 100 every JPEG quantiser step is 1: only rounding remains.
    SCOPED_TRACE("w.jpg");
    ASSERT_TRUE(run_to_file({"cjpeg", "-grayscale", "-quality", "100", word_page}, dir.file("w.jpg")));
    const read_outcome got = read_page(dir.file("w.jpg"));
    ASSERT_TRUE(got.ok) << got.err;
    // Equal sizes have to be certain before the loop, which uses one index for both pixel arrays.
    ASSERT_EQ(got.x, reference.x);
    ASSERT_EQ(got.y, reference.y);
    int worst = 0;
    // The bytes are promoted to int before the subtraction, so a negative difference is not
    // wrapped.
    for (std::size_t i = 0; i < got.pixels.size(); ++i) worst = std::max(worst, std::abs(got.pixels[i] - reference.pixels[i]));
    EXPECT_LE(worst, 4);
  }
}

namespace {

struct ink_box {
  // The minima start above and the maxima below any column or row, so the first ink pixel sets all
  // four. Both ends belong to the box, and a page without ink keeps x1 at -1.
  int x0 = INT_MAX, x1 = -1, y0 = INT_MAX, y1 = -1;
};

ink_box find_ink(const read_outcome& page) {
  ink_box b;
  for (int y = 0; y < page.y; ++y)
    for (int x = 0; x < page.x; ++x) {
      if (page.pixels[std::size_t(y) * page.x + x] >= 128) continue;
      b.x0 = std::min(b.x0, x);
      b.x1 = std::max(b.x1, x);
      b.y0 = std::min(b.y0, y);
      b.y1 = std::max(b.y1, y);
    }
  return b;
}

// Share of ink in each cell of a columns x rows grid over the ink box.
std::vector<double> ink_shares(const read_outcome& page, const ink_box& b, int columns, int rows) {
  std::vector<double> shares;
  const int w = b.x1 - b.x0 + 1, h = b.y1 - b.y0 + 1;
  for (int cy = 0; cy < rows; ++cy)
    for (int cx = 0; cx < columns; ++cx) {
      int ink = 0, all = 0;
      // A cell ends where the next one begins, so each pixel of the box is counted once even if
      // the division leaves a rest: 25 columns in 10 cells start at 0, 2, 5, 7 and so on, and the
      // last cell is 22..24. The box has to be at least as wide and high as the grid, or a cell
      // would hold no pixels and its share would be 0/0.
      for (int y = b.y0 + cy * h / rows; y < b.y0 + (cy + 1) * h / rows; ++y)
        for (int x = b.x0 + cx * w / columns; x < b.x0 + (cx + 1) * w / columns; ++x, ++all)
          ink += page.pixels[std::size_t(y) * page.x + x] < 128;
      shares.push_back(double(ink) / all);
    }
  return shares;
}

}  // namespace

// PostScript is rendered again at the converter's own resolution and with
// its own margins, so the size changes; the text on it must not: the ink
// keeps its proportions and its distribution over the word.
TEST(PnmConverters, PostScriptGivesTheSamePageAtAnotherScale) {
  const read_outcome reference = read_page(word_page);
  temp_dir dir;
  ASSERT_TRUE(run_to_file({"pnmtops", "-noturn", "-equalpixels", "-dpi", "72", word_page}, dir.file("w.ps")));
  const read_outcome got = read_page(dir.file("w.ps"));
  ASSERT_TRUE(got.ok) << got.err;
  const ink_box a = find_ink(reference), b = find_ink(got);
  // Stops here if the rendered page has no ink, because the proportions below need a real box.
  ASSERT_GE(b.x1, 0);
  const double ratio_a = double(a.x1 - a.x0 + 1) / (a.y1 - a.y0 + 1);
  const double ratio_b = double(b.x1 - b.x0 + 1) / (b.y1 - b.y0 + 1);
  // Only width over height is compared, within 2 percent, since the scale itself is expected to
  // differ.
  EXPECT_NEAR(ratio_b / ratio_a, 1.0, 0.02);
  // Twenty cells, ten across and two down, compared as shares of ink and thus independent of the
  // resolution.
  const std::vector<double> want = ink_shares(reference, a, 10, 2), have = ink_shares(got, b, 10, 2);
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(have[i], want[i], 0.1) << "cell " << i;
}

// File names go to the converter as one argument: shell syntax in them runs
// nothing, and a leading '-' is not taken for an option.
TEST(PnmConverters, NamesReachTheConverterUnchanged) {
  temp_dir dir;
  const std::string tiny = "P5\n3 1\n255\nabc";
  write_file(dir.file("tiny.pgm"), tiny);
  const std::string names[] = {
      "x;touch PWNED.pgm.gz",   "$(touch PWNED).pgm.gz", "`touch PWNED`.pgm.gz", "a b 'c\" d.pgm.gz",
      "new\nline.pgm.gz",       "|touch PWNED.pgm.gz",   "&touch PWNED&.pgm.gz", "-dash.pgm.gz",
      "--version.pgm.gz",       "-c.pgm.gz",             "$HOME.pgm.gz",
  };
  for (const std::string& name : names)
    ASSERT_TRUE(run_to_file({"gzip", "-c", dir.file("tiny.pgm")}, dir.file(name))) << name;
  // Taken after the packed files are made and before any is read. Had a part of a name been run as
  // a command, a file PWNED would appear in this list afterwards.
  std::vector<std::string> before = dir.entries();

  // The names are used relative to the directory, so that those starting with '-' really begin
  // with it; a full path would put a slash first.
  cwd_guard in_dir(dir.path);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const read_outcome got = read_page(name);
    ASSERT_TRUE(got.ok) << got.err;
    EXPECT_EQ(got.x, 3);
    EXPECT_EQ(as_text(got.pixels), "abc");
  }
  EXPECT_EQ(dir.entries(), before);
}

TEST(PnmConverters, ShownCommandUnderVerbose) {
  temp_dir dir;
  write_file(dir.file("tiny.pgm"), "P5\n1 1\n255\nq");
  ASSERT_TRUE(run_to_file({"gzip", "-c", dir.file("tiny.pgm")}, dir.file("-t.pgm.gz")));
  cwd_guard in_dir(dir.path);
  // The leading '-' is handed over as ./-t.pgm.gz, so that gzip sees a file name and not an
  // option.
  const read_outcome got = read_page("-t.pgm.gz", 1);
  ASSERT_TRUE(got.ok) << got.err;
  // A pipe has no position: the C library reports -1.
  EXPECT_EQ(got.err, "# popen( gzip -cd ./-t.pgm.gz )\n# PNM P5 x=1 y=1 c=255 head=-1\n");
}

// A converter that fails, or one that cannot start, ends the run like a bad
// file; no half page is accepted.
TEST(PnmConverters, FailingConvertersAreErrors) {
  temp_dir dir;
  // Bytes that do not compress, so that a cut file still gives part of them.
  std::string page = "P5\n400 500\n255\n";
  // Each step multiplies and adds in 32 bits and wraps by design. The top eight bits are used
  // because the low bits of such a generator repeat after few steps.
  for (std::uint32_t i = 0, r = 1; i < 400 * 500; ++i, r = r * 1103515245u + 12345u) page += char(r >> 24);
  write_file(dir.file("page.pgm"), page);
  ASSERT_TRUE(run_to_file({"gzip", "-c", dir.file("page.pgm")}, dir.file("good.pgm.gz")));
  const std::string packed = read_file(dir.file("good.pgm.gz"));
  // The gzip trailer is CRC-32 then size: a wrong CRC still gives all data.
  std::string bad_crc = packed;
  // The trailer is 4 + 4 bytes, so the eighth byte from the end is the first of the checksum. The
  // exclusive or with a value other than 0 is certain to change it.
  bad_crc[bad_crc.size() - 8] ^= 0x55;
  write_file(dir.file("crc.pgm.gz"), bad_crc);
  write_file(dir.file("cut.pgm.gz"), packed.substr(0, packed.size() / 2));
  // Repeats "./" up to 520 characters and adds 8 more. The file is not created, since the run is
  // expected to end before a converter could look for it.
  const std::string long_name = [] {
    std::string n;
    while (n.size() < 520) n += "./";
    return n + "x.pgm.gz";
  }();

  struct row {
    const char* what;
    std::string name;
    std::string err_end;
  };
  // With a wrong checksum all pixels arrive, so only the converter's exit status, looked at after
  // the data, reveals the failure. A cut file shows up earlier as a short read. For a missing file
  // the converter starts but delivers nothing, which looks like an empty page.
  const row rows[] = {
      {"wrong checksum", dir.file("crc.pgm.gz"), "\nERROR pnm L292: command failed gzip -cd " + dir.file("crc.pgm.gz") + "\n"},
      {"cut short", dir.file("cut.pgm.gz"), "\nERROR pnm L260: read\n"},
      {"missing file", dir.file("none.pgm.gz"), "\nERROR pnm L227: read\n"},
      {"command text too long", long_name, "\nERROR pnm L224: opening pipe gzip -cd " + long_name + "\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const read_outcome got = read_page(r.name);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.status, 1);
    EXPECT_TRUE(got.untouched);
    // Only the ending is compared, because the converter may write messages of its own to the same
    // standard error first.
    EXPECT_TRUE(ends_with(got.err, r.err_end)) << got.err;
  }

  {
    SCOPED_TRACE("converter not installed");
    const char* old = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("PATH", dir.path.c_str(), 1);
    const read_outcome got = read_page(dir.file("good.pgm.gz"));
    // Put back before the checks, so that later tests find their tools again.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(got.status, 1);
    // Compared in full: a converter that cannot start gives this one message and no other output.
    EXPECT_EQ(got.err, "\nERROR pnm L224: opening pipe gzip -cd " + dir.file("good.pgm.gz") + "\n");
  }
}

namespace {

// Generous: each run here takes well under a second once it stops on time.
constexpr int WATCHDOG_SECONDS = 120;

// One word, drawn large by the PostScript converter; the program reads it.
const std::string page_ps =
    "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 300 100\n/Helvetica findfont 48 scalefont setfont\n"
    "20 30 moveto (page) show\nshowpage\n";

}  // namespace

// Once the page is read, the converter's output is not read on: closing the
// pipe ends the converter and it is waited for. A PostScript program that
// shows empty pages for ever, and a compressed page followed by zeros that
// would take minutes to read (4000 bzip2 streams of 45 MB each), give the
// text of their page, status 0, and leave no converter running.
TEST(PnmConverters, OutputAfterThePageIsNotRead) {
  temp_dir dir;
  write_file(dir.file("page.ps"), page_ps);
  // The loop follows the page's own showpage, so the page with the word is complete before the
  // empty ones begin.
  write_file(dir.file("loop.ps"), page_ps + "{showpage} loop\n");
  // The same page rendered in advance serves as the case that needs no converter, and as the start
  // of the bzip2 file.
  ASSERT_TRUE(run_to_file({"pstopnm", "-stdout", "-portrait", "-pgm", dir.file("page.ps")}, dir.file("page.pgm")));
  const run_result page_bz2 = run_program({"bzip2", "-c", dir.file("page.pgm")});
  const run_result zeros_bz2 = run_program({"bzip2", "-c"}, std::string(45000000, '\0'));
  ASSERT_EQ(page_bz2.status, 0);
  ASSERT_EQ(zeros_bz2.status, 0);
  std::string trailing = page_bz2.out;
  // bzip2 unpacks streams that follow one another as one output, so these zeros come after the
  // page: 4000 times 45 MB is 180 GB, while the packed file itself stays small.
  for (int i = 0; i < 4000; i++) trailing += zeros_bz2.out;
  write_file(dir.file("zeros.pgm.bz2"), trailing);

  for (const char* name : {"page.ps", "loop.ps", "page.pgm", "zeros.pgm.bz2"}) {
    SCOPED_TRACE(name);
    const watched_result got = run_watched({TARVIK_BINARY, name}, WATCHDOG_SECONDS, dir.path.string());
    // The checks below mean nothing for a run that was still going at the time limit.
    ASSERT_TRUE(got.finished) << "still running after " << WATCHDOG_SECONDS << " s";
    EXPECT_FALSE(got.left_processes);
    EXPECT_EQ(got.run.status, 0) << got.run.err;
    EXPECT_EQ(got.run.out, "page\n");
    EXPECT_EQ(got.run.err.find("ERROR"), std::string::npos) << got.run.err;
  }
}

// An early ending closes the converter's pipe and waits for the converter
// too: pages refused at their header while the converter still has
// megabytes to write leave no converter behind.
TEST(PnmConverters, NoConverterOutlivesAFatalEnding) {
  temp_dir dir;
  // Far more than a pipe can hold, so the converter is still writing when the header is refused.
  const std::string zeros(16000000, '\0');
  struct row {
    const char* name;
    std::vector<std::string> packer;
    std::string header;
    std::string err;
  };
  const row rows[] = {
      {"empty.pgm.gz", {"gzip", "-c"}, "P5 0 0 255\n", "\nERROR pnm L256: width or height 0\n"},
      {"huge.pgm.bz2", {"bzip2", "-c"}, "P5 65536 65536 255\n", "\nERROR pnm L257: image too large\n"},
      {"deep.pgm.gz", {"gzip", "-c"}, "P5 4 4 256\n", "\nERROR pnm L250: nc >= 256\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Header and zeros are packed together, so the refusal comes from the first bytes of a long
    // stream.
    const run_result packed = run_program(r.packer, r.header + zeros);
    ASSERT_EQ(packed.status, 0);
    write_file(dir.file(r.name), packed.out);
    const watched_result got = run_watched({TARVIK_BINARY, r.name}, WATCHDOG_SECONDS, dir.path.string());
    ASSERT_TRUE(got.finished) << "still running after " << WATCHDOG_SECONDS << " s";
    EXPECT_FALSE(got.left_processes);
    EXPECT_EQ(got.run.status, 1);
    EXPECT_EQ(got.run.out, "");
    // Compared in full, so a complaint from a converter whose pipe was closed would fail the test
    // as well.
    EXPECT_EQ(got.run.err, r.err);
  }
}

namespace {

// A pixmap over a copy of the bytes, released at the end.namespace {

// A pixmap over a copy of the bytes, released at the end.
struct test_pixmap {
  // Owns its buffer through malloc and free. It has no copy operations of its own, and a copy
  // would free the same buffer twice, so it is used only in place. The caller passes x * y * bpp
  // bytes.
  pixmap p{};
  test_pixmap(int x, int y, int bpp, const bytes& b) {
    p.p = static_cast<unsigned char*>(std::malloc(b.size()));
    std::copy(b.begin(), b.end(), p.p);
    p.x = x;
    p.y = y;
    p.bytes_per_pixel = bpp;
  }
  ~test_pixmap() { std::free(p.p); }
};

}  // namespace

TEST(PnmWriters, WriteHeaderAndPixelBytes) {
  temp_dir dir;
  struct row {
    const char* what;
    int (*writer)(const char*, pixmap*);
    int x, y, bpp;
    bytes pixels;
    std::string file;
  };
  // In pbm a value below 128 gives a 1 bit, highest bit first: the nine pixels make 11001010 and
  // 1, so 0xca and 0x80. Each row starts a new byte, as 010 and 101 become 0x40 and 0xa0. In ppm a
  // mark replaces one colour of a grey pixel with 0x40, mark 4 the red and mark 2 the green; 0xFF
  // has all three marks and becomes 0x40 throughout. Colour turns to grey by the mean:
  // (30+60+90)/3 = 60 is 0x3c.
  const row rows[] = {
      {"pgm keeps marker bits", writepgm, 2, 2, 1, {0x07, 0xF9, 0x80, 0x01}, "P5\n2 2\n255\n\x07\xf9\x80\x01"},
      {"pgm of colour is grey", writepgm, 2, 1, 3, {30, 60, 90, 255, 255, 254}, "P5\n2 1\n255\n\x3c\xfe"},
      {"pbm 127 black, 128 white", writepbm, 9, 1, 1, {0, 127, 128, 255, 10, 200, 127, 128, 0},
       "P4\n9 1\n\xca\x80"},
      {"pbm of colour", writepbm, 2, 1, 3, {0, 0, 0, 200, 200, 200}, "P4\n2 1\n\x80"},
      {"pbm rows", writepbm, 3, 2, 1, {255, 0, 255, 0, 255, 0}, "P4\n3 2\n\x40\xa0"},
      {"ppm markers tint grey", writeppm, 3, 1, 1, {0x84, 0x02, 0xFF},
       "P6\n3 1\n255\n\x40\x84\x84\x02\x40\x02\x40\x40\x40"},
      {"ppm colour as it is", writeppm, 1, 1, 3, {1, 2, 3}, "P6\n1 1\n255\n\x01\x02\x03"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    test_pixmap image(r.x, r.y, r.bpp, r.pixels);
    EXPECT_EQ(r.writer(dir.file("out").c_str(), &image.p), 0);
    EXPECT_EQ(read_file(dir.file("out")), r.file);
  }
}

TEST(PnmWriters, WrittenPagesReadBack) {
  temp_dir dir;
  const bytes grey = {0, 100, 200, 255, 7, 8};
  test_pixmap image(3, 2, 1, grey);
  writepgm(dir.file("a.pgm").c_str(), &image.p);
  // The values 7 and 8 differ only in bits that include the marker bits, and they come back
  // unchanged because pgm stores the whole byte.
  EXPECT_EQ(read_page(dir.file("a.pgm")).pixels, grey);
  writepbm(dir.file("a.pbm").c_str(), &image.p);
  // Black and white keeps only the side of 128: 0, 100, 7 and 8 return as 0, and 200 and 255 as
  // 255.
  EXPECT_EQ(read_page(dir.file("a.pbm")).pixels, (bytes{0, 0, 255, 255, 0, 0}));
}

TEST(PnmWriters, UnwritableTargetEndsTheRun) {
  struct row {
    int (*writer)(const char*, pixmap*);
    std::string err;
  };
  const row rows[] = {
      {writepgm, "\nERROR pnm L382: open\n"},
      {writepbm, "\nERROR pnm L428: open\n"},
      {writeppm, "\nERROR pnm L398: open\n"},
  };
  temp_dir dir;
  // The parent folders do not exist, so the opening fails whatever rights the user has.
  const std::string target = dir.file("no/such/folder/out");
  fatal_guard guard;
  for (const row& r : rows) {
    test_pixmap image(1, 1, 1, {0});
    testing::internal::CaptureStderr();
    // EXPECT_THROW catches the exception itself, so the capture is always closed by the next
    // statement.
    EXPECT_THROW(r.writer(target.c_str(), &image.p), fatal_error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.err);
  }
}
