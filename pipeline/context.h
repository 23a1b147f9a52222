// Context correction after recognition: a stroke box (I l 1 |) or a ring box
// (O 0) takes, among its own candidates, the reading its neighbours in the
// box list suggest; the word structure gets a space before a capital inside
// lower-case text, loses a narrow space before closing punctuation, and two
// single quote marks side by side become one double quote.
#pragma once

#include "core/pixel.h"

// Corrects the job's box list in place; page becomes the image of inserted
// space boxes. Returns 0. Ends the run with "insufficient memory" when a
// space box cannot be had.
int context_correction(pixmap* page);
