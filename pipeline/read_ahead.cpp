#include "pipeline/read_ahead.h"

namespace {

// One worker a core, the loop's own thread being one of them (it works ahead
// too while it waits); beyond a dozen helpers the loops gain no more.
constexpr unsigned MAX_HELPERS = 12;
int helper_limit = -1;

}  // namespace

int ahead_helpers() {
  const unsigned cores = std::thread::hardware_concurrency();
  const int helpers = cores > 1 ? static_cast<int>(std::min(cores - 1, MAX_HELPERS)) : 0;
  return helper_limit < 0 ? helpers : std::min(helpers, helper_limit);
}

int set_ahead_helper_limit(int limit) { return std::exchange(helper_limit, limit); }
