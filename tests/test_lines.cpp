// Output text lines: indentation, word spaces, blank lines, encodings and
// HTML colours, and the line list the driver reads and releases.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/box.h"
#include "core/fatal.h"
#include "core/job.h"
#include "core/unicode.h"
#include "pipeline/lines.h"
#include "own_job.h"

namespace {

constexpr const char* RED = "<font color=#ff0000 >";
constexpr const char* BLUE = "<font color=#0000ff >";
constexpr const char* END = "</font>";

using Lines = std::vector<std::string>;

class TextLines : public test_support::sized_page_test {
 protected:
  void SetUp() override {
    sized_page_test::SetUp();
    job.mX = 10;
    set_uniform_lines(3);
  }
  void TearDown() override {
    free_textlines();
    sized_page_test::TearDown();
  }

  // n lines 30 rows apart: m2[i] = 30i+4, m3[i] = 30i+14. Gaps: 34 from the
  // page top, 20 between lines; with n >= 3 the median is 20 (T = 35), with
  // n = 2 it is 34; no gap passes its threshold.
  void set_uniform_lines(int n) {
    text_line_table& t = job.lines;
    t.line_count = n + 1;
    t.dy = 0;
    t.m1[0] = t.m2[0] = t.m3[0] = t.m4[0] = 0;
    t.x0[0] = 0;
    t.x1[0] = PAGE_WIDTH;
    for (int i = 1; i <= n; i++) {
      t.m1[i] = 30 * i;
      t.m2[i] = 30 * i + 4;
      t.m3[i] = 30 * i + 14;
      t.m4[i] = 30 * i + 18;
      t.x0[i] = 0;
      t.x1[i] = PAGE_WIDTH - 1;
    }
  }

  box* add_box(charcode c, int x0, int y0, int line, int weight = 100) {
    box* b = malloc_box(nullptr);
    EXPECT_NE(b, nullptr);
    b->c = c;
    b->ac = NOT_RECOGNIZED;
    b->x0 = x0;
    b->x1 = x0 + 8;
    b->y0 = y0;
    b->y1 = y0 + 14;
    b->num = job.boxes.count + 1;
    b->line = line;
    b->image = &job.page;
    if (weight > 0) {
      b->cand_count = 1;
      b->cand_code[0] = c;
      b->cand_weight[0] = weight;
    }
    EXPECT_EQ(list_app(&job.boxes, b), 0);
    return b;
  }

  box* add_break(charcode c, int x0, int x1, int line) {
    box* b = add_box(c, x0, 0, line, 0);
    b->x1 = x1;
    b->num = -1;
    return b;
  }
  void add_newline(int line) { add_break('\n', 0, 0, line); }
  void add_space(int x0, int x1, int line) { add_break(' ', x0, x1, line); }

  Lines build(int mode = 0, std::string* err = nullptr) {
    testing::internal::CaptureStderr();
    store_boxtree_lines(mode);
    const std::string e = testing::internal::GetCapturedStderr();
    if (err) *err = e;
    Lines out;
    for (int n = 0; const char* s = getTextLine(n); n++) out.push_back(s);
    return out;
  }
};

TEST(MedianGap, MiddleOfTheSortedGapsBetweenEntries) {
  // d[i] = m2[i+1] - m3[i]; entry 0 has rows 0.
  struct Case {
    std::vector<int> m2, m3;  // entries 0..n-1
    int expected;
  };
  const Case cases[] = {
      {{}, {}, 0},                                      // no entry
      {{0}, {0}, 0},                                    // entry 0 alone
      {{0, 14}, {0, 24}, 14},                           // d = {14}
      {{0, 14, 44, 74}, {0, 24, 54, 84}, 20},           // {14, 20, 20}
      {{0, 14, 34, 74, 104}, {0, 24, 44, 84, 114}, 20}, // {14, 10, 30, 20}: upper middle
      {{0, 10, 5, 40}, {0, 30, 45, 50}, -5},            // {10, -25, -5}
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.m2));
    text_line_table t{};
    t.line_count = static_cast<int>(c.m2.size());
    for (int i = 0; i < t.line_count; i++) {
      t.m2[i] = c.m2[i];
      t.m3[i] = c.m3[i];
    }
    EXPECT_EQ(calc_median_gap(&t), c.expected);
  }
}

TEST_F(TextLines, BlankLinesForWideGaps) {
  // Lines 1..4, gaps {10 from the top, X, 10, 10}: median 10, T = 70/4 = 17.
  // r = X - 17 blank lines while r > 0, r -= 10.
  struct Case {
    int gap, blanks;
  };
  const Case cases[] = {{17, 0}, {18, 1}, {27, 1}, {28, 2}, {37, 2}, {38, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    TearDown();
    SetUp();
    text_line_table& t = job.lines;
    t.line_count = 5;
    t.m2[1] = 10, t.m3[1] = 20;
    t.m2[2] = 20 + c.gap, t.m3[2] = t.m2[2] + 10;
    t.m2[3] = t.m3[2] + 10, t.m3[3] = t.m2[3] + 10;
    t.m2[4] = t.m3[3] + 10, t.m3[4] = t.m2[4] + 10;
    for (int i = 1; i <= 4; i++) {
      t.m1[i] = t.m2[i] - 4;
      t.m4[i] = t.m3[i] + 4;
      t.x0[i] = 0;
    }
    add_box('a', 50, 10, 1);
    add_newline(2);
    add_box('b', 50, 60, 2);
    add_newline(3);
    add_box('c', 50, 90, 3);
    add_newline(4);
    add_box('d', 50, 120, 4);
    EXPECT_EQ(build(), (Lines{"a" + std::string(c.blanks, '\n'), "b", "c", "d"}));
  }
}

TEST_F(TextLines, NonPositiveMedianGapFallsBackToEightAndTwelve) {
  // Gaps {10, X, -5, -5, -5}: median -5. With G 8 and T 12, r = X - 12.
  struct Case {
    int gap, blanks;
  };
  const Case cases[] = {{12, 0}, {13, 1}, {20, 1}, {21, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    TearDown();
    SetUp();
    text_line_table& t = job.lines;
    t.line_count = 6;
    t.m2[1] = 10, t.m3[1] = 20;
    t.m2[2] = 20 + c.gap, t.m3[2] = t.m2[2] + 10;
    for (int i = 3; i <= 5; i++) t.m2[i] = t.m3[i - 1] - 5, t.m3[i] = t.m2[i] + 10;
    add_box('a', 50, 10, 1);
    add_newline(2);
    add_box('b', 50, 60, 2);
    std::string err;
    EXPECT_EQ(build(0, &err), (Lines{"a" + std::string(c.blanks, '\n'), "b"}));
    EXPECT_EQ(err, "# Warning: non-positive median line gap of -5\n");
  }
}

TEST_F(TextLines, IndentationOfOneBlankPerMeanWidth) {
  // Three lines, first box of each at (x0, y0); k = ((x0 - zone x0) +
  // dy*y0/1000 - I) / 10 blanks, I the least skew-corrected x0.
  struct Case {
    const char* name;
    int dy;
    int zone2_x0;
    int x0[3], y0[3];
    int blanks[3];
  };
  const Case cases[] = {
      {"flat page", 0, 0, {100, 130, 129}, {50, 150, 250}, {0, 3, 2}},
      // adjusted 110, 110, 140
      {"skewed", 100, 0, {100, 90, 110}, {100, 200, 300}, {0, 0, 3}},
      // -7*150/1000 truncates to -1 (not -2): 61-1-50 = 10
      {"negative skew", -7, 0, {50, 61, 70}, {0, 150, 20}, {0, 1, 2}},
      // line 2 in a zone from column 20: (100-20-50)/10
      {"zone", 0, 20, {50, 100, 55}, {50, 150, 250}, {0, 3, 0}},
      // (60-40-50)/10 = -3: none
      {"zone right of the box", 0, 40, {50, 60, 55}, {50, 150, 250}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    job.lines.dy = c.dy;
    job.lines.x0[2] = c.zone2_x0;
    Lines expected;
    for (int i = 0; i < 3; i++) {
      if (i > 0) add_newline(i + 1);
      add_box('a' + i, c.x0[i], c.y0[i], i + 1);
      add_box('x', c.x0[i] + 12, c.y0[i], i + 1);  // no indentation inside a line
      expected.push_back(std::string(c.blanks[i], ' ') + static_cast<char>('a' + i) + "x");
    }
    EXPECT_EQ(build(), expected);
  }
}

TEST_F(TextLines, SpaceBoxesGiveOneBlankPerTwoMeanWidthsPlusOne) {
  // n = (x1-x0)/(2*mX) + 1 with mX 5, truncating toward zero.
  struct Case {
    int width;  // x1 - x0
    int blanks;
  };
  const Case cases[] = {{0, 1}, {9, 1}, {10, 2}, {19, 2}, {20, 3}, {-4, 1}, {-10, 0}, {-25, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    TearDown();
    SetUp();
    job.mX = 5;
    add_box('a', 100, 50, 1);
    add_space(110, 110 + c.width, 1);
    add_box('b', 150, 50, 1);
    EXPECT_EQ(build(), (Lines{"a" + std::string(c.blanks, ' ') + "b"}));
  }
}

TEST_F(TextLines, WithoutMeanWidthNoIndentationAndNoBlanks) {
  job.mX = 0;
  add_box('a', 100, 50, 1);
  add_space(110, 140, 1);
  add_box('b', 150, 50, 1);
  add_newline(2);
  add_box('c', 400, 80, 2);
  EXPECT_EQ(build(), (Lines{"ab", "c"}));
}

TEST_F(TextLines, HtmlColoursByBestWeight) {
  struct Case {
    charcode c;
    int weight;  // 0: no candidates
    std::string expected;
  };
  const Case cases[] = {
      {'x', 95, std::string(RED) + "x" + END},
      {'x', 96, std::string(BLUE) + "x" + END},
      {'x', 98, std::string(BLUE) + "x" + END},
      {'x', 99, "x"},
      {'x', 100, "x"},
      {'<', 100, "&lt;"},
      {'x', 0, std::string(RED) + "x" + END},
      {PICTURE, 0, std::string(RED) + "<!--PICTURE-->" + END},
      {NOT_RECOGNIZED, 0, std::string(RED) + "_" + END},
      {NOT_RECOGNIZED, 100, std::string(RED) + "_" + END},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.c << " weight " << c.weight);
    TearDown();
    SetUp();
    job.out_format = HTML;
    add_box(c.c, 100, 50, 1, c.weight);
    EXPECT_EQ(build(), (Lines{c.expected}));
  }
}

TEST_F(TextLines, EveryFormatEncodesRecognisedAndUnrecognisedBoxes) {
  // A recognised e-acute and an unrecognised box (ac NOT_RECOGNIZED).
  struct Case {
    int format;
    std::string expected;
  };
  const Case cases[] = {
      {ISO8859_1, "\xE9_"},
      {TeX, "\\'e\\_"},
      {HTML, std::string("&eacute;") + RED + "_" + END},
      {SGML, "&#233;&#57344;"},
      {UTF8, "\xC3\xA9_"},
      {ASCII, "(0xe9)(?)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    TearDown();
    SetUp();
    job.out_format = c.format;
    add_box(0xE9, 100, 50, 1);
    add_box(NOT_RECOGNIZED, 112, 50, 1, 0);
    EXPECT_EQ(build(), (Lines{c.expected}));
  }
}

TEST_F(TextLines, UnrecognisedBoxWritesItsAcUnlessComparingIsOff) {
  struct Case {
    charcode c;
    int mode;
    const char* expected;
  };
  const Case cases[] = {
      {NOT_RECOGNIZED, 0, "k"},
      {NOT_RECOGNIZED, MODE_NO_COMPARE, "_"},
      {0, 0, "k"},  // code 0 counts as unrecognised
      {0, MODE_NO_COMPARE | MODE_NO_CONTEXT, "_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TearDown();
    SetUp();
    box* b = add_box(c.c, 100, 50, 1, 0);
    b->ac = 'k';
    EXPECT_EQ(build(c.mode), (Lines{c.expected}));
  }
}

TEST_F(TextLines, ObjectTextIsWrittenOnceAndReleased) {
  job.out_format = HTML;
  box* b = add_box(PICTURE, 100, 50, 1, 0);
  const char note[] = "<!-- barcode? -->";
  b->object = static_cast<char*>(std::malloc(sizeof note));
  std::memcpy(b->object, note, sizeof note);
  add_box('z', 300, 50, 1, 90);
  EXPECT_EQ(build(), (Lines{std::string(note) + RED + "z" + END}));
  EXPECT_EQ(b->object, nullptr);
  // A second build writes the code, the text is gone.
  free_textlines();
  EXPECT_EQ(build(), (Lines{std::string(RED) + "<!--PICTURE-->" + END + RED + "z" + END}));
}

TEST_F(TextLines, ListWithoutNewlineGivesOneLineAndMessagesInVerbose) {
  job.verbose = VERBOSE_INFO;
  add_box('a', 100, 50, 1);
  add_box('b', 112, 50, 1);
  std::string err;
  EXPECT_EQ(build(0, &err), (Lines{"ab"}));
  EXPECT_EQ(err,
            "# store boxtree to lines ..."
            "get_least_line_indent: page_width 1000, dy 0\n"
            "Line 1,  y 50, raw indent 100, adjusted indent 100\n"
            "Minimum indent is 100\n"
            "... 1 lines\n");
}

TEST_F(TextLines, EmptyBoxListStoresOneEmptyLine) {
  EXPECT_EQ(build(), (Lines{""}));
}

TEST_F(TextLines, GetTextLineRangeAndRelease) {
  add_box('a', 100, 50, 1);
  add_newline(2);
  add_box('b', 100, 80, 2);
  EXPECT_EQ(build(), (Lines{"a", "b"}));
  EXPECT_EQ(getTextLine(-1), nullptr);
  EXPECT_EQ(getTextLine(2), nullptr);
  EXPECT_EQ(getTextLine(INT_MAX), nullptr);
  free_textlines();
  EXPECT_EQ(job.text_lines.first, nullptr);
  EXPECT_EQ(job.text_lines.count, 0);
  EXPECT_EQ(getTextLine(0), nullptr);
  free_textlines();  // releasing an empty list is harmless
}

namespace {

// Allocations of the line module that succeed before one fails; -1: none fails.
int allocations_before_failure = -1;

void* fails_after_count(void* block, std::size_t size) {
  if (allocations_before_failure == 0) return nullptr;
  if (allocations_before_failure > 0) allocations_before_failure--;
  return std::realloc(block, size);
}

}  // namespace

// Every allocation of the build is one of these, in this order: the line
// buffer, its growth for a piece of 2000 bytes (two steps of 512 to 2048,
// one reallocation), the copy of the first line at the newline, the copy of
// the last line. Each that fails ends the run like all exhausted memory: the
// message and status 1.
TEST_F(TextLines, FailedAllocationEndsTheRunAsExhaustedMemory) {
  const fatal_handler old_handler = set_fatal_handler(throw_fatal_error);
  const line_allocator old_allocator = set_line_allocator(fails_after_count);
  const std::string long_piece(2000, 'x');
  box* wide = add_box(PICTURE, 100, 50, 1, 0);
  add_newline(2);
  add_box('b', 100, 80, 2);
  struct Case {
    const char* what;
    int before_failure;
  };
  const Case cases[] = {{"line buffer", 0}, {"growth", 1}, {"first line copy", 2}, {"last line copy", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    free_textlines();
    std::free(wide->object);
    wide->object = strdup(long_piece.c_str());
    allocations_before_failure = c.before_failure;
    testing::internal::CaptureStderr();
    int status = -1;
    try {
      store_boxtree_lines(0);
    } catch (const fatal_error& e) {
      status = e.status;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "insufficient memory");
    EXPECT_EQ(status, 1);
  }
  allocations_before_failure = 4;
  free_textlines();
  std::free(wide->object);
  wide->object = strdup(long_piece.c_str());
  EXPECT_EQ(build(), (Lines{long_piece, "b"}));
  set_line_allocator(old_allocator);
  set_fatal_handler(old_handler);
}

TEST(LeastLineIndent, SkipsSpaceAndNewlineBoxes) {
  job_record job{};
  job_init(&job);
  JOB = &job;
  struct Placed {
    int x0, y0, num;
  };
  const Placed placed[] = {{5, 0, -1}, {100, 300, 1}, {40, 900, -1}, {120, 500, 2}, {99, 100, 3}};
  for (const Placed& s : placed) {
    box* b = malloc_box(nullptr);
    b->x0 = s.x0;
    b->y0 = s.y0;
    b->num = s.num;
    list_app(&job.boxes, b);
  }
  // dy -50 over 1000 columns: 100-15 = 85, 120-25 = 95, 99-5 = 94.
  EXPECT_EQ(get_least_line_indent(&job.boxes, 1000, -50), 85);
  EXPECT_EQ(get_least_line_indent(&job.boxes, 1000, 0), 99);
  list empty;
  list_init(&empty);
  EXPECT_EQ(get_least_line_indent(&empty, 1000, 0), INT_MAX);
  job_free(&job);
  JOB = nullptr;
}

TEST(AppendToLine, GrowsInSteps) {
  // Growth while length + text + 1 >= capacity, by 512 bytes a step.
  struct Case {
    int length, capacity, text;
    int expected_capacity;
  };
  const Case cases[] = {
      {1000, 1024, 22, 1024},  // 1023 < 1024
      {1000, 1024, 23, 1536},  // 1024: at least the capacity
      {1020, 1024, 600, 2048}, // 1621: two steps
      {0, 0, 5, 512},          // no buffer yet
      {0, -3, 5, 512},
      {0, 0, 2000, 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << "+" << c.text << " in " << c.capacity);
    char* buffer = nullptr;
    if (c.capacity > 0) {
      buffer = static_cast<char*>(std::malloc(c.capacity));
      std::memset(buffer, 'a', c.length);
      buffer[c.length] = '\0';
    }
    int capacity = c.capacity;
    const std::string text(c.text, 'b');
    buffer = append_to_line(buffer, text.c_str(), &capacity);
    EXPECT_EQ(capacity, c.expected_capacity);
    EXPECT_EQ(std::string(buffer), std::string(c.length, 'a') + text);
    std::free(buffer);
  }
}

TEST(AppendToLine, EmptyOrMissingTextLeavesTheLine) {
  int capacity = 16;
  char* buffer = static_cast<char*>(std::malloc(capacity));
  std::strcpy(buffer, "abc");
  for (const char* text : {"", static_cast<const char*>(nullptr)}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(append_to_line(buffer, text, &capacity), buffer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\n#BUG: appending 0 to a line makes no sence!");
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(capacity, 16);
  }
  std::free(buffer);
}

// A page of solid blocks drawn in the test: "capitals" of 30 rows and
// "small letters" of 20 rows, 10 columns wide, 14 columns apart within a word
// and 30 between words; five lines on base rows 69, 119, 219, 269 and 319
// (a line left out before the third), the third line starting 30 columns
// (three mean widths) further right. With the engine off every block is
// unrecognised.
//
// Worked by hand: mX = 10 (every block 10 wide). Each line has its capital
// tops at m1, small tops m2 = m1+10, base line m3 = m1+29, so the gaps
// m2 - m3 of the table are {21 from the page top, 31, 81, 31, 31}: median
// 31, T = 217/4 = 54; the wide gap gives r = 81-54 = 27, one blank line.
// Doubled centre distances are 28 (13 times) and 60 (3 times), so the page
// is monospaced with pitch 14: gaps of 4 columns stay, gaps of 20 become
// space boxes 16 wide, one blank each. Least indent 40: the third line gets
// (70-40)/10 = 3 blanks.
class TextLinesEndToEnd : public ::testing::Test {
 protected:
  std::string dir;
  std::string page;

  void SetUp() override {
    char name[] = "/tmp/tarvik-lines-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    page = dir + "/blocks.pgm";
    write_page();
  }
  void TearDown() override {
    std::remove(page.c_str());
    rmdir(dir.c_str());
  }

  void write_page() {
    constexpr int W = 600, H = 400;
    std::vector<unsigned char> img(W * H, 255);
    struct Line {
      int base, x;
      std::vector<int> words;
    };
    const Line lines[] = {{69, 40, {4, 3}}, {119, 40, {2, 4}}, {219, 70, {3}}, {269, 40, {1, 2}}, {319, 40, {2}}};
    for (const Line& l : lines) {
      int x = l.x;
      for (std::size_t w = 0; w < l.words.size(); w++) {
        if (w > 0) x += 30 - 14;
        for (int i = 0; i < l.words[w]; i++, x += 14) {
          const int top = l.base - (i == 0 ? 29 : 19);
          for (int y = top; y <= l.base; y++)
            for (int c = x; c < x + 10; c++) img[y * W + c] = 0;
        }
      }
    }
    std::ofstream out(page, std::ios::binary);
    out << "P5\n" << W << " " << H << "\n255\n";
    out.write(reinterpret_cast<const char*>(img.data()), static_cast<std::streamsize>(img.size()));
  }

  // Runs the program on the page; returns its standard output.
  std::string run(const std::string& format, int* status) {
    const std::string cmd = std::string(TARVIK_BINARY) + " -m 272 -f " + format + " " + page + " 2>/dev/null";
    std::FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    if (!p) return out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    *status = pclose(p);
    return out;
  }
};

TEST_F(TextLinesEndToEnd, EveryFormatPrintsTheLinesOfThePage) {
  // '_' stands for one unrecognised block, '#' for the driver's line end.
  const std::string layout = "____ ___#\n__ ____\n#\n   ___#\n_ __#\n__#\n";
  struct Case {
    const char* format;
    std::string block, line_end;
  };
  const Case cases[] = {
      {"ISO8859_1", "_", ""},
      {"TeX", "\\_", ""},
      {"HTML", std::string(RED) + "_" + END, "<br />"},
      {"SGML", "&#57344;", ""},
      {"UTF8", "_", ""},
      {"ASCII", "(?)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::string expected;
    for (char ch : layout) {
      if (ch == '_') expected += c.block;
      else if (ch == '#') expected += c.line_end;
      else expected += ch;
    }
    int status = -1;
    EXPECT_EQ(run(c.format, &status), expected);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

}  // namespace
