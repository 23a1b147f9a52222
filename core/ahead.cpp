#include "core/ahead.h"

#include <sched.h>

#include <algorithm>
#include <cstdarg>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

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

namespace {

constexpr unsigned MOST_HELPERS = 12;

// The helper threads and the work they are at. Made on first use and never
// released: a run may end (exit) while helpers wait, and they go with it.
struct helper_pool {
  std::mutex mutex;
  std::condition_variable wake, done;
  std::function<void(int)> work;
  unsigned long round = 0;  // a new round of work for the helpers below `wanted`
  int wanted = 0;
  int running = 0;
  int threads = 0;
  bool busy = false;

  void serve(int k) {
    unsigned long seen = 0;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return round != seen; });
      seen = round;
      if (k >= wanted) continue;
      lock.unlock();
      work(k);
      lock.lock();
      if (--running == 0) done.notify_all();
    }
  }
};

helper_pool& pool() {
  static helper_pool* const p = new helper_pool;
  return *p;
}

// The cores the process may run on (its affinity), else the machine's.
unsigned usable_cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

}  // namespace

int helper_count() {
  static const unsigned cores = usable_cores();
  return cores > 1 ? static_cast<int>(std::min(cores - 1, MOST_HELPERS)) : 0;
}

int start_helpers(int count, std::function<void(int)> work) {
  helper_pool& p = pool();
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    count = std::min(count, helper_count());
    if (p.busy || count <= 0) return 0;
    for (; p.threads < count; p.threads++) std::thread([&p, k = p.threads] { p.serve(k); }).detach();
    p.work = std::move(work);
    p.wanted = count;
    p.running = count;
    p.round++;
    p.busy = true;
  }
  p.wake.notify_all();
  return count;
}

void join_helpers() {
  helper_pool& p = pool();
  std::unique_lock<std::mutex> lock(p.mutex);
  p.done.wait(lock, [&] { return p.running == 0; });
  p.work = nullptr;
  p.busy = false;
}

void in_bands(long long count, long long least, const std::function<void(long long, long long)>& band) {
  constexpr long long MOST_BANDS = 8;  // the page-wide passes are bound by memory beyond that
  const long long bands = std::min({MOST_BANDS, helper_count() + 1LL, least > 0 ? count / least : 1});
  const long long each = bands > 1 ? (count + bands - 1) / bands : count;
  const int started = bands > 1 ? start_helpers(static_cast<int>(bands - 1), [&band, each, count](int k) {
    const long long from = (k + 1) * each;
    band(std::min(count, from), std::min(count, from + each));
  })
                                : 0;
  if (started == 0) {
    band(0, count);
    return;
  }
  band(0, std::min(count, each));
  join_helpers();
}

}  // namespace ahead
