#include "pipeline/pending.h"

int divide_vert_glued_boxes(pixmap*, int) { return 0; }
int try_to_divide_boxes(pixmap*, int) { return 0; }
