// Gluing broken characters: pieces of one printed character that the scan
// found as separate boxes (the dots of a colon, the dot and stem of an i,
// a letter with a broken stroke) are joined into one box of their line.
// Two of the three rule sets also darken a pixel or two between pieces.
#pragma once

#include "core/pixel.h"

// Joins pieces of the job's box list (sorted by line and left column);
// absorbed boxes are deleted and freed, numC falls by one for each. Returns 0.
int glue_broken_chars(pixmap* page);
