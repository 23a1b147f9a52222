#include "core/ahead.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <thread>
#include <vector>

namespace ahead {

namespace {
thread_local bool helper = false;
thread_local unsigned long writes = 0;
}  // namespace

helper_scope::helper_scope() { helper = true; }
helper_scope::~helper_scope() { helper = false; }

bool on_helper() { return helper; }

void report(const char* format, ...) {
  if (helper) throw redo_in_order{};
  std::va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

void page_write() {
  if (helper) throw redo_in_order{};
  writes++;
}

unsigned long page_writes() { return writes; }

void in_bands(long long count, long long least, const std::function<void(long long, long long)>& band) {
  constexpr long long MOST_BANDS = 8;
  const long long cores = std::max(1u, std::thread::hardware_concurrency());
  const long long bands = std::min({MOST_BANDS, cores, least > 0 ? count / least : 1});
  if (bands <= 1) {
    band(0, count);
    return;
  }
  std::vector<std::thread> helpers;
  const long long each = (count + bands - 1) / bands;
  for (long long from = each; from < count; from += each)
    helpers.emplace_back([&band, from, to = std::min(count, from + each)] { band(from, to); });
  band(0, std::min(count, each));
  for (std::thread& t : helpers) t.join();
}

}  // namespace ahead
