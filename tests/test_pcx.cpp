// PCX reader and BMP writer: hand-made files with known pixels, the word
// fixtures against their anymap twins, files made by Netpbm's ppmtopcx, and
// BMP files checked byte by byte and read back by Netpbm's bmptopnm.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/fatal.h"
#include "core/pcx.h"
#include "run_support.h"

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<unsigned char>;

const std::string fixtures = std::string(TARVIK_TEST_DATA) + "/fixtures/";

using test_support::temp_dir;

// Installs the throwing fatal handler for the life of the object.
struct fatal_throws {
  fatal_handler old = set_fatal_handler(throw_fatal_error);
  ~fatal_throws() { set_fatal_handler(old); }
};

void write_file(const std::string& name, const bytes& data) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), data.size());
}

bytes read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return bytes(std::istreambuf_iterator<char>(in), {});
}

struct header_fields {
  int manufacturer = 10, encoding = 1, bits = 8;
  int xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  int planes = 1, bytes_per_line = 1, palette_kind = 1;
};

void put16(bytes& b, int offset, int v) {
  b[offset] = v & 0xFF;
  b[offset + 1] = (v >> 8) & 0xFF;
}

bytes pcx_header(const header_fields& f) {
  bytes b(128, 0);
  b[0] = f.manufacturer;
  b[1] = 5;
  b[2] = f.encoding;
  b[3] = f.bits;
  put16(b, 4, f.xmin);
  put16(b, 6, f.ymin);
  put16(b, 8, f.xmax);
  put16(b, 10, f.ymax);
  put16(b, 12, 300);
  put16(b, 14, 150);
  b[65] = f.planes;
  put16(b, 66, f.bytes_per_line);
  b[68] = f.palette_kind;
  return b;
}

header_fields sized(int bits, int encoding, int width, int height, int planes, int bpl) {
  header_fields f;
  f.bits = bits;
  f.encoding = encoding;
  f.xmax = width - 1;
  f.ymax = height - 1;
  f.planes = planes;
  f.bytes_per_line = bpl;
  return f;
}

bytes concat(bytes a, const bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The 768-byte trailing palette, preceded by its mark byte when marked.
bytes palette(bool marked, unsigned char (*entry)(int i, int channel)) {
  bytes b;
  if (marked) b.push_back(0x0C);
  for (int i = 0; i < 256; i++)
    for (int c = 0; c < 3; c++) b.push_back(entry(i, c));
  return b;
}
unsigned char ramp(int i, int) { return i; }
unsigned char zero(int, int) { return 0; }

struct page {
  int x = 0, y = 0;
  bytes pixels;
};

page read_pcx(const std::string& name) {
  pixmap p;
  readpcx(name.c_str(), &p, 0);
  page r{p.x, p.y, bytes(p.p, p.p + static_cast<std::size_t>(p.x) * p.y)};
  EXPECT_EQ(p.bytes_per_pixel, 1);
  std::free(p.p);
  return r;
}

// Parses a raw anymap with a plain header (no comments): P4, P5 or P6.
struct anymap {
  char kind = 0;
  int x = 0, y = 0;
  bytes data;  // the raster as stored
};

anymap parse_pnm(const bytes& file) {
  std::string head(file.begin(), file.begin() + std::min<std::size_t>(file.size(), 64));
  std::istringstream in(head);
  anymap m;
  std::string magic;
  int maxval = 1;
  in >> magic >> m.x >> m.y;
  m.kind = magic[1];
  if (m.kind != '4') in >> maxval;
  const std::size_t start = static_cast<std::size_t>(in.tellg()) + 1;
  m.data.assign(file.begin() + start, file.end());
  return m;
}

anymap read_pnm(const std::string& name) { return parse_pnm(read_file(name)); }

// The grey page a PCX reader should give for a bilevel anymap: ink 0, paper 240.
bytes bilevel_as_pcx(const anymap& pbm) {
  bytes r;
  const int row = (pbm.x + 7) / 8;
  for (int y = 0; y < pbm.y; y++)
    for (int x = 0; x < pbm.x; x++)
      r.push_back((pbm.data[y * row + x / 8] >> (7 - x % 8)) & 1 ? 0 : 240);
  return r;
}

bytes channel(const anymap& ppm, int c) {
  bytes r;
  for (std::size_t i = 0; i < static_cast<std::size_t>(ppm.x) * ppm.y; i++)
    r.push_back(ppm.data[3 * i + c]);
  return r;
}

std::string run_to_file(const std::string& command, const std::string& out) {
  const int status = std::system((command + " > '" + out + "' 2>/dev/null").c_str());
  return status == 0 ? out : std::string();
}

// Raw-coded (encoding 0) PCX files written from anymap rasters, rows padded
// to an even number of bytes as PCX writers do.
bytes raw_pcx_from_pbm(const anymap& pbm) {
  const int row = (pbm.x + 7) / 8;
  const int bpl = (row + 1) & ~1;
  bytes out = pcx_header(sized(1, 0, pbm.x, pbm.y, 1, bpl));
  for (int y = 0; y < pbm.y; y++)
    for (int i = 0; i < bpl; i++)
      out.push_back(i < row ? static_cast<unsigned char>(~pbm.data[y * row + i]) : 0);
  return out;
}

bytes raw_pcx_from_pgm(const anymap& pgm) {
  const int bpl = (pgm.x + 1) & ~1;
  bytes out = pcx_header(sized(8, 0, pgm.x, pgm.y, 1, bpl));
  for (int y = 0; y < pgm.y; y++)
    for (int i = 0; i < bpl; i++) out.push_back(i < pgm.x ? pgm.data[y * pgm.x + i] : 0);
  return concat(out, palette(true, ramp));
}

bytes raw_pcx_from_ppm(const anymap& ppm) {
  const int bpl = (ppm.x + 1) & ~1;
  bytes out = pcx_header(sized(8, 0, ppm.x, ppm.y, 3, bpl));
  for (int y = 0; y < ppm.y; y++)
    for (int c = 0; c < 3; c++)
      for (int i = 0; i < bpl; i++)
        out.push_back(i < ppm.x ? ppm.data[3 * (y * ppm.x + i) + c] : 0);
  return out;
}

}  // namespace

TEST(Pcx, DecodesHandMadeFiles) {
  temp_dir dir;
  // 1 bit, run-length coded, width 10 with two bytes per row: bits past the
  // tenth are dropped, set bits read 240 and clear bits 0. 0xFF must be a
  // run of one (0xC1 0xFF); 0xC2 0x0F repeats 0x0F.
  const bytes one_bit = concat(pcx_header(sized(1, 1, 10, 2, 1, 2)), {0xA5, 0xC1, 0xFF, 0xC2, 0x0F});
  const bytes one_bit_pixels = {240, 0, 240, 0, 0, 240, 0, 240, 240, 240,
                                0, 0, 0, 0, 240, 240, 240, 240, 0, 0};
  // 8 bits: the run byte 0xC3 with 0x55 is three pixels 0x55 when coded,
  // two pixels 0xC3 and 0x55 when raw; an unmarked palette is not applied.
  const bytes run8 = concat(concat(pcx_header(sized(8, 1, 3, 1, 1, 3)), {0xC3, 0x55}), palette(false, zero));
  const bytes raw8 = concat(concat(pcx_header(sized(8, 0, 2, 1, 1, 2)), {0xC3, 0x55}), palette(false, zero));
  // A marked palette maps the index to the mean of red, green and blue.
  auto odd = [](int i, int c) -> unsigned char { return i == 0x55 ? 30 * (c + 1) : 255; };
  const bytes mapped8 = concat(concat(pcx_header(sized(8, 1, 3, 1, 1, 3)), {0xC3, 0x55}), palette(true, odd));
  // Three 8-bit planes: plane 0 gives the pixels, planes 1 and 2 are read and
  // shifted out; such a file has no trailing palette and may be tiny.
  const bytes planes3 = concat(pcx_header(sized(8, 0, 2, 2, 3, 2)),
                               {10, 20, 200, 201, 7, 8, 30, 40, 202, 203, 9, 11});
  // Two 1-bit planes: plane 1's value 240 shifted left by one keeps 0xE0.
  const bytes planes2 = concat(pcx_header(sized(1, 0, 8, 1, 2, 1)), {0xF0, 0x3C});
  // The window may start anywhere: width and height are max - min + 1.
  header_fields offset = sized(8, 0, 2, 1, 1, 2);
  offset.xmin = 100;
  offset.xmax = 101;
  offset.ymin = offset.ymax = 7;
  const bytes shifted = concat(concat(pcx_header(offset), {1, 2}), palette(true, ramp));

  struct case_ {
    const char* what;
    bytes file;
    int x, y;
    bytes pixels;
  } cases[] = {
      {"1 bit coded", one_bit, 10, 2, one_bit_pixels},
      {"8 bit run", run8, 3, 1, {0x55, 0x55, 0x55}},
      {"8 bit raw", raw8, 2, 1, {0xC3, 0x55}},
      {"8 bit marked palette", mapped8, 3, 1, {60, 60, 60}},
      {"8 bit three planes", planes3, 2, 2, {10, 20, 30, 40}},
      {"1 bit two planes", planes2, 8, 1, {240, 240, 0xF0, 0xF0, 0xE0, 0xE0, 0, 0}},
      {"window offset", shifted, 2, 1, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = dir.file("case.pcx");
    write_file(name, c.file);
    const page p = read_pcx(name);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.pixels, c.pixels);
  }
}

TEST(Pcx, BadFilesEndTheRunWithTheirMessage) {
  temp_dir dir;
  fatal_throws guard;
  header_fields ok = sized(1, 1, 8, 1, 1, 1);
  auto with = [&](auto change) {
    header_fields f = ok;
    change(f);
    return concat(pcx_header(f), {0x00});
  };
  struct case_ {
    const char* what;
    bytes file;
    std::string message;
  } cases[] = {
      {"empty file", {}, "ERROR pcx L27: read PCX header\n"},
      {"short header", bytes(127, 0), "ERROR pcx L27: read PCX header\n"},
      {"manufacturer 5", with([](header_fields& f) { f.manufacturer = 5; }), "ERROR pcx L28: no ZSoft sign\n"},
      {"encoding 2", with([](header_fields& f) { f.encoding = 2; }), "ERROR pcx L29: unknown coding\n"},
      {"4 bits", with([](header_fields& f) { f.bits = 4; }), "ERROR pcx L31: only 1 or 8 bits supported\n"},
      {"no plane", with([](header_fields& f) { f.planes = 0; }), "ERROR pcx L32: only 1 to 4 planes supported\n"},
      {"five planes", with([](header_fields& f) { f.planes = 5; }), "ERROR pcx L32: only 1 to 4 planes supported\n"},
      {"max below min", with([](header_fields& f) { f.xmin = 5; f.xmax = 3; }), "ERROR pcx L33: image size not positive\n"},
      {"height 0", with([](header_fields& f) { f.ymin = 1; f.ymax = 0; }), "ERROR pcx L33: image size not positive\n"},
      {"1 bit rows too short", with([](header_fields& f) { f.xmax = 8; }), "ERROR pcx L34: bytes per line too small for the width\n"},
      {"8 bit rows too short", with([](header_fields& f) { f.bits = 8; f.xmax = 1; }), "ERROR pcx L34: bytes per line too small for the width\n"},
      {"no bytes per line", with([](header_fields& f) { f.bytes_per_line = 0; }), "ERROR pcx L34: bytes per line too small for the width\n"},
      // More pixels than an int counts are refused before the page is
      // allocated; 65536 x 32768 is one more than the largest int. Just
      // below the limit the reader goes on and meets the file's end.
      {"46341 x 46341", concat(pcx_header(sized(1, 1, 46341, 46341, 1, 5793)), {0x00}), "ERROR pcx L35: image too large\n"},
      {"65536 x 32768", concat(pcx_header(sized(1, 1, 65536, 32768, 1, 8192)), {0x00}), "ERROR pcx L35: image too large\n"},
      {"46340 x 46340", concat(pcx_header(sized(1, 1, 46340, 46340, 1, 5793)), {0x00}),
       "\nread error x=8 y=0\nERROR pcx L66: pixel data ended early\n"},
      {"65536 x 32767", concat(pcx_header(sized(1, 1, 65536, 32767, 1, 8192)), {0x00}),
       "\nread error x=8 y=0\nERROR pcx L66: pixel data ended early\n"},
      {"8 bit shorter than its palette", concat(pcx_header(sized(8, 0, 2, 1, 1, 2)), {1, 2}), "ERROR pcx L47: read palette\n"},
      // 8 x 3 pixels need three bytes; the file ends after two rows.
      {"ends in the pixel data", concat(pcx_header(sized(1, 0, 8, 3, 1, 1)), {0x0F, 0xF0}),
       "\nread error x=0 y=2\nERROR pcx L66: pixel data ended early\n"},
      // A run byte as the last byte: its value is missing.
      {"ends inside a run", concat(pcx_header(sized(1, 1, 8, 1, 1, 1)), {0xC4}),
       "\nread error x=0 y=0\nERROR pcx L66: pixel data ended early\n"},
      // The second plane of the only row is missing.
      {"ends before a plane", concat(pcx_header(sized(1, 0, 8, 1, 2, 1)), {0x0F}),
       "\nread error x=0 y=0\nERROR pcx L66: pixel data ended early\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = dir.file("bad.pcx");
    write_file(name, c.file);
    pixmap p;
    testing::internal::CaptureStderr();
    try {
      readpcx(name.c_str(), &p, 0);
      ADD_FAILURE() << "no fatal end";
    } catch (const fatal_error& e) {
      EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(p.p, nullptr);
  }

  pixmap p;
  testing::internal::CaptureStderr();
  EXPECT_THROW(readpcx(dir.file("missing.pcx").c_str(), &p, 0), fatal_error);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR pcx L26: open\n");
}

TEST(Pcx, VerboseLineDescribesTheHeader) {
  temp_dir dir;
  const std::string name = dir.file("v.pcx");
  write_file(name, concat(concat(pcx_header(sized(8, 1, 3, 1, 1, 3)), {0xC3, 0x55}), palette(false, zero)));
  pixmap p;
  testing::internal::CaptureStderr();
  readpcx(name.c_str(), &p, 1);
  std::free(p.p);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "# PCX version=5 bits=8 x=3 y=1 HRes=300 VRes=150\n"
            "# NPlanes=1 BytesPerLine=3 Palette=1=color/bw\n");
}

// The word fixtures and Netpbm-made variants, raw and run-length coded, at
// 1 bit, 8 bits and 24 bits, give the page of their anymap twin: the grey of
// a PGM, the ink of a PBM as 0 and its paper as 240, the red plane of a PPM.
TEST(Pcx, WordPagesMatchTheirAnymapTwins) {
  temp_dir dir;
  const anymap pbm = read_pnm(fixtures + "word.pbm");
  const anymap pgm = read_pnm(fixtures + "word.pgm");
  const anymap ppm = read_pnm(fixtures + "word.ppm");
  ASSERT_EQ(pbm.kind, '4');
  ASSERT_EQ(pgm.kind, '5');
  ASSERT_EQ(ppm.kind, '6');
  const bytes ink = bilevel_as_pcx(pbm);
  const bytes red = channel(ppm, 0);

  write_file(dir.file("raw1.pcx"), raw_pcx_from_pbm(pbm));
  write_file(dir.file("raw8.pcx"), raw_pcx_from_pgm(pgm));
  write_file(dir.file("raw24.pcx"), raw_pcx_from_ppm(ppm));
  const std::string pbm_in = "'" + fixtures + "word.pbm'";
  const std::string pgm_in = "'" + fixtures + "word.pgm'";
  const std::string ppm_in = "'" + fixtures + "word.ppm'";

  struct case_ {
    std::string file;
    const bytes* expected;
  } cases[] = {
      {fixtures + "word-1bit.pcx", &ink},
      {fixtures + "word-grey8.pcx", &pgm.data},
      {fixtures + "word-rgb24.pcx", &red},
      {dir.file("raw1.pcx"), &ink},
      {dir.file("raw8.pcx"), &pgm.data},
      {dir.file("raw24.pcx"), &red},
      {run_to_file("ppmtopcx " + pbm_in, dir.file("nb1.pcx")), &ink},
      {run_to_file("ppmtopcx -packed " + pbm_in, dir.file("nb1p.pcx")), &ink},
      {run_to_file("ppmtopcx -planes=4 " + pbm_in, dir.file("nb4.pcx")), &ink},
      // Its own palette order, applied through the marked palette.
      {run_to_file("ppmtopcx -8bit " + pgm_in, dir.file("nb8.pcx")), &pgm.data},
      // Three equal planes: the red plane is the grey.
      {run_to_file("ppmtopcx -24bit " + pgm_in, dir.file("nb24g.pcx")), &pgm.data},
      {run_to_file("ppmtopcx -24bit " + ppm_in, dir.file("nb24.pcx")), &red},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_FALSE(c.file.empty()) << "ppmtopcx failed";
    const page p = read_pcx(c.file);
    EXPECT_EQ(p.x, 163);
    EXPECT_EQ(p.y, 71);
    EXPECT_TRUE(p.pixels == *c.expected);
  }
}

namespace {

bytes write_bmp(const std::string& name, int x, int y, bytes pixels, int verbose = 0) {
  pixmap p;
  p.p = pixels.data();
  p.x = x;
  p.y = y;
  p.bytes_per_pixel = 1;
  writebmp(name.c_str(), p, verbose);
  return read_file(name);
}

unsigned le32(const bytes& b, int offset) {
  return b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 | static_cast<unsigned>(b[offset + 3]) << 24;
}

}  // namespace

TEST(Bmp, HeaderRowsAndPadding) {
  temp_dir dir;
  const bytes five = write_bmp(dir.file("a.bmp"), 5, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  ASSERT_EQ(five.size(), 1094u);
  EXPECT_EQ(five[0], 'B');
  EXPECT_EQ(five[1], 'M');
  struct field {
    int offset;
    unsigned value;
  } fields[] = {{2, 1094}, {6, 0}, {10, 1078}, {14, 40}, {18, 5}, {22, 2}, {26, 1 | 8 << 16},
                {30, 0}, {34, 16}, {38, 256}, {42, 256}, {46, 256}, {50, 256}};
  for (const auto& f : fields) EXPECT_EQ(le32(five, f.offset), f.value) << "offset " << f.offset;
  // The second image row comes first, each row padded to eight bytes.
  const bytes rows(five.begin() + 1078, five.end());
  EXPECT_EQ(rows, (bytes{6, 7, 8, 9, 10, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0}));

  const bytes four = write_bmp(dir.file("b.bmp"), 4, 1, {9, 8, 7, 6});
  ASSERT_EQ(four.size(), 1082u);
  EXPECT_EQ(le32(four, 2), 1082u);
  EXPECT_EQ(le32(four, 34), 4u);
  EXPECT_EQ(bytes(four.begin() + 1078, four.end()), (bytes{9, 8, 7, 6}));

  // Palette entries as blue, green, red, 0.
  struct entry {
    int index;
    bytes bgr0;
  } entries[] = {{0x00, {0x3F, 0x3F, 0x3F, 0}}, {0xC0, {0xFF, 0xFF, 0xFF, 0}},
                 {0xD0, {0x7F, 0x7F, 0xFF, 0}}, {0xE0, {0xFF, 0x7F, 0x7F, 0}},
                 {0x80, {0xBF, 0xBF, 0xBF, 0}}, {0x47, {0x7F, 0x7F, 0x7F, 0}},
                 {0x10, {0x3F, 0x3F, 0x7F, 0}}, {0xF8, {0x7F, 0x7F, 0x7F, 0}}};
  for (const auto& e : entries) {
    const auto at = four.begin() + 54 + 4 * e.index;
    EXPECT_EQ(bytes(at, at + 4), e.bgr0) << "entry " << e.index;
  }
}

TEST(Bmp, NetpbmReadsTheTints) {
  temp_dir dir;
  // Paper, paper with a box mark (red), paper with a frame mark (blue), ink,
  // light grey; the marker bits 0..3 do not show.
  write_bmp(dir.file("t.bmp"), 5, 1, {0xC7, 0xD0, 0xE0, 0x08, 0x80});
  ASSERT_FALSE(run_to_file("bmptopnm '" + dir.file("t.bmp") + "'", dir.file("t.ppm")).empty());
  const anymap m = read_pnm(dir.file("t.ppm"));
  ASSERT_EQ(m.kind, '6');
  EXPECT_EQ(m.x, 5);
  EXPECT_EQ(m.y, 1);
  EXPECT_EQ(m.data, (bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x7F, 0x7F, 0x7F, 0xFF,
                           0x3F, 0x3F, 0x3F, 0xBF, 0xBF, 0xBF}));
}

TEST(Bmp, RefusesWhatTheHeaderCannotHoldAndFailedOpens) {
  temp_dir dir;
  fatal_throws guard;
  unsigned char one = 0;
  const std::string refused = "ERROR pcx L118: image size does not fit a BMP header\n";
  struct case_ {
    int x, y;
    std::string message;
  } cases[] = {
      {0, 1, refused},
      {1, 0, refused},
      {-3, 2, refused},
      {1, 1, " error opening file\nERROR pcx L119: open\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " x " << c.y);
    pixmap p;
    p.p = &one;
    p.x = c.x;
    p.y = c.y;
    const std::string name = c.message == refused ? dir.file("r.bmp") : dir.file("no/such/dir.bmp");
    testing::internal::CaptureStderr();
    EXPECT_THROW(writebmp(name.c_str(), p, 0), fatal_error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_FALSE(fs::exists(dir.file("r.bmp")));
  }
}

// The header holds 16-bit sides: an image wider or taller than 65535 pixels
// is not written and the run goes on; 65535 still fits.
TEST(Bmp, SidesAbove65535AreSkippedWithAWarning) {
  temp_dir dir;
  fatal_throws guard;
  struct case_ {
    int x, y;
    bool written;
  } cases[] = {{65535, 1, true}, {65536, 1, false}, {1, 65535, true}, {1, 65536, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " x " << c.y);
    const std::string name = dir.file("wide.bmp");
    fs::remove(name);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(c.x) * c.y, 0xC0);
    pixmap p;
    p.p = pixels.data();
    p.x = c.x;
    p.y = c.y;
    testing::internal::CaptureStderr();
    writebmp(name.c_str(), p, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    if (!c.written) {
      EXPECT_EQ(err, "Warning: " + name + " not written: " + std::to_string(c.x) + " x " + std::to_string(c.y) +
                         " pixels, a BMP holds at most 65535 x 65535\n");
      EXPECT_FALSE(fs::exists(name));
      continue;
    }
    EXPECT_EQ(err, "");
    const bytes file = read_file(name);
    const std::size_t row = (static_cast<std::size_t>(c.x) + 3) / 4 * 4;
    ASSERT_EQ(file.size(), 1078 + row * c.y);
    EXPECT_EQ(le32(file, 18), static_cast<unsigned>(c.x));
    EXPECT_EQ(le32(file, 22), static_cast<unsigned>(c.y));
  }
}

// The program reads a PCX page as it reads the anymap twin: same text, same
// status, whichever coding and plane count the file uses.
TEST(Pcx, ProgramReadsPcxPagesAsTheirTwins) {
  temp_dir dir;
  const anymap pbm = read_pnm(fixtures + "word.pbm");
  const anymap pgm = read_pnm(fixtures + "word.pgm");
  const anymap ppm = read_pnm(fixtures + "word.ppm");
  write_file(dir.file("raw1.pcx"), raw_pcx_from_pbm(pbm));
  write_file(dir.file("raw8.pcx"), raw_pcx_from_pgm(pgm));
  // The red plane of the colour page as a grey page: its twin for 24 bits.
  anymap red_page = pgm;
  red_page.data = channel(ppm, 0);
  bytes red_pgm;
  const std::string head = "P5\n163 71\n255\n";
  red_pgm.assign(head.begin(), head.end());
  red_pgm.insert(red_pgm.end(), red_page.data.begin(), red_page.data.end());
  write_file(dir.file("red.pgm"), red_pgm);
  write_file(dir.file("raw24.pcx"), raw_pcx_from_ppm(ppm));

  struct case_ {
    std::string pcx, twin;
  } cases[] = {
      {fixtures + "word-1bit.pcx", fixtures + "word.pbm"},
      {fixtures + "word-grey8.pcx", fixtures + "word.pgm"},
      {fixtures + "word-rgb24.pcx", dir.file("red.pgm")},
      {dir.file("raw1.pcx"), fixtures + "word.pbm"},
      {dir.file("raw8.pcx"), fixtures + "word.pgm"},
      {dir.file("raw24.pcx"), dir.file("red.pgm")},
      {run_to_file("ppmtopcx -planes=2 '" + fixtures + "word.pbm'", dir.file("nb2.pcx")), fixtures + "word.pbm"},
      {run_to_file("ppmtopcx -8bit '" + fixtures + "word.pgm'", dir.file("nb8.pcx")), fixtures + "word.pgm"},
      {run_to_file("ppmtopcx -24bit '" + fixtures + "word.pgm'", dir.file("nb24.pcx")), fixtures + "word.pgm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pcx);
    ASSERT_FALSE(c.pcx.empty()) << "ppmtopcx failed";
    const auto from_pcx = test_support::run_program({TARVIK_BINARY, c.pcx});
    const auto from_twin = test_support::run_program({TARVIK_BINARY, c.twin});
    EXPECT_EQ(from_pcx.status, 0) << from_pcx.err;
    EXPECT_EQ(from_pcx.status, from_twin.status);
    EXPECT_EQ(from_pcx.out, from_twin.out);
    EXPECT_NE(from_pcx.out.find_first_not_of(" \n"), std::string::npos) << "no text";
  }
}

// Cut and damaged files end the program with status 1, a message and no
// text on standard output.
TEST(Pcx, ProgramEndsOnDamagedFiles) {
  temp_dir dir;
  const bytes one_bit = read_file(fixtures + "word-1bit.pcx");
  const bytes rgb = read_file(fixtures + "word-rgb24.pcx");
  bytes garbage_body = pcx_header(sized(8, 1, 200, 200, 1, 200));
  for (int i = 0; i < 1000; i++) garbage_body.push_back(static_cast<unsigned char>(i * 37 + 11));
  struct case_ {
    std::string name;
    bytes file;
    std::string message;
  } cases[] = {
      {"header.pcx", bytes(one_bit.begin(), one_bit.begin() + 60), "ERROR pcx L27: read PCX header\n"},
      {"cut1.pcx", bytes(one_bit.begin(), one_bit.begin() + 700), "ERROR pcx L66: pixel data ended early\n"},
      {"cut24.pcx", bytes(rgb.begin(), rgb.end() - 500), "ERROR pcx L66: pixel data ended early\n"},
      {"body.pcx", garbage_body, "ERROR pcx L66: pixel data ended early\n"},
      {"text.pcx", bytes(200, 'x'), "ERROR pcx L28: no ZSoft sign\n"},
      {"huge.pcx", concat(pcx_header(sized(1, 1, 46341, 46341, 1, 5793)), bytes(4096, 0xFF)),
       "ERROR pcx L35: image too large\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file(c.name), c.file);
    const auto r = test_support::run_program({TARVIK_BINARY, dir.file(c.name)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// Every cut of a valid file, and headers with arbitrary fields over
// arbitrary bytes, either give a page of the header's size or end with
// status 1; never a read or write out of bounds (run under the sanitizers).
TEST(Pcx, CutAndRandomFilesNeverReadOutOfBounds) {
  temp_dir dir;
  fatal_throws guard;
  const std::string name = dir.file("f.pcx");
  auto outcome = [&](const bytes& file, int* x, int* y) {
    write_file(name, file);
    pixmap p;
    testing::internal::CaptureStderr();
    bool read = true;
    try {
      readpcx(name.c_str(), &p, 0);
    } catch (const fatal_error& e) {
      EXPECT_EQ(e.status, 1);
      read = false;
    }
    testing::internal::GetCapturedStderr();
    if (read) {
      *x = p.x;
      *y = p.y;
      std::free(p.p);
    }
    return read;
  };
  // Files without a trailing palette need every byte; a grey file cut in
  // its palette still holds all its pixels.
  for (const char* fixture : {"word-1bit.pcx", "word-grey8.pcx", "word-rgb24.pcx"}) {
    const bytes whole = read_file(fixtures + fixture);
    const bool needs_all = std::string(fixture) != "word-grey8.pcx";
    for (std::size_t n = 0; n < whole.size(); n += 7) {
      SCOPED_TRACE(testing::Message() << fixture << " cut at " << n);
      int x = 0, y = 0;
      const bool read = outcome(bytes(whole.begin(), whole.begin() + n), &x, &y);
      if (needs_all) {
        EXPECT_FALSE(read);
      }
      if (read) {
        EXPECT_EQ(x, 163);
        EXPECT_EQ(y, 71);
      }
    }
  }
  unsigned seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 400; round++) {
    header_fields f;
    f.encoding = next() % 3;
    f.bits = next() % 2 ? 1 : 8;
    f.xmin = next() % 4;
    f.xmax = f.xmin + next() % 40 - 2;
    f.ymin = next() % 4;
    f.ymax = f.ymin + next() % 20 - 2;
    f.planes = next() % 6;
    f.bytes_per_line = next() % 48;
    bytes file = pcx_header(f);
    const int body = next() % 1500;
    for (int i = 0; i < body; i++) file.push_back(next() & 0xFF);
    int x = 0, y = 0;
    if (outcome(file, &x, &y)) {
      EXPECT_EQ(x, f.xmax - f.xmin + 1);
      EXPECT_EQ(y, f.ymax - f.ymin + 1);
    }
  }
}
