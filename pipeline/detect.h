// Page geometry from the boxes: the skew and the skew shift of a line at a
// column, the text-line table (entry 0 the whole page, then the lines top
// to bottom), the picture marks and the mean character size.
#pragma once

#include <cstdint>

#include "core/job.h"
#include "core/pixel.h"

// The skew shift of a text line at column x: dy * x / width rows lower, the
// product in 64 bits, truncating; 0 for a page without width.
inline int skew_shift(std::int64_t x, int dy, int width) {
  return width > 0 ? static_cast<int>(x * dy / width) : 0;
}

// Resets the text-line table and estimates its skew dy.
int detect_rotation_angle(job_record* job);
// Draws the skew line through row into the debug copy (verbose bit 32).
int mark_rotation_angle(pixmap* page, int row);
// Fills the text-line table, on the whole page or zone by zone (MODE_ZONING).
int detect_text_lines(pixmap* page, int mode);
// Appends the lines of the zone (columns x..x+w-1, rows y..y+h-1).
int detect_lines1(pixmap* page, int x, int y, int w, int h);

// Marks large lone boxes as PICTURE, then recomputes the averages; -1 when
// there is no box.
int detect_pictures(job_record* job);
// Recomputes mX, mY, numC, width_sum, height_sum from the character-like boxes.
int calc_average();
