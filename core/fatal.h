// Fatal ends of a run. Every fatal path (reader and writer errors, exhausted
// memory) prints its own message and then calls fatal_exit, which ends the
// process with the status. Tests and fuzz targets install a handler that
// throws instead, so error paths can be exercised in-process.
#pragma once

using fatal_handler = void (*)(int status);

// Ends the run with the status (1 for every fatal error). Flushes the
// standard streams first. When a handler is installed it is called; a
// handler that returns is followed by the normal process exit.
[[noreturn]] void fatal_exit(int status = 1);

// Installs a handler (null restores the default); returns the previous one.
fatal_handler set_fatal_handler(fatal_handler handler);

// What the throwing test handler raises.
struct fatal_error {
  int status;
};

// A ready handler for tests: throws fatal_error{status}.
void throw_fatal_error(int status);
