// Dividing glued characters: a box that reaches from one text line into
// the next is cut at its line's descender row, and an unrecognised box that
// holds two or three touching characters is cut at its likeliest joining
// columns when the engine names every part with confidence. New parts are
// inserted into the job's box list before the box they were cut from and
// numbered with the job's box counter.
#pragma once

#include "core/pixel.h"

// Cuts boxes spanning two text lines. Runs on every page, before the boxes
// are sorted; neither argument is read. Returns 0.
int divide_vert_glued_boxes(pixmap* page, int mode);

// Divides unrecognised boxes into touching characters (nothing with
// MODE_NO_DIVIDE in mode); page is the image every measure reads.
// Returns 0.
int try_to_divide_boxes(pixmap* page, int mode);
