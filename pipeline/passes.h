// Recognition passes over the page's boxes: packing look-alikes into classes
// (mode 64), step 1 (every box without a code through the engine, then the
// pattern database) and step 2 (unknown or weak boxes against well
// recognised ones by image distance).
#pragma once

#include "core/pixel.h"

// Each returns 0. find_same_chars runs only with MODE_PACKING.
int find_same_chars(pixmap* page);
int char_recognition(pixmap* page, int mode);
int compare_unknown_with_known_chars(pixmap* page, int mode);
