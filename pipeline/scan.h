// Box scanning: every connected ink shape of the normalised page becomes one
// box record, appended to the job's box list in the order of the shapes'
// first pixels (top to bottom, left to right).
#pragma once

#include "core/pixel.h"

// Boxes of this bounding-box area or more start as pictures.
constexpr long long PICTURE_AREA = 20000;

// Fills the job's box list, numC, width_sum and height_sum; returns numC.
int scan_boxes(pixmap* page);
