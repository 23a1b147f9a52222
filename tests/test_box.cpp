/*
 * Checks how boxes are created, copied and released, and how a rectangle of page pixels is copied
 * into a buffer the caller provides. The fixture installs a fresh job as JOB before each test and
 * puts the old one back afterwards, so a pixel filter set by one test stays with that job's
 * lifetime. The copy tests share one pattern: a target prefilled with marker values is handed over
 * with its capacity, then the return code, the target's header and its bytes are compared.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/box.h"
#include "core/job.h"
#include "own_job.h"

namespace {

// Runs each test with a job of its own as JOB.
class Box : public test_support::own_job_test {};

// The copy is on the heap, one byte longer than the string for its closing NUL, because the box
// that receives it frees it later.
char* text(const char* s) {
  char* t = static_cast<char*>(std::malloc(std::strlen(s) + 1));
  std::strcpy(t, s);
  return t;
}

}  // namespace

// Comparing raw bytes covers padding too, so the blank box must be cleared as a whole block;
// setting its members one by one could fail here.
TEST_F(Box, BlankBoxHasEveryFieldZero) {
  box* b = malloc_box(nullptr);
  ASSERT_NE(b, nullptr);
  const std::vector<unsigned char> zero(sizeof(box), 0);
  EXPECT_EQ(std::memcmp(b, zero.data(), sizeof(box)), 0);
  EXPECT_EQ(b->image, nullptr);
  EXPECT_EQ(b->object, nullptr);
  free_box(b);
}

TEST_F(Box, CopySharesImageAndObjectUntilTheCallerClearsIt) {
  pixmap page{};
  box* src = malloc_box(nullptr);
  ASSERT_NE(src, nullptr);
  src->x0 = 3, src->x1 = 9, src->y0 = 4, src->y1 = 12;
  src->c = 'a', src->ac = NOT_RECOGNIZED, src->mod = 0xB4;
  src->num = 17, src->line = 2, src->m1 = 1, src->m4 = 20;
  src->cand_count = 2, src->cand_code[0] = 'a', src->cand_weight[0] = 97;
  src->cand_code[1] = 'o', src->cand_weight[1] = 60;
  src->image = &page;
  src->object = text("<!-- barcode? -->");

  box* copy = malloc_box(src);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::memcmp(copy, src, sizeof(box)), 0);
  EXPECT_EQ(copy->image, &page);
  EXPECT_EQ(copy->object, src->object);
  // After the byte-wise copy both boxes hold the same text pointer. Clearing it in the copy first
  // leaves the source as the one that frees the text.
  copy->object = nullptr;  // one owner per text
  free_box(copy);
  EXPECT_STREQ(src->object, "<!-- barcode? -->");
  free_box_data(src);  // releases the box and its text once
  free_box(nullptr);
}

TEST_F(Box, CopyboxCopiesTheRectangleAsPixelSeesIt) {
  // 3x2 source; the marker bits of 0x47 and 0xFF are dropped.
  std::vector<unsigned char> src_bytes = {0x10, 0x47, 0xFF, 0x80, 0x00, 0x33};
  pixmap src{src_bytes.data(), 3, 2, 1};
  struct copy_case {
    int x, y, w, h;
    std::vector<unsigned char> expected;
  };
  // Copied values lose their low three bits: 0x47 becomes 0x40 and 0x33 becomes 0x30. Positions
  // outside the source read as white, 255, which becomes 248. In the second case columns 1 and 2
  // of row 1 give 0x00 and 0x30, while column 3 and the whole of row 2 lie outside.
  const copy_case cases[] = {
      {0, 0, 3, 2, {0x10, 0x40, 0xF8, 0x80, 0x00, 0x30}},
      {1, 1, 3, 2, {0x00, 0x30, 248, 248, 248, 248}},  // past the right and bottom edge
      {-1, 0, 2, 1, {248, 0x10}},
      {2, 0, 1, 2, {0xF8, 0x30}},
  };
  for (const copy_case& c : cases) {
    // The four spare bytes count towards the capacity passed in, so the size check cannot stop an
    // overrun into them; the 0xAA marker reveals it.
    std::vector<unsigned char> buf(c.expected.size() + 4, 0xAA);
    pixmap target{buf.data(), 0, 0, 0};
    EXPECT_EQ(copybox(&src, c.x, c.y, c.w, c.h, &target, buf.size()), 0);
    EXPECT_EQ(target.x, c.w);
    EXPECT_EQ(target.y, c.h);
    EXPECT_EQ(target.bytes_per_pixel, 1);
    EXPECT_EQ(std::vector<unsigned char>(buf.begin(), buf.begin() + c.expected.size()), c.expected);
    EXPECT_EQ(buf[c.expected.size()], 0xAA);  // nothing written beyond
  }
}

TEST_F(Box, CopyboxThroughThePixelFilter) {
  // A diagonal gap in a 4x4 page: the fax filter closes it in the copy.
  const unsigned char P = 255, I = 0;
  std::vector<unsigned char> src_bytes = {P, P, P, P, P, P, I, P, P, I, P, P, P, P, P, P};
  pixmap src{src_bytes.data(), 4, 4, 1};
  std::vector<unsigned char> buf(1);
  pixmap target{buf.data(), 0, 0, 0};
  pixel_filter_state() = 1;
  // The pixel at column 1, row 1 is white, with ink to its right and below it. Unfiltered it would
  // be copied as 248; the 64 shows that neighbours outside the copied rectangle are taken into
  // account.
  EXPECT_EQ(copybox(&src, 1, 1, 1, 1, &target, buf.size()), 0);
  EXPECT_EQ(buf[0], 64);
}

TEST_F(Box, CopyboxZeroSizeSucceedsEmpty) {
  std::vector<unsigned char> src_bytes = {0, 0, 0, 0};
  pixmap src{src_bytes.data(), 2, 2, 1};
  unsigned char byte = 0xAA;
  // A product of zero fits even a capacity of 0. The header still takes the requested width and
  // height, replacing the 9s.
  for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
    pixmap target{&byte, 9, 9, 0};
    EXPECT_EQ(copybox(&src, 0, 0, w, h, &target, 0), 0);
    EXPECT_EQ(target.x, w);
    EXPECT_EQ(target.y, h);
    EXPECT_EQ(byte, 0xAA);
  }
}

TEST_F(Box, CopyboxRefusesWhatDoesNotFit) {
  std::vector<unsigned char> src_bytes(16, 0);
  pixmap src{src_bytes.data(), 4, 4, 1};
  struct refuse_case {
    int x, y, w, h;
    std::size_t capacity;
    bool buffer;
    const char* message;
  };
  // The negative sizes have signed products of -4 and -6, below the capacity of 100, so a plain
  // signed comparison would let them through.
  const refuse_case cases[] = {
      {0, 0, 3, 4, 11, true, " error-copybox x=    0     0  d=    3     4\n"},   // one byte short
      {1, 2, -1, 4, 100, true, " error-copybox x=    1     2  d=   -1     4\n"},
      {0, 0, 2, -3, 100, true, " error-copybox x=    0     0  d=    2    -3\n"},
      {0, 0, 1, 1, 100, false, " error-copybox x=    0     0  d=    1     1\n"},
      // 65536 * 65536 wraps to 0 in 32 bits; the product must not pass the test
      {0, 0, 65536, 65536, 16, true, " error-copybox x=    0     0  d=65536 65536\n"},
  };
  for (const refuse_case& c : cases) {
    std::vector<unsigned char> buf(16, 0xAA);
    // The header starts with 7, 8 and 3, which match no requested size and not the 1 byte per
    // pixel of a successful copy, so a write before the refusal would show.
    pixmap target{c.buffer ? buf.data() : nullptr, 7, 8, 3};
    testing::internal::CaptureStderr();
    EXPECT_EQ(copybox(&src, c.x, c.y, c.w, c.h, &target, c.capacity), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(target.x, 7);
    EXPECT_EQ(target.y, 8);
    EXPECT_EQ(target.bytes_per_pixel, 3);
    EXPECT_EQ(buf, std::vector<unsigned char>(16, 0xAA));
  }
  // Exactly the capacity fits.
  std::vector<unsigned char> buf(12, 0xAA);
  pixmap target{buf.data(), 0, 0, 0};
  EXPECT_EQ(copybox(&src, 0, 0, 3, 4, &target, 12), 0);
  EXPECT_EQ(buf, std::vector<unsigned char>(12, 0));
}
