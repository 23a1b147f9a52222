// Shape measurements on any pixmap, each at its own threshold: shares of ink
// along straight lines, colours in a rectangle, crossings, run lengths,
// directed walks and contour connections; region tracing and marking, holes
// and separate objects in a rectangle.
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

int get_line(int xa, int ya, int xb, int yb, const pixmap* p, int cs, int scale);
int get_line2(int xa, int ya, int xb, int yb, const pixmap* p, int cs, int scale);
int get_bw(int xa, int xb, int ya, int yb, const pixmap* p, int cs, int mask);
int num_cross(int xa, int xb, int ya, int yb, const pixmap* p, int cs);
int loop(const pixmap* p, int x, int y, int max, int cs, int colour, int direction);
void turmite(const pixmap* p, int* x, int* y, int xa, int xb, int ya, int yb, int cs, int rw, int rb);
int joined(const pixmap* p, int xa, int ya, int xb, int yb, int cs);
void swap(int* a, int* b);
void* xrealloc(void* block, std::size_t size);

int frame_nn(pixmap* p, int x, int y, int* x0, int* x1, int* y0, int* y1, int cs, int mark, int turn);
int mark_nn(pixmap* p, int x, int y, int cs, int mark);
void clr_bits(pixmap* p, int x0, int x1, int y0, int y1);
int num_hole(int x0, int x1, int y0, int y1, const pixmap* p, int cs);
int num_obj(int x0, int x1, int y0, int y1, const pixmap* p, int cs);
