// Work done on helper threads. The recognition loops let helpers read the
// boxes they are about to reach while they take the results in order
// (pipeline/read_ahead.h). A helper shares the page with the main thread, so
// it must not write the page, write standard error or end the run; where
// its work would, the work is dropped (redo_in_order is thrown) and done
// again in order on the main thread, which then gives exactly what a run
// without helpers gives. Page-wide passes split their rows into bands.
#pragma once

#include <functional>

namespace ahead {

// Thrown on a helper thread where the work would write what it shares.
struct redo_in_order {};

// Marks the calling thread as a helper while it lives.
class helper_scope {
 public:
  helper_scope();
  ~helper_scope();
  helper_scope(const helper_scope&) = delete;
  helper_scope& operator=(const helper_scope&) = delete;
};

// The calling thread is a helper.
bool on_helper();

// Standard error for work that may run ahead: printed on the main thread;
// on a helper nothing is printed and redo_in_order is thrown.
[[gnu::format(printf, 1, 2)]] void report(const char* format, ...);

// Called just before the work writes the page: on a helper it throws
// redo_in_order; on the main thread it counts the write.
void page_write();

// The main thread's count of page writes so far.
unsigned long page_writes();

// The helper threads are made once and kept for the run: making a dozen
// threads costs more than a pass's work on a small page. The main thread
// uses them for one piece of work at a time.
// Helper threads to use: one less than the cores the process may run on, at
// most 12.
int helper_count();
// Starts work(k) for k = 0 .. count - 1, each on a helper thread, and returns
// at once: the number started, 0 while helpers are at other work.
int start_helpers(int count, std::function<void(int k)> work);
// Waits until the work started last has returned on every helper.
void join_helpers();

// Runs band(from, to) over consecutive parts [from, to) of 0..count, on
// helper threads when there are at least `least` items a part, else in one
// call on this thread. For work whose parts touch only their own items.
void in_bands(long long count, long long least, const std::function<void(long long from, long long to)>& band);

}  // namespace ahead
