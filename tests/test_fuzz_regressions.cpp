// Replays every input that a fuzz target ever found (and the seed cases kept
// beside them) through the same entry points; run under the sanitizers in CI.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz_entries.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void replay(const char* folder, void (*entry)(const std::uint8_t*, std::size_t)) {
  const fs::path dir = fs::path(TARVIK_TEST_DATA) / "fuzz" / folder;
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file() || e.path().filename() == ".keep") continue;
    SCOPED_TRACE(e.path().string());
    std::vector<std::uint8_t> bytes = slurp(e.path());
    entry(bytes.data(), bytes.size());
  }
}

}  // namespace

TEST(FuzzRegressions, PnmInputs) { replay("pnm", fuzz_pnm_bytes); }
TEST(FuzzRegressions, PcxInputs) { replay("pcx", fuzz_pcx_bytes); }
TEST(FuzzRegressions, PageInputs) { replay("page", fuzz_page_bytes); }
TEST(FuzzRegressions, SmallPageInputs) { replay("small_page", fuzz_small_page_bytes); }
TEST(FuzzRegressions, DbInputs) { replay("db", fuzz_db_bytes); }
