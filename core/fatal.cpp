/*
 * Carries out the early ends of a run: streams flushed, ending step, handler, then process exit.
 */
#include "core/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "core/ahead.h"

namespace {
fatal_handler current_handler = nullptr;
ending_step current_step = nullptr;
}  // namespace

void fatal_exit(int status) {
  if (ahead::on_helper()) throw ahead::redo_in_order{};  // the main thread ends the run in order
  std::fflush(stdout);
  std::fflush(stderr);
  // Taken first, so a failure inside the step cannot run it again.
  if (ending_step step = set_ending_step(nullptr)) step();
  // A handler may leave by throwing; by then the streams are flushed and the step has run and is
  // removed.
  if (current_handler) current_handler(status);
  std::exit(status);
}

fatal_handler set_fatal_handler(fatal_handler handler) {
  fatal_handler old = current_handler;
  current_handler = handler;
  return old;
}

void throw_fatal_error(int status) { throw fatal_error{status}; }

ending_step set_ending_step(ending_step step) {
  ending_step old = current_step;
  current_step = step;
  return old;
}

void out_of_memory() {
  // Tested before the message is written, so a helper prints nothing and the text appears once,
  // when the main thread meets the failure in order.
  if (ahead::on_helper()) throw ahead::redo_in_order{};
  std::fputs("insufficient memory", stderr);
  fatal_exit(1);
}

void assertion_failed(const char* what, const char* file, unsigned line) {
  if (ahead::on_helper()) throw ahead::redo_in_order{};
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %u\n", what, file, line);
  // Unlike fatal_exit, this runs neither the ending step nor the handler.
  std::abort();
}
