#include "core/output.h"

// Placeholders: the listings and debug images are not built yet.
int output_list(pixmap*, const char*) { return 0; }
int write_img(const char*, pixmap*, pixmap*, int) { return 0; }
