// Debug listings and debug images on tiny hand-drawn pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/output.h"
#include "pipeline_page.h"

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
  EXPECT_EQ(t.job.tmp.pixel_filter, 0);

  // Under a pixel filter the reading is final: ink or paper.
  t.job.tmp.pixel_filter = 1;
  EXPECT_EQ(stderr_of([&] { out_b(nullptr, &t.job.page, 0, 0, 6, 3, 160); }),
            "# list pattern   x=   0    0 d=  6   3 t=1 1\n"
            "@.....-\n"
            ".@@@.@\n"
            ".@....-\n");
  EXPECT_EQ(t.job.tmp.pixel_filter, 1);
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

struct temp_dir {
  fs::path path = fs::temp_directory_path() / ("tarvik-output-" + std::to_string(::getpid()));
  temp_dir() { fs::create_directories(path); }
  ~temp_dir() { fs::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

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
