#include "pipeline/spaces.h"

// Placeholder: no spaces are inserted yet.
int list_insert_spaces(pixmap*, int) { return 0; }
