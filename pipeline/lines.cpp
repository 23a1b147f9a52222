#include "pipeline/lines.h"

// Placeholder: no output lines yet.
int store_boxtree_lines(int) { return 0; }
const char* getTextLine(int) { return nullptr; }
void free_textlines() {}
