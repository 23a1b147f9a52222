// Debug views of the page: boxes (or bare rectangles) as ASCII pictures
// with their recognition data, two boxes side by side, the shape list of
// the page, all on standard error; and the debug image of the page with
// the boxes drawn in (frames, unrecognised fills, picture diagonals).
// Nothing here changes the boxes or the page.
#pragma once

#include "core/box.h"
#include "core/pixel.h"

// Lists a box (its own image and bounds; cs 0 means the job's cs) or, with
// a null box, the rectangle x0, y0, width, height of p. Returns the row
// after the last listed row.
int out_b(box* px, pixmap* p, int x0, int y0, int width, int height, int cs);
int out_x(box* px);
// Two boxes of the job's page side by side, by their marker bits.
void out_x2(box* box1, box* box2);
// Lists the job's boxes whose code is in char_list ('_' for unrecognised
// ones; every box when char_list is null), measured on p (null: each box's
// own image).
int output_list(pixmap* p, const char* char_list);
// Draws the job's boxes into the debug copy ppo (options bit 2: solid
// frames and full fills) and writes it as PGM when the name contains
// ".pgm", as BMP otherwise.
int write_img(const char* name, pixmap* ppo, pixmap* page, int options);
