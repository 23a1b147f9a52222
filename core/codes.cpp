/*
 * Sorts 16-bit character codes into classes and handles strings of them that end in 0. Each class
 * test answers with its own bit, not a plain 1, so results can be joined with or, as wisalpha
 * does.
 */
#include "core/codes.h"

#include <cstdlib>
#include <cstring>

namespace {

// Only the low 16 bits of a wider integer name a code.
unsigned low16(unsigned code) { return code & 0xFFFFu; }

bool in_range(unsigned code, unsigned lo, unsigned hi) {
  const unsigned c = low16(code);
  return c >= lo && c <= hi;
}

}  // namespace

int wisupper(unsigned code) { return in_range(code, 'A', 'Z') ? 1 : 0; }

int wislower(unsigned code) { return in_range(code, 'a', 'z') ? 2 : 0; }

int wisalpha(unsigned code) { return wisupper(code) | wislower(code); }

int wisdigit(unsigned code) { return in_range(code, '0', '9') ? 4 : 0; }

int wisspace(unsigned code) { return in_range(code, 9, 13) || low16(code) == ' ' ? 32 : 0; }

// The code is cut to 16 bits first, so 0x10041 finds 'A'. Code 0 is not found: the loop ends at
// the closing 0 before comparing it.
const charcode* wcschr(const charcode* s, unsigned code) {
  if (!s) return nullptr;
  const unsigned c = low16(code);
  for (; *s; ++s)
    if (*s == c) return s;
  return nullptr;
}

charcode* wcschr(charcode* s, unsigned code) {
  return const_cast<charcode*>(wcschr(static_cast<const charcode*>(s), code));
}

int wcslen(const charcode* s) {
  if (!s) return 0;
  int n = 0;
  while (s[n]) n++;
  return n;
}

charcode* wcscpy(charcode* dest, const charcode* src) {
  int i = 0;
  do dest[i] = src[i];
  while (src[i++]);
  return dest;
}

charcode* wcsdup(const charcode* s) {
  if (!s) return nullptr;
  // Two bytes a code and two for the closing 0: three codes take 8.
  const std::size_t bytes = 2 * static_cast<std::size_t>(wcslen(s)) + 2;
  charcode* copy = static_cast<charcode*>(std::malloc(bytes));
  if (!copy) return nullptr;
  std::memcpy(copy, s, bytes);
  return copy;
}
