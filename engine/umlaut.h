// Accent mark detection: finds a mark above a box's body (inside the box or
// as a separate piece above it), counts it (two dots or one mark) and names
// a single mark by its shape. Flags: any non-zero value records the result
// in the box's dots and mod; bit value 2 also moves the box's top below it.
#pragma once

#include "core/box.h"

constexpr int UMLAUT_RECORD = 1;
constexpr int UMLAUT_MOVE_TOP = 2;

// The number of marks, 0, 1 or 2. *modifier (when given) is written only
// when a candidate region exists: the mark's code, or 0 when unnamed.
int testumlaut(box* b, int cs, int flags, charcode* modifier);
