// Recognition passes over the page's boxes: packing look-alikes, step 1
// (every box through the engine), step 2 (unknown boxes against known ones).
#pragma once

#include "core/pixel.h"

int find_same_chars(pixmap* page);
int char_recognition(pixmap* page, int mode);
int compare_unknown_with_known_chars(pixmap* page, int mode);
