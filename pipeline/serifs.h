// Melted serifs: two neighbouring letters whose serifs melted into one bar
// along the top or bottom of the line form one box. The pass whitens a
// short piece of the bar between the two stems and, where a clear column
// runs through the box there, splits the box in two.
#pragma once

#include "core/pixel.h"

// Scans every box of the job's box list along its top and bottom rows;
// split-off left parts are inserted before their box. Returns 0.
int remove_melted_serifs(pixmap* page);
