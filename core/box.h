// The box record, one connected shape of the page (or an inserted space,
// line break or learnt pattern), and the operations on whole boxes: making
// a record (blank or as a copy), releasing it (also out of a list), its
// sizes, and copying a rectangle of a pixmap, seen through the pixel
// reader, into a caller's buffer.
#pragma once

#include <cstddef>

#include "core/codes.h"
#include "core/pixel.h"

struct list;

constexpr int MAX_CANDIDATES = 9;  // in use at most; one spare slot

struct box {
  int x0, x1, y0, y1;      // inclusive bounds in the coordinates of image
  int start_x, start_y;    // first ink pixel found by the scanner
  int dots;                // dots or accents above the body; dust ink count
  charcode c;              // recognised code
  charcode ac;             // code written while c stays unrecognised
  charcode mod;            // modifier found above the shape
  int num;                 // box number; -1 spaces and breaks; 0 patterns
  int line;                // text line index; 0 none; -1 patterns
  int m1, m2, m3, m4;      // guide rows of its line at the box centre
  pixmap* image;           // the pixmap its coordinates refer to (not owned)
  int cand_count;          // candidates in use, 0..9
  charcode cand_code[MAX_CANDIDATES + 1];
  int cand_weight[MAX_CANDIDATES + 1];
  char* object;            // text written instead of the code; owned (malloc)
};

// A new record from the C allocator: a field copy of the source (image and
// object pointers shared: the caller clears object at once) or blank. Null
// when no memory is left.
box* malloc_box(const box* source);

// Releases a box and the object text it owns.
void free_box(box* b);
// The same as a release function for lists of boxes.
void free_box_data(void* data);

// Copies the rectangle at (x, y) of width w and height h of the source, as
// pixel() sees it, into target->p (capacity bytes). 0, or 1 on failure.
int copybox(const pixmap* source, int x, int y, int w, int h, pixmap* target, std::size_t capacity);

// Box sizes: width and height count both edge pixels; the span y1 - y0 is
// the distance from the top row to the bottom row, one less than the height.
inline int box_width(const box* b) { return b->x1 - b->x0 + 1; }
inline int box_height(const box* b) { return b->y1 - b->y0 + 1; }
inline int box_y_span(const box* b) { return b->y1 - b->y0; }

// The box that a list element's data points to.
inline box* as_box(void* data) { return static_cast<box*>(data); }

// Takes a box out of a list and releases it.
void delete_box(list* boxes, box* b);
