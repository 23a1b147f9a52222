// The one way a run ends early. Fatal paths (reader and writer errors,
// exhausted memory) print their own message and call fatal_exit(1); the
// help text and a command line without words end the run through it with
// status 0. Tests and fuzz targets install a handler that throws instead, so
// these paths can be exercised in-process and unwind (RAII releases buffers,
// closes files and waits for converter processes).
#pragma once

using fatal_handler = void (*)(int status);

// Ends the run with the status (1 for every fatal error, 0 after help).
// Flushes the standard streams and runs the ending step first. When a
// handler is installed it is called; a handler that returns is followed by
// the normal process exit.
[[noreturn]] void fatal_exit(int status = 1);

// Installs a handler (null restores the default); returns the previous one.
fatal_handler set_fatal_handler(fatal_handler handler);

// What the throwing test handler raises.
struct fatal_error {
  int status;
};

// A ready handler for tests: throws fatal_error{status}.
void throw_fatal_error(int status);

// Work that every early ending does before the process goes (the page
// reader closes a converter's pipe and waits for the converter). One step;
// null removes it. Returns the previous one.
using ending_step = void (*)();
ending_step set_ending_step(ending_step step);

// Exhausted memory: "insufficient memory" on standard error, status 1.
[[noreturn]] void out_of_memory();

// An impossible state: "Assertion failed: WHAT, file FILE, line LINE" on
// standard error, then abort. Always on, whatever the build type.
[[noreturn]] void assertion_failed(const char* what, const char* file, unsigned line);

// Checks an invariant in every build; its text is the condition as written.
#define CHECK_INVARIANT(condition) \
  ((condition) ? static_cast<void>(0) : assertion_failed(#condition, __FILE__, __LINE__))
