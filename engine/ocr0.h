// The rule chain for one box: the punctuation rules (bars, colon,
// semicolon, full stop, comma, quotes, tilde, circumflex), the accent
// search, the quick rule for l and the rule families in their fixed order,
// stopping after the first family that is sure; then the final choice.
#pragma once

#include "core/box.h"
#include "engine/families.h"

// The recognised code or NOT_RECOGNIZED; candidates go into the box.
charcode ocr0(box* b, pixmap* shape, int cs);

constexpr int RULE_FAMILY_COUNT = 11;

// The functions the chain calls, in order. Tests replace entries with
// recording fakes and put default_rule_chain() back afterwards.
struct rule_chain_table {
  rule_family quick;                       // ocr1
  rule_family families[RULE_FAMILY_COUNT];  // ocr0p1 .. ocr0p8, ocr0n, ocr0p9, ocr0px
  rule_family digits;                      // the only family under -n (ocr0n)
};

extern rule_chain_table rule_chain;
rule_chain_table default_rule_chain();

// The punctuation rules, steps 1 to 11 of the chain (punctuation.cpp).
// Returns a code that ends the chain at once, or NOT_RECOGNIZED to go on.
charcode ocr0_punctuation(box* b, pixmap* shape, int cs);
