// Private to the rule family ocr0p9 (g_sharp_s_brackets.cpp, the head, and
// amp_question_star_at.cpp): the family's view of one box (the shared rule
// view with a row test and a paper share of its own) and the sign rules of
// the second file.
#pragma once

#include "core/box.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace ocr0p9_rules {

// The box as the family reads it (rules.h), with the family's two own
// measures.
struct view : rule_view {
  // Ink somewhere in the box's columns on page row y.
  bool page_row_has_ink(int y) const { return page_has_ink(x0, x1, y, y); }
  // Percentage of paper along a line of the shape, one pixel of slide
  // allowed (line2 gives the ink).
  int line_paper(int xa, int ya, int xb, int yb) const { return get_line2(xa, ya, xb, yb, shape, cs, 101); }
};

// The first row from y0 down, before y1, without ink in the box's columns
// (the gap under the hook of ? or the bar of !); y1 when there is none.
int first_blank_row(const view& v);

// Each reads one sign and returns its verdict; the family records it.
verdict read_ampersand(const view& v);        // the ampersand with an open top right
verdict read_ampersand_loops(const view& v);  // the ampersand told by its crossings
verdict read_question(const view& v);
verdict read_exclamation(const view& v);
verdict read_asterisk_five(const view& v);
verdict read_asterisk_six(const view& v);
verdict read_at(const view& v);
verdict read_section(const view& v);

}  // namespace ocr0p9_rules
