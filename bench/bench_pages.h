// The pages a benchmark takes when given none: the A4 pages at 300 dpi of
// tests/data/dev (TARVIK_TEST_DATA), sorted by name.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> default_pages() {
  std::vector<std::string> pages;
  for (const auto& e : std::filesystem::directory_iterator(std::string(TARVIK_TEST_DATA) + "/dev")) {
    const std::string name = e.path().string();
    if (name.ends_with(".gz") && name.find("-300dpi-") != std::string::npos) pages.push_back(name);
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}
