// The whole program's output, held: every committed page, fixture and glyph
// sheet run through the real tarvik with the engine on, compared byte for
// byte with the files under tests/data/expected (standard output, standard
// error and the exit status). The cases are the rows of
// tests/data/expected/cases.tsv.
//
// These expected files are the program's own output, each read once against
// the page's truth text. Renew them only on purpose, with tools/renew-expected
// (it sets TARVIK_RENEW_EXPECTED=1, which makes this test write the files
// instead of comparing), and say in the commit why a text changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run_support.h"

using namespace test_support;

namespace {

const std::string data = TARVIK_TEST_DATA;
const std::string expected_dir = data + "/expected/";

struct output_case {
  std::string name;
  std::string input;                 // relative to tests/data
  std::vector<std::string> options;  // tarvik's words before the input
};

std::vector<output_case> read_cases() {
  std::vector<output_case> cases;
  std::ifstream in(expected_dir + "cases.tsv");
  std::string row;
  while (std::getline(in, row)) {
    if (row.empty() || row[0] == '#') continue;
    std::istringstream fields(row);
    output_case c;
    std::string options;
    std::getline(fields, c.name, '\t');
    std::getline(fields, c.input, '\t');
    std::getline(fields, options);
    std::istringstream words(options);
    for (std::string w; words >> w;) c.options.push_back(w);
    cases.push_back(c);
  }
  return cases;
}

// The images a case reads: the input itself, or every file of a folder.
std::vector<std::string> images_of(const output_case& c) {
  const std::filesystem::path input = data + "/" + c.input;
  if (!std::filesystem::is_directory(input)) return {input.string()};
  std::vector<std::string> images;
  for (const auto& e : std::filesystem::directory_iterator(input)) images.push_back(e.path().string());
  std::sort(images.begin(), images.end());
  return images;
}

struct held_output {
  std::string out;
  std::string err;  // standard error, then "status N"
};

// Runs tarvik in a folder of its own (debug images and the default
// database path stay out of the source tree). A folder case writes each
// image's output behind a line "== NAME".
held_output run_case(const output_case& c) {
  temp_dir cwd;
  const std::vector<std::string> images = images_of(c);
  const bool folder = images.size() != 1 || images[0] != data + "/" + c.input;
  held_output held;
  for (const std::string& image : images) {
    std::vector<std::string> words = {TARVIK_BINARY};
    words.insert(words.end(), c.options.begin(), c.options.end());
    words.push_back(image);
    const run_result r = run_program(words, "", cwd.path.string());
    const std::string heading = folder ? "== " + std::filesystem::path(image).filename().string() + "\n" : "";
    held.out += heading + r.out;
    held.err += heading + r.err + "status " + std::to_string(r.status) + "\n";
  }
  return held;
}

class WholeProgramOutput : public testing::TestWithParam<output_case> {};

TEST_P(WholeProgramOutput, MatchesTheHeldFiles) {
  const output_case& c = GetParam();
  ASSERT_FALSE(images_of(c).empty()) << c.input;
  const held_output now = run_case(c);
  const std::string out_file = expected_dir + c.name + ".out";
  const std::string err_file = expected_dir + c.name + ".err";
  if (std::getenv("TARVIK_RENEW_EXPECTED")) {
    write_file(out_file, now.out);
    write_file(err_file, now.err);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(out_file)) << out_file << " missing: tools/renew-expected writes it";
  EXPECT_EQ(now.out, read_file(out_file)) << "standard output of " << c.name;
  EXPECT_EQ(now.err, read_file(err_file)) << "standard error and status of " << c.name;
}

std::string case_name(const testing::TestParamInfo<output_case>& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(HeldFiles, WholeProgramOutput, testing::ValuesIn(read_cases()), case_name);

}  // namespace
