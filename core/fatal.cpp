#include "core/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace {
fatal_handler current_handler = nullptr;
}

void fatal_exit(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  if (current_handler) current_handler(status);
  std::exit(status);
}

fatal_handler set_fatal_handler(fatal_handler handler) {
  fatal_handler old = current_handler;
  current_handler = handler;
  return old;
}

void throw_fatal_error(int status) { throw fatal_error{status}; }
