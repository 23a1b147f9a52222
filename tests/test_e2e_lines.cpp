// End to end: the real program on real pages, with the engine off (-m 272:
// no engine, no dividing), so that what is printed shows the boxes, their
// text lines and the word spaces between them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/run_support.h"

using namespace test_support;

namespace {

const std::string data = TARVIK_TEST_DATA;
const std::string engine_off = "272";

run_result tarvik(std::vector<std::string> words, const std::string& dir = "") {
  words.insert(words.begin(), TARVIK_BINARY);
  return run_program(words, "", dir);
}

std::vector<std::string> split(const std::string& text, char end) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, end)) parts.push_back(part);
  return parts;
}

// The page image beside its truth: NAME.txt for NAME.pgm.gz or NAME.pbm.gz.
std::string truth_of(const std::string& page) { return page.substr(0, page.find(".p")) + ".txt"; }

// The pages whose lines are checked: every clean dev page and both real pages.
const std::vector<std::string> clean_pages = {
    "dev/dev01-freeserif-11pt-400dpi-clean.pgm.gz",    "dev/dev02-liberationmono-12pt-300dpi-clean.pgm.gz",
    "dev/dev03-dejavusans-10pt-300dpi-clean.pgm.gz",   "dev/dev04-dejavuserif-12pt-200dpi-clean.pgm.gz",
    "dev/dev08-liberationsans-11pt-300dpi-clean.pbm.gz", "dev/dev10-liberationserif-10pt-300dpi-clean.pbm.gz",
    "real/phototest.pgm.gz",                           "real/eurotext.pgm.gz",
};

}  // namespace

TEST(EndToEnd, BlankPagePrintsNothing) {
  for (const char* page : {"blank-a4-300dpi.pgm.gz", "blank-a4-300dpi.pbm.gz", "blank-small.pgm", "blank-small.pbm"}) {
    SCOPED_TRACE(page);
    const run_result r = tarvik({data + "/fixtures/" + page});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    const std::vector<std::string> err = split(r.err, '\n');
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back(), "# no boxes found - stopped");
    EXPECT_EQ(r.err.back(), '\n');
  }
}

TEST(EndToEnd, ProgressStreamOfAStoppedRun) {
  temp_dir dir;
  const std::string blank = data + "/fixtures/blank-small.pgm";
  const run_result to_file = tarvik({"-x", dir.file("progress"), blank});
  EXPECT_EQ(to_file.status, 0);
  EXPECT_EQ(read_file(dir.file("progress")), "   0   0\n   5   0\n   8   0\n");
  const run_result to_stdout = tarvik({"-x", "-", blank});
  EXPECT_EQ(to_stdout.status, 0);
  EXPECT_EQ(to_stdout.out, "   0   0\r   5   0\r   8   0\r");
}

TEST(EndToEnd, ProgressStreamOfAFullRun) {
  temp_dir dir;
  const run_result r = tarvik({"-m", engine_off, "-x", dir.file("progress"), data + "/real/phototest.pgm.gz"});
  EXPECT_EQ(r.status, 0);
  const std::string text = read_file(dir.file("progress"));
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\r'), std::string::npos);
  std::vector<int> marks;
  for (const std::string& line : split(text, '\n')) {
    ASSERT_EQ(line.size(), 8u) << line;
    const int first = std::stoi(line.substr(0, 4)), second = std::stoi(line.substr(4));
    EXPECT_EQ(line, (first < 10 ? "   " : first < 100 ? "  " : " ") + std::to_string(first) +
                        (second < 10 ? "   " : second < 100 ? "  " : " ") + std::to_string(second));
    if (second == 0 && (marks.empty() || marks.back() != first)) marks.push_back(first);
  }
  EXPECT_EQ(marks, (std::vector<int>{0, 5, 8, 10, 12, 20, 30, 60, 70, 80, 90, 100}));
  EXPECT_EQ(split(text, '\n').front(), "   0   0");
  EXPECT_EQ(split(text, '\n').back(), " 100   0");
}

TEST(EndToEnd, EveryTextLineOfACleanPageIsPrinted) {
  for (const std::string& page : clean_pages) {
    SCOPED_TRACE(page);
    const run_result r = tarvik({"-m", engine_off, data + "/" + page});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(non_blank_lines(r.out).size(), non_blank_lines(read_file(data + "/" + truth_of(page))).size());
  }
}

// Nine lines in ten of the page have the truth's number of words.
class WordsPerLine : public testing::TestWithParam<std::string> {};

TEST_P(WordsPerLine, NineInTenMatchTheTruth) {
  const std::string page = GetParam();
  const run_result r = tarvik({"-m", engine_off, data + "/" + page});
  const std::vector<std::string> got = non_blank_lines(r.out);
  const std::vector<std::string> want = non_blank_lines(read_file(data + "/" + truth_of(page)));
  ASSERT_EQ(got.size(), want.size());
  int matching = 0;
  for (std::size_t i = 0; i < want.size(); i++) matching += words(got[i]) == words(want[i]);
  EXPECT_GE(10 * matching, 9 * static_cast<int>(want.size())) << matching << " of " << want.size();
}

INSTANTIATE_TEST_SUITE_P(CleanPages, WordsPerLine,
                         testing::Values("dev/dev01-freeserif-11pt-400dpi-clean.pgm.gz",
                                         "dev/dev02-liberationmono-12pt-300dpi-clean.pgm.gz",
                                         "dev/dev03-dejavusans-10pt-300dpi-clean.pgm.gz",
                                         "dev/dev04-dejavuserif-12pt-200dpi-clean.pgm.gz",
                                         "dev/dev08-liberationsans-11pt-300dpi-clean.pbm.gz",
                                         "dev/dev10-liberationserif-10pt-300dpi-clean.pbm.gz",
                                         "real/phototest.pgm.gz"));

// The pages short of nine in ten (eurotext, letter-spaced) are reported by
// bench/line_figures.py.

TEST(EndToEnd, SkewedPagePrintsTheLinesOfItsStraightTwin) {
  struct row {
    std::string page;
    const char* degrees;
    const char* space_width;  // "0": measured
  };
  // One line gives the pitch measure too few gaps to tell proportional from
  // fixed pitch (the glued i and j dots tip it to fixed pitch), so the
  // one-line fixture runs with the space width pinned.
  const row rows[] = {
      {"dev/dev02-liberationmono-12pt-300dpi-clean.pgm.gz", "1", "0"},
      {"dev/dev02-liberationmono-12pt-300dpi-clean.pgm.gz", "-1", "0"},
      {"fixtures/line.pgm", "1", "16"},
      {"fixtures/line.pgm", "-1", "16"},
      {"fixtures/line.pgm", "-2", "16"},
  };
  temp_dir dir;
  for (const row& r : rows) {
    SCOPED_TRACE(r.page + " rotated by " + r.degrees);
    const std::string straight = data + "/" + r.page;
    const std::string plain = dir.file("straight.pnm"), skewed = dir.file("skewed.pnm");
    if (straight.ends_with(".gz")) {
      ASSERT_TRUE(run_to_file({"gzip", "-dc", straight}, plain));
    } else {
      write_file(plain, read_file(straight));
    }
    ASSERT_TRUE(run_to_file({"pnmrotate", r.degrees, plain}, skewed));
    const std::vector<std::string> want = non_blank_lines(tarvik({"-m", engine_off, "-s", r.space_width, plain}).out);
    const std::vector<std::string> got = non_blank_lines(tarvik({"-m", engine_off, "-s", r.space_width, skewed}).out);
    ASSERT_FALSE(want.empty());
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); i++) EXPECT_EQ(words(got[i]), words(want[i])) << "line " << i + 1;
  }
}
