#include "pipeline/passes.h"

// Placeholders: the engine does not run yet.
int find_same_chars(pixmap*) { return 0; }
int char_recognition(pixmap*, int) { return 0; }
int compare_unknown_with_known_chars(pixmap*, int) { return 0; }
