/*
 * Checks the character class tests and the small string functions for zero-terminated arrays of
 * charcode. The class tests run from one table of function, code and expected value, with codes
 * just outside each range. The string functions are tried on empty and filled arrays, including
 * codes above 255.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/codes.h"

TEST(Codes, ClassTestsCoverOnlyTheLowSevenBitRange) {
  using test_fn = int (*)(unsigned);
  struct class_case {
    const char* name;
    test_fn fn;
    unsigned code;
    int expected;
  };
  // The results are class bits, not plain truth values: 1 for upper case, 2 for lower, 4 for
  // digits, 32 for space, and wisalpha gives whichever letter bit applies. Only the low 16 bits
  // count, so 0x10000 + 'A' is an 'A', but 0x141 is not.
  const class_case cases[] = {
      {"upper A", wisupper, 'A', 1},
      {"upper Z", wisupper, 'Z', 1},
      {"upper @", wisupper, '@', 0},
      {"upper [", wisupper, '[', 0},
      {"upper a", wisupper, 'a', 0},
      {"upper A-grave", wisupper, 0xC0, 0},
      {"upper 65536+A", wisupper, 0x10000 + 'A', 1},
      {"lower a", wislower, 'a', 2},
      {"lower z", wislower, 'z', 2},
      {"lower `", wislower, '`', 0},
      {"lower {", wislower, '{', 0},
      {"lower e-acute", wislower, 0xE9, 0},
      {"alpha A", wisalpha, 'A', 1},
      {"alpha q", wisalpha, 'q', 2},
      {"alpha 5", wisalpha, '5', 0},
      {"alpha e-acute", wisalpha, 0xE9, 0},
      {"alpha 0x141 (A + 256)", wisalpha, 0x141, 0},
      {"digit 0", wisdigit, '0', 4},
      {"digit 9", wisdigit, '9', 4},
      {"digit /", wisdigit, '/', 0},
      {"digit :", wisdigit, ':', 0},
      {"digit arabic-indic zero", wisdigit, 0x660, 0},
      {"space tab", wisspace, 9, 32},
      {"space CR", wisspace, 13, 32},
      {"space blank", wisspace, ' ', 32},
      {"space 8", wisspace, 8, 0},
      {"space 14", wisspace, 14, 0},
      {"space no-break", wisspace, 0xA0, 0},
      {"space 65536+blank", wisspace, 0x10020, 32},
  };
  for (const class_case& c : cases) EXPECT_EQ(c.fn(c.code), c.expected) << c.name;
}

TEST(Codes, WcschrFindsTheFirstCodeBeforeTheEnd) {
  const charcode empty[] = {0};
  const charcode s[] = {'a', 'b', 'a', 0xE9, 0};
  EXPECT_EQ(wcschr(empty, 'a'), nullptr);
  EXPECT_EQ(wcschr(empty, 0), nullptr);
  EXPECT_EQ(wcschr(s, 'a'), &s[0]);
  EXPECT_EQ(wcschr(s, 'b'), &s[1]);
  EXPECT_EQ(wcschr(s, 0xE9), &s[3]);
  EXPECT_EQ(wcschr(s, 'c'), nullptr);
  // Unlike the standard function of this name, a search for 0 does not return the end of the
  // string.
  EXPECT_EQ(wcschr(s, 0), nullptr);
  EXPECT_EQ(wcschr(s, 0x10000), nullptr);  // low 16 bits: 0
  EXPECT_EQ(wcschr(s, 0x10000 + 'b'), &s[1]);
}

TEST(Codes, LengthCopyAndDuplicate) {
  const charcode s[] = {'x', 0x20AC, 'y', 0};
  EXPECT_EQ(wcslen(s), 3);
  const charcode empty[] = {0};
  EXPECT_EQ(wcslen(empty), 0);
  // The filler 9 shows which elements the copy has touched.
  charcode dest[5] = {9, 9, 9, 9, 9};
  EXPECT_EQ(wcscpy(dest, s), dest);
  EXPECT_EQ(dest[1], 0x20AC);
  EXPECT_EQ(dest[3], 0);
  EXPECT_EQ(dest[4], 9);  // stops after the end code
  // The duplicate is allocated with malloc, so the caller has to free it.
  charcode* dup = wcsdup(s);
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ(wcslen(dup), 3);
  EXPECT_EQ(dup[2], 'y');
  EXPECT_EQ(dup[3], 0);
  std::free(dup);
}
