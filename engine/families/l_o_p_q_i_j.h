// Private to the rule family ocr0p7 (L o O p P Q q i j I J): the head and
// the round letters are in l_o_p_q.cpp, the stem letters i j I J in
// i_j.cpp, called from the head. Both read the shared view (rules.h).
#pragma once

#include "core/box.h"
#include "engine/measures.h"
#include "engine/rules.h"

// The letters i, j, I and J, tried after the round letters; returns the
// family's result, given the code the earlier blocks left.
charcode ocr0p7_stems(const rule_view& v, charcode code);
