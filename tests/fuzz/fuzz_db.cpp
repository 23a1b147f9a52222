/*
 * Passes each fuzzer input to the database target and returns 0.
 */
#include "tests/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_db_bytes(data, size);
  return 0;
}
