// Private to the rule family ocr0p8 (M n N h H k K): its letter blocks,
// split over m_n.cpp (the head, M n N) and h_k.cpp (h H k K), all reading
// the shared view (rules.h).
#pragma once

#include "core/box.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace ocr0p8_detail {

// The blocks read the box through the shared view (rules.h); each returns
// its letter's verdict and the family records it.
using view = rule_view;

verdict letter_M(const view& v);
verdict letter_n(const view& v);
verdict letter_N(const view& v);
verdict letter_h(const view& v);
verdict letter_H(const view& v);
verdict letter_k(const view& v);
verdict letter_K(const view& v);

}  // namespace ocr0p8_detail
