// Private to the digit family ocr0n (digits_12345.cpp, the head, and
// digits_67890.cpp): the view of one box that every digit rule reads (the
// shared rule view with the family's plain high) and the rules of the second
// file. A rule returns its digit's verdict.
#pragma once

#include "core/box.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace ocr0n_detail {

// The box as the digit rules read it (rules.h). Unlike the letter families,
// high is the plain flag_high_unlifted: a digit is never judged as lifted
// from below the base line.
using view = rule_view;

view make_view(box* b, pixmap* shape, int cs);

// Rules of the second file.
verdict rule_six(const view& d);
verdict rule_seven(const view& d);
verdict rule_eight(const view& d);
verdict rule_nine(const view& d);
verdict rule_open_zero(const view& d);
verdict rule_zero_with_stroke(const view& d);

}  // namespace ocr0n_detail
