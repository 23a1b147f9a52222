// Private to the rule family ocr0p8 (M n N h H k K): the family's view of
// one box (the shared rule view with the family's edge gaps) and its letter
// blocks, split over ocr0p8.cpp (M n N) and ocr0p8_hk.cpp (h H k K).
#pragma once

#include "core/box.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace ocr0p8_detail {

// A block's answer: the weight to record, or REJECT when the letter is out.
constexpr int REJECT = -1;

// The box as the blocks read it (rules.h) with the family's gaps: the
// paper met from an edge of the shape.
struct view : rule_view {
  int left_gap(int y) const { return run(0, y, dx, paper, RIGHT); }        // paper from the left edge
  int right_gap(int y) const { return run(dx - 1, y, dx, paper, LEFT); }   // paper from the right edge
  int top_gap(int x) const { return run(x, 0, dy, paper, DOWN); }          // paper from the top
  int bottom_gap(int x) const { return run(x, dy - 1, dy, paper, UP); }    // paper from the bottom
};

int letter_M(const view& v);
int letter_n(const view& v);
int letter_N(const view& v);
int letter_h(const view& v);
int letter_H(const view& v);
int letter_k(const view& v);
int letter_K(const view& v);

}  // namespace ocr0p8_detail
