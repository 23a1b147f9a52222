// Private to the digit family (ocr0n.cpp, ocr0n_6789.cpp): the view of one
// box that every digit rule reads (the shared rule view with the family's
// plain high and its row margins) and the rules of the second file. A rule
// returns the weight it accepts the box with, or REJECTED.
#pragma once

#include "core/box.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace ocr0n_detail {

// The box as the digit rules read it (rules.h). Unlike the letter families,
// high is the plain flag_high_unlifted: a digit is never judged as lifted
// from below the base line.
struct digit_view : rule_view {
  // Paper run from the left and from the right edge along row y.
  int L(int y) const { return run(0, y, dx, paper, RIGHT); }
  int R(int y) const { return run(dx - 1, y, dx, paper, LEFT); }
  int page_colours(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, page, cs, 3); }
};

digit_view make_view(box* b, pixmap* shape, int cs);

// Rules of the second file.
int rule_six(const digit_view& d);
int rule_seven(const digit_view& d);
int rule_eight(const digit_view& d);
int rule_nine(const digit_view& d);
int rule_open_zero(const digit_view& d);
int rule_zero_with_stroke(const digit_view& d);

}  // namespace ocr0n_detail
