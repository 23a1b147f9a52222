#include "pipeline/read_ahead.h"

#include "core/ahead.h"

namespace {

int helper_limit = -1;

}  // namespace

// One worker a core, the loop's own thread being one of them (it works ahead
// too while it waits).
int ahead_helpers() {
  const int helpers = ahead::helper_count();
  return helper_limit < 0 ? helpers : std::min(helpers, helper_limit);
}

int set_ahead_helper_limit(int limit) { return std::exchange(helper_limit, limit); }
