// Pipeline passes that are not built yet; each keeps its final name and
// signature and does nothing.
#pragma once

#include "core/pixel.h"

int divide_vert_glued_boxes(pixmap* page, int mode);
int try_to_divide_boxes(pixmap* page, int mode);
