#include "pipeline/pending.h"

#include "pipeline/detect.h"

int divide_vert_glued_boxes(pixmap*, int) { return 0; }
int try_to_divide_boxes(pixmap*, int) { return 0; }
int load_db() { return 0; }
