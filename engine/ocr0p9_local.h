// Private to the rule family ocr0p9 (engine/ocr0p9.cpp, engine/ocr0p9_signs.cpp):
// the family's view of one box (the shared rule view with the family's
// yes/no ink tests and edge runs) and the sign rules that
// engine/ocr0p9_signs.cpp holds.
#pragma once

#include "core/box.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace ocr0p9_rules {

// The box as the family reads it (rules.h), with the family's yes/no ink
// tests and its paper runs from the shape's edges.
struct view : rule_view {
  // One colour or the other in a rectangle of the page.
  bool pink(int xa, int xb, int ya, int yb) const { return page_ink_in(xa, xb, ya, yb) == 1; }
  bool ppaper(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, page, cs, 2) == 2; }
  bool prow_ink(int y) const { return pink(x0, x1, y, y); }
  // Ink in a rectangle of the shape.
  bool ink(int xa, int xb, int ya, int yb) const { return ink_in(xa, xb, ya, yb) == 1; }
  // Paper runs into the shape from its left and its right edge.
  int SL(int y) const { return run(0, y, dx, paper, RIGHT); }
  int SR(int y) const { return run(dx - 1, y, dx, paper, LEFT); }
  // Percentage of paper along a line of the shape, one pixel of slide
  // allowed (line2 gives the ink).
  int line_paper(int xa, int ya, int xb, int yb) const { return get_line2(xa, ya, xb, yb, shape, cs, 101); }
};

// The first row from y0 down, before y1, without ink in the box's columns
// (the gap under the hook of ? or the bar of !); y1 when there is none.
int first_blank_row(const view& v);

// Each reads one sign, records it with setac and says whether it did.
bool read_ampersand(const view& v);        // the ampersand with an open top right
bool read_ampersand_loops(const view& v);  // the ampersand told by its crossings
bool read_question(const view& v);
bool read_exclamation(const view& v);
bool read_asterisk_five(const view& v);
bool read_asterisk_six(const view& v);
bool read_at(const view& v);
bool read_section(const view& v);

}  // namespace ocr0p9_rules
