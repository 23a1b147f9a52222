// Pipeline passes that are not built yet; each keeps its final name and
// signature. Most do nothing; detect_lines2 finds the lines of the whole
// zone at once.
#pragma once

#include "core/job.h"
#include "core/pixel.h"

int divide_vert_glued_boxes(pixmap* page, int mode);
int try_to_divide_boxes(pixmap* page, int mode);
int load_db();
