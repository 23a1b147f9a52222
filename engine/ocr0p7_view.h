// Private to the rule family ocr0p7 (L o O p P Q q i j I J): the family's
// short names for runs of one colour and for paper in a rectangle, over the
// shared view of the box (rules.h) at the family's threshold. The stem
// letters i j I J live in their own file.
#pragma once

#include "core/box.h"
#include "engine/measures.h"
#include "engine/rules.h"

// Runs of one colour, at most max long.
inline int shape_paper(const rule_view& v, int x, int y, int max, int dir) { return v.run(x, y, max, paper, dir); }
inline int shape_ink(const rule_view& v, int x, int y, int max, int dir) { return v.run(x, y, max, ink, dir); }
inline int page_paper(const rule_view& v, int x, int y, int max, int dir) { return v.page_run(x, y, max, paper, dir); }
inline int page_ink(const rule_view& v, int x, int y, int max, int dir) { return v.page_run(x, y, max, ink, dir); }

// 2 when the rectangle holds paper, else 0.
inline int page_has_paper(const rule_view& v, int xa, int xb, int ya, int yb) {
  return get_bw(xa, xb, ya, yb, v.page, v.cs, 2);
}
inline int shape_has_paper(const rule_view& v, int xa, int xb, int ya, int yb) {
  return get_bw(xa, xb, ya, yb, v.shape, v.cs, 2);
}

// The letters i, j, I and J, tried after the round letters; returns the
// family's result, given the code the earlier blocks left.
charcode ocr0p7_stems(const rule_view& v, charcode code);
