// Debug listings and debug images on tiny hand-drawn pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/output.h"
#include "pipeline_page.h"
#include "run_support.h"

namespace {

using pipeline_test::page_job;
using bytes = std::vector<unsigned char>;
namespace fs = std::filesystem;

constexpr unsigned char P = 248;  // paper without marker bits

void set_rows(page_job& t, const std::vector<bytes>& rows) {
  for (std::size_t y = 0; y < rows.size(); y++)
    for (std::size_t x = 0; x < rows[y].size(); x++) t.at(x, y) = rows[y][x];
}

template <class F>
std::string stderr_of(F f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

}  // namespace

TEST(Output, RectangleListingShowsPixelClasses) {
  // Ink '@', dark grey ';' (below cs+20), light grey ',' (below cs+40),
  // paper '.', a gap the fax filter closes '1' (at (1,1)), a gap only the
  // tree filter closes '2' (at (4,1), ink left and right, paper around).
  page_job t(6, 3);
  set_rows(t, {{0, 170, 190, 255, 255, 255}, {255, 255, 0, 0, 255, 0}, {255, 0, 255, 255, 255, 255}});
  int end = 0;
  EXPECT_EQ(stderr_of([&] { end = out_b(nullptr, &t.job.page, 0, 0, 6, 3, 160); }),
            "# list pattern   x=   0    0 d=  6   3 t=1 1\n"
            "@;,...-\n"
            ".1@@2@\n"
            ".@....-\n");
  EXPECT_EQ(end, 3);
  EXPECT_EQ(pixel_filter_state(), 0);

  // Under a pixel filter the reading is final: ink or paper.
  pixel_filter_state() = 1;
  EXPECT_EQ(stderr_of([&] { out_b(nullptr, &t.job.page, 0, 0, 6, 3, 160); }),
            "# list pattern   x=   0    0 d=  6   3 t=1 1\n"
            "@.....-\n"
            ".@@@.@\n"
            ".@....-\n");
  EXPECT_EQ(pixel_filter_state(), 1);
}

TEST(Output, ListingBlockSizes) {
  struct case_ {
    int width, height;
    int sx, sy, rows, columns;
  } cases[] = {
      {100, 400, 2, 11, 37, 50},
      {79, 39, 1, 1, 39, 79},
      {80, 40, 2, 2, 20, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    page_job t(c.width, c.height);
    char head[80];
    std::snprintf(head, sizeof head, "# list pattern   x=   0    0 d=%3d %3d t=%d %d\n", c.width, c.height, c.sx, c.sy);
    const std::string out = stderr_of([&] { out_b(nullptr, &t.job.page, 0, 0, c.width, c.height, 160); });
    ASSERT_EQ(out.compare(0, std::strlen(head), head), 0) << out.substr(0, 60);
    std::vector<std::string> rows;
    std::size_t at = std::strlen(head);
    for (std::size_t nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1) rows.push_back(out.substr(at, nl - at));
    ASSERT_EQ(static_cast<int>(rows.size()), c.rows);
    EXPECT_EQ(rows.front(), std::string(c.columns, '.') + "-");
    for (std::size_t i = 1; i + 1 < rows.size(); i++) EXPECT_EQ(rows[i], std::string(c.columns, '.'));
    // The last row block starts on the last row only when sy divides evenly.
    const bool last_marked = (c.rows - 1) * c.sy == c.height - 1;
    EXPECT_EQ(rows.back(), std::string(c.columns, '.') + (last_marked ? "-" : ""));
  }

  // A block shows its first pixel of a class: dark grey before ink.
  page_job t(80, 1);
  t.at(0, 0) = 170;
  t.at(1, 0) = 0;
  EXPECT_EQ(stderr_of([&] { out_b(nullptr, &t.job.page, 0, 0, 80, 1, 160); }),
            "# list pattern   x=   0    0 d= 80   1 t=2 1\n;" + std::string(39, '.') + "-\n");
}

TEST(Output, BoxListingWithDataAndGuideRows) {
  // A box over columns 2..4, rows 3..5, with a dot above it: the listing
  // starts at the line's capital row m1 = 1 so the dot shows.
  page_job t(8, 8);
  t.at(3, 1) = 0;
  t.at(3, 4) = 0;
  t.at(3, 5) = 0;
  box* b = t.add_box(2, 3, 4, 5, 'a');
  b->ac = NOT_RECOGNIZED;
  b->mod = ' ';
  b->dots = 1;
  b->line = 3;
  b->m1 = 1;
  b->m2 = 3;
  b->m3 = 5;
  b->m4 = 6;
  b->start_x = 3;
  b->start_y = 4;
  b->cand_count = 2;
  b->cand_code[0] = 'a';
  b->cand_weight[0] = 97;
  b->cand_code[1] = 0x161;
  b->cand_weight[1] = 40;
  b->object = strdup("xy");
  int end = 0;
  EXPECT_EQ(stderr_of([&] { end = out_x(b); }),
            "\n# list box dots=1 c=a ac=(?) mod=  line=3 m= -2 0 2 3 r= 1 1"
            "\n# list box object=xy"
            "\n# list box char:  a(97) (0x0161)(40)\n"
            "# list pattern   x=   2    3 d=  3   5 t=1 1\n"
            ".@.<\n"
            "...\n"
            "...<-\n"
            ".@.\n"
            ".@.<-\n");
  EXPECT_EQ(end, 6);

  // Without dots the listing keeps to the box; no candidates, no object.
  b->dots = 0;
  b->cand_count = 0;
  std::free(b->object);
  b->object = nullptr;
  b->c = NOT_RECOGNIZED;
  EXPECT_EQ(stderr_of([&] { end = out_x(b); }),
            "\n# list box dots=0 c=(?) ac=(?) mod=  line=3 m= -2 0 2 3 r= 1 1\n"
            "# list pattern   x=   2    3 d=  3   3 t=1 1\n"
            "...<-\n"
            ".@.\n"
            ".@.<-\n");
  EXPECT_EQ(end, 6);
}

TEST(Output, TwoBoxesSideBySideByMarkerBits) {
  // Ink by marks: none 'O', 1..4 'X', 5..6 'x', 7 '@'; paper: none '.',
  // any ','. The second box is taller: the first shows the row below it.
  page_job t(7, 3);
  set_rows(t, {{0, 1, 5, P, P, 7, P}, {6, P | 3, P, P, P, 0, 4}, {0, 3, P, P, P, P | 2, 2}});
  box* first = t.add_box(0, 0, 2, 1);
  box* second = t.add_box(5, 0, 6, 2);
  EXPECT_EQ(stderr_of([&] { out_x2(first, second); }),
            "\n# list 2 patterns"
            "\nOXx  @."
            "\nx,.  OX"
            "\nOX.  ,X");
}

TEST(Output, ShapeListSelectsByCharacterList) {
  page_job t(30, 6);
  t.fill(0, 0, 4, 3);  // frame: 5 x 4 around a 3 x 2 hole
  for (int y = 1; y <= 2; y++)
    for (int x = 1; x <= 3; x++) t.at(x, y) = 255;
  t.add_box(0, 0, 4, 3);
  t.fill(6, 0, 8, 2);  // solid 3 x 3
  t.add_box(6, 0, 8, 2, 'a');
  t.at(10, 0) = 0;  // two pieces
  t.at(12, 2) = 0;
  t.add_box(10, 0, 12, 2, 0x161);
  t.fill(14, 0, 15, 0);
  t.add_box(14, 0, 15, 0, 'b');
  const std::string frame = "\n# list shape   0 x=   0    0 d=  5   4 h=1 o=1 dots=0 e000 (?)";
  const std::string solid = "\n# list shape   1 x=   6    0 d=  3   3 h=0 o=1 dots=0 0061 a";
  const std::string pieces = "\n# list shape   2 x=  10    0 d=  3   3 h=0 o=2 dots=0 0161 (0x0161)";
  const std::string bar = "\n# list shape   3 x=  14    0 d=  2   1 h=0 o=1 dots=0 0062 b";
  struct case_ {
    const char* list;
    std::string out;
  } cases[] = {
      {"_", frame},
      {"a_", frame + solid},
      {"ab", solid + bar},
      {nullptr, frame + solid + pieces + bar},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list ? c.list : "(null)");
    int result = -1;
    EXPECT_EQ(stderr_of([&] { result = output_list(&t.job.page, c.list); }), c.out);
    EXPECT_EQ(result, 0);
  }

  // With verbose bit 4 each listed shape is followed by its picture.
  t.job.verbose = VERBOSE_PATTERNS;
  EXPECT_EQ(stderr_of([&] { output_list(nullptr, "b"); }),
            bar + "\n# list box dots=0 c=b ac=(?) mod=(0x00) line=0 m= 0 0 0 0 r= 0 0\n"
                  "# list pattern   x=  14    0 d=  2   1 t=1 1\n"
                  "@@<-\n");
}

namespace {

using test_support::temp_dir;

bytes read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return bytes(std::istreambuf_iterator<char>(in), {});
}

// The debug copy as rows of marks (the drawn bits 0x30 only).
std::vector<std::string> marks(const pixmap& ppo) {
  std::vector<std::string> rows;
  for (int y = 0; y < ppo.y; y++) {
    std::string row;
    for (int x = 0; x < ppo.x; x++) {
      const int m = ppo.p[x + y * ppo.x] & 0x30;
      row += m == 0 ? '.' : m == 0x20 ? 'F' : m == 0x10 ? 'u' : '#';
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST(Output, DebugImageMarks) {
  temp_dir dir;
  struct case_ {
    int options;
    std::vector<std::string> expected;
  } cases[] = {
      // Every second row of the sides and every second column of the top
      // and bottom from the corner; a checkerboard inside the unrecognised
      // box; the picture's two diagonals; the space and the newline box
      // are not drawn; the box reaching past the image is clipped.
      {1, {"F.F.F.FFF..",
           "..u...F.F..",
           "F.F.F.....F",
           "...........",
           "..........F",
           "..........."}},
      {2, {"FFFFF.FFF..",
           "FuuuF.FFF..",
           "FFFFF.....F",
           "..........F",
           "..........F",
           "..........F"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    page_job t(11, 6);
    t.add_box(0, 0, 4, 2);
    t.add_box(6, 0, 8, 1, PICTURE);
    t.add_box(1, 3, 3, 4, ' ');
    t.add_box(0, 5, 5, 5, '\n');
    t.add_box(10, 2, 14, 9, 'x');
    pixmap& ppo = t.job.tmp.ppo;
    ppo.p = static_cast<unsigned char*>(std::malloc(11 * 6));
    std::memset(ppo.p, 0xC0, 11 * 6);
    ppo.x = 11;
    ppo.y = 6;
    ppo.bytes_per_pixel = 1;
    const std::string name = dir.file("out20.bmp");
    EXPECT_EQ(write_img(name.c_str(), &ppo, &t.job.page, c.options), 0);
    EXPECT_EQ(marks(ppo), c.expected);
    // The page itself is not drawn into.
    EXPECT_EQ(t.at(0, 0), 255);
    // Written as BMP, bottom row first, rows padded to 12 bytes.
    const bytes file = read_file(name);
    ASSERT_EQ(file.size(), 1078u + 12 * 6);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(bytes(file.begin() + 1078, file.begin() + 1078 + 11), bytes(ppo.p + 5 * 11, ppo.p + 6 * 11));
  }
}

TEST(Output, DebugImageFormatByName) {
  temp_dir dir;
  struct case_ {
    const char* name;
    std::string magic;
  } cases[] = {{"a.pgm", "P5"}, {"a.pgm.bmp", "P5"}, {"x.pgmfoo", "P5"}, {"out30.bmp", "BM"}, {"a.PGM", "BM"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page_job t(4, 2);
    pixmap& ppo = t.job.tmp.ppo;
    ppo.p = static_cast<unsigned char*>(std::malloc(8));
    std::memset(ppo.p, 0xC5, 8);
    ppo.x = 4;
    ppo.y = 2;
    ppo.bytes_per_pixel = 1;
    const std::string name = dir.file(c.name);
    write_img(name.c_str(), &ppo, &t.job.page, 1);
    const bytes file = read_file(name);
    ASSERT_GE(file.size(), 2u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 2), c.magic);
    if (c.magic == "P5") {
      EXPECT_EQ(bytes(file.end() - 8, file.end()), bytes(8, 0xC5));  // marker bits kept
    }
  }
}

namespace {

// A white 100 x 50 page with three plus signs, 15 x 15 with arms 3 wide,
// at columns 10, 40 and 70 from row 10: three boxes on one text line.
constexpr int PAGE_W = 100, PAGE_H = 50;
constexpr int PLUS_X[] = {10, 40, 70};
constexpr int PLUS_Y = 10, PLUS_SIZE = 15;

bool plus_ink(int x, int y) {
  for (int x0 : PLUS_X) {
    const int i = x - x0, j = y - PLUS_Y;
    if (i < 0 || j < 0 || i >= PLUS_SIZE || j >= PLUS_SIZE) continue;
    if ((i >= 6 && i <= 8) || (j >= 6 && j <= 8)) return true;
  }
  return false;
}

std::string plus_page() {
  std::string pgm = "P5\n" + std::to_string(PAGE_W) + " " + std::to_string(PAGE_H) + "\n255\n";
  for (int y = 0; y < PAGE_H; y++)
    for (int x = 0; x < PAGE_W; x++) pgm += static_cast<char>(plus_ink(x, y) ? 0 : 255);
  return pgm;
}

// Colours (red, green, blue) that a debug-image byte can show for each of
// the two drawing bits, over the four grey levels of its top bits.
using rgb = std::array<int, 3>;
const std::vector<rgb>& colours_of(int bits) {
  static const std::vector<rgb> none = {{0x3F, 0x3F, 0x3F}, {0x7F, 0x7F, 0x7F}, {0xBF, 0xBF, 0xBF}, {0xFF, 0xFF, 0xFF}};
  static const std::vector<rgb> box = {{0x7F, 0x3F, 0x3F}, {0x7F, 0x7F, 0x7F}, {0xFF, 0x3F, 0x3F}, {0xFF, 0x7F, 0x7F}};
  static const std::vector<rgb> frame = {{0x3F, 0x3F, 0x3F}, {0x7F, 0x7F, 0x7F}, {0x3F, 0x3F, 0xBF}, {0x7F, 0x7F, 0xFF}};
  static const std::vector<rgb> both = {{0x7F, 0x3F, 0x3F}, {0x7F, 0x7F, 0x7F}};
  return bits == 0 ? none : bits == 0x10 ? box : bits == 0x20 ? frame : both;
}

// The drawing bits write_img puts at (x, y) for the three unrecognised boxes.
int drawn_bits(int x, int y, bool solid) {
  int bits = 0;
  for (int x0 : PLUS_X) {
    const int x1 = x0 + PLUS_SIZE - 1, y0 = PLUS_Y, y1 = PLUS_Y + PLUS_SIZE - 1;
    if (x < x0 || x > x1 || y < y0 || y > y1) continue;
    const bool side = (x == x0 || x == x1) && (solid || (y - y0) % 2 == 0);
    const bool edge = (y == y0 || y == y1) && (solid || (x - x0) % 2 == 0);
    if (side || edge) bits |= 0x20;
    if (x > x0 && x < x1 && y > y0 && y < y1 && (solid || (x + y) % 2 == 1)) bits |= 0x10;
  }
  return bits;
}

bool shows(const rgb& c, int bits) {
  const auto& set = colours_of(bits);
  return std::find(set.begin(), set.end(), c) != set.end();
}

}  // namespace

TEST(Output, ProgramWritesDebugImagesAndListsUnknownShapes) {
  temp_dir dir;
  test_support::write_file(dir.file("plus.pgm"), plus_page());
  const auto r = test_support::run_program({TARVIK_BINARY, "-v", "38", "-c", "_", "-m", "256", "plus.pgm"}, "", dir.path.string());
  ASSERT_EQ(r.status, 0) << r.err;

  // The shape list: each unrecognised box, then its picture (bit 4).
  std::vector<std::string> picture;
  for (int j = 0; j < PLUS_SIZE; j++) {
    std::string row;
    for (int i = 0; i < PLUS_SIZE; i++) row += plus_ink(PLUS_X[0] + i, PLUS_Y + j) ? '@' : '.';
    picture.push_back(row);
  }
  for (int n = 0; n < 3; n++) {
    SCOPED_TRACE(n);
    char head[120];
    std::snprintf(head, sizeof head, "\n# list shape %3d x=%4d %4d d=%3d %3d h=0 o=1 dots=0 e000 (?)\n# list box dots=0 c=(?) ac=(?) mod=(0x00) line=",
                  n, PLUS_X[n], PLUS_Y, PLUS_SIZE, PLUS_SIZE);
    const std::size_t at = r.err.find(head);
    ASSERT_NE(at, std::string::npos) << r.err;
    char pattern[80];
    std::snprintf(pattern, sizeof pattern, "\n# list pattern   x=%4d %4d d= 15  15 t=1 1\n", PLUS_X[n], PLUS_Y);
    const std::size_t rows_at = r.err.find(pattern, at);
    ASSERT_NE(rows_at, std::string::npos);
    std::istringstream rows(r.err.substr(rows_at + std::strlen(pattern)));
    for (int j = 0; j < PLUS_SIZE; j++) {
      std::string line;
      std::getline(rows, line);
      const bool edge_row = j == 0 || j == PLUS_SIZE - 1;
      EXPECT_EQ(!line.empty() && line.back() == '-', edge_row) << line;
      while (!line.empty() && (line.back() == '-' || line.back() == '<')) line.pop_back();
      EXPECT_EQ(line, picture[j]) << "row " << j;
    }
  }

  // Both images read back at the page's size, with frames tinted blue and
  // unrecognised interiors red: every second pixel in out20.bmp, all of
  // them in out30.bmp. Other pixels carry no red tint (the line finder's
  // dashes may add blue).
  for (const bool solid : {false, true}) {
    const std::string image = solid ? "out30.bmp" : "out20.bmp";
    SCOPED_TRACE(image);
    const auto pnm = test_support::run_program({"bmptopnm", dir.file(image)});
    ASSERT_EQ(pnm.status, 0) << pnm.err;
    std::istringstream in(pnm.out);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    in.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(w, PAGE_W);
    ASSERT_EQ(h, PAGE_H);
    const std::string data = pnm.out.substr(static_cast<std::size_t>(in.tellg()));
    ASSERT_EQ(data.size(), 3u * PAGE_W * PAGE_H);
    int wrong = 0;
    for (int y = 0; y < PAGE_H; y++)
      for (int x = 0; x < PAGE_W; x++) {
        const unsigned char* px = reinterpret_cast<const unsigned char*>(data.data()) + 3 * (x + y * PAGE_W);
        const rgb c = {px[0], px[1], px[2]};
        const int bits = drawn_bits(x, y, solid);
        const bool ok = (bits & 0x20) ? shows(c, bits) : shows(c, bits) || shows(c, bits | 0x20);
        if (!ok && wrong++ < 5) ADD_FAILURE() << "pixel " << x << "," << y << " bits " << bits;
      }
    EXPECT_EQ(wrong, 0);
  }
}
