// Private to the rule family ocr0p7 (L o O p P Q q i j I J): the stem
// letters i j I J live in their own file and are called from the family
// head. Both files read the box through the shared view (rules.h).
#pragma once

#include "core/box.h"
#include "engine/measures.h"
#include "engine/rules.h"

// The letters i, j, I and J, tried after the round letters; returns the
// family's result, given the code the earlier blocks left.
charcode ocr0p7_stems(const rule_view& v, charcode code);
