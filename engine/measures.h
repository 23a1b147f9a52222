// Shape measurements on any pixmap, each at its own threshold: shares of ink
// along straight lines, colours in a rectangle, crossings, run lengths,
// directed walks and contour connections; region tracing and marking, holes
// and separate objects in a rectangle; the tracers' eight neighbour steps.
// The rule families read them through engine/rules.h.
#pragma once

#include <cstddef>

#include "core/pixel.h"

// Colours of loop().
constexpr int ink = 1;
constexpr int paper = 0;

// Direction codes of the scanners.
constexpr int UP = 1;
constexpr int DOWN = 2;
constexpr int RIGHT = 3;
constexpr int LEFT = 4;
constexpr int STOP = 7;

// The eight neighbour steps of the tracers by heading: 0 up, 2 left, 4 down,
// 6 right, the odd ones between; a higher index turns counter-clockwise on
// the screen (rows grow downward). Headings wrap with mod8.
struct neighbour_step {
  int dx, dy;
};
constexpr neighbour_step neighbour_steps[8] = {{0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}};
inline int mod8(int v) { return ((v % 8) + 8) % 8; }

// Straight lines between two end points, both included. The share of the
// counted colour (ink for an even scale, paper for an odd one) scaled to
// scale with bit 0 cleared; get_line2 lets the line slide one pixel across.
int get_line(int xa, int ya, int xb, int yb, const pixmap* p, int cs, int scale);
int get_line2(int xa, int ya, int xb, int yb, const pixmap* p, int cs, int scale);
// Colour bits (1 ink, 2 paper) found in the clipped rectangle, ANDed with
// mask; stops as soon as every asked bit is found. Note the argument order
// (xa, xb, ya, yb) here and in num_cross.
int get_bw(int xa, int xb, int ya, int yb, const pixmap* p, int cs, int mask);
// Paper-to-ink changes along the line from (xa, ya) to (xb, yb).
int num_cross(int xa, int xb, int ya, int yb, const pixmap* p, int cs);
// Run length of colour (ink or paper) from (x, y) in direction, at most max.
// A paper run that leaves the pixmap goes on through the later scans of the
// chain up, down, left, right.
int loop(const pixmap* p, int x, int y, int max, int cs, int colour, int direction);
// Moves (*x, *y) while inside the rectangle, one step per pixel in direction
// rw on paper or rb on ink, until STOP or the rectangle is left.
void turmite(const pixmap* p, int* x, int* y, int xa, int xb, int ya, int yb, int cs, int rw, int rb);
// 1 when the edge walk of the start colour from (xa, ya), kept to the
// rectangle of the two points, reaches (xb, yb).
int joined(const pixmap* p, int xa, int ya, int xb, int yb, int cs);
void swap(int* a, int* b);
// realloc that ends the run with "insufficient memory" when it fails.
void* xrealloc(void* block, std::size_t size);

// Traces the region of the colour of (x, y), ORs mark into the marker bits
// of the runs that touch its outline, widens the caller's box (set to the
// start first) and returns the number of pixels newly marked. turn 0 traces
// 4-connected, 1 8-connected.
int frame_nn(pixmap* p, int x, int y, int* x0, int* x1, int* y0, int* y1, int cs, int mark, int turn);
// frame_nn with the connectivity of the job's pixel filter (bit value 1).
int mark_nn(pixmap* p, int x, int y, int cs, int mark);
// Clears the marker bits of the rectangle (clipped to the pixmap).
void clr_bits(pixmap* p, int x0, int x1, int y0, int y1);
// Enclosed paper regions and separate ink regions of a rectangle, counted on
// a private copy; 0 when memory is short, -1 when the copy is refused
// (num_obj: above 20000 pixels).
int num_hole(int x0, int x1, int y0, int y1, const pixmap* p, int cs);
int num_obj(int x0, int x1, int y0, int y1, const pixmap* p, int cs);
