// Space and line-break boxes: after recognition the sorted box list gets a
// newline box before the first box of every further text line and a space
// box wherever the gap to the previous box is a word space (the space width
// scaled by the line's height). The new boxes belong to the job's box list.
#pragma once

#include "core/pixel.h"

// Inserts the boxes into the job's box list; page becomes their image.
// Returns 0. Ends the run with "insufficient memory" when a box cannot be had.
int list_insert_spaces(pixmap* page, int spacewidth);
