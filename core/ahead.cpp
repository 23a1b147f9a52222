#include "core/ahead.h"

#include <cstdarg>
#include <cstdio>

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

}  // namespace ahead
