// Private to the rule family ocr0p9 (engine/ocr0p9.cpp, engine/ocr0p9_part2.cpp):
// the box as the family reads it, short names for the measures on the page
// (page coordinates) and on the isolated shape (box-local), and the sign
// rules that engine/ocr0p9_part2.cpp holds.
#pragma once

#include "core/box.h"
#include "engine/measures.h"
#include "engine/rules.h"

namespace ocr0p9_rules {

struct view {
  rule_head h;
  box* b;
  const pixmap* page;
  const pixmap* shape;
  int cs;
  int high, low;

  // On the page.
  int pcross(int xa, int xb, int ya, int yb) const { return num_cross(xa, xb, ya, yb, page, cs); }
  int prow_cross(int y) const { return pcross(h.x0, h.x1, y, y); }
  bool pink(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, page, cs, 1) == 1; }
  bool ppaper(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, page, cs, 2) == 2; }
  bool prow_ink(int y) const { return pink(h.x0, h.x1, y, y); }
  int prun(int x, int y, int max, int colour, int direction) const {
    return loop(page, x, y, max, cs, colour, direction);
  }
  int pholes(int xa, int xb, int ya, int yb) const { return num_hole(xa, xb, ya, yb, page, cs); }

  // On the shape.
  int cross(int xa, int xb, int ya, int yb) const { return num_cross(xa, xb, ya, yb, shape, cs); }
  int row_cross(int y) const { return cross(0, h.dx - 1, y, y); }
  bool ink(int xa, int xb, int ya, int yb) const { return get_bw(xa, xb, ya, yb, shape, cs, 1) == 1; }
  int run(int x, int y, int max, int colour, int direction) const {
    return loop(shape, x, y, max, cs, colour, direction);
  }
  // Paper runs into the shape from its left and its right edge.
  int SL(int y) const { return run(0, y, h.dx, paper, RIGHT); }
  int SR(int y) const { return run(h.dx - 1, y, h.dx, paper, LEFT); }
  // Percentage of ink (of paper) along a line of the shape, one pixel of
  // slide allowed.
  int line_ink(int xa, int ya, int xb, int yb) const { return get_line2(xa, ya, xb, yb, shape, cs, 100); }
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
