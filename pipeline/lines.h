// Output text lines: the sorted box list becomes indented text lines in the
// job's output format; the driver fetches and releases them.
#pragma once

int store_boxtree_lines(int mode);
const char* getTextLine(int line);
void free_textlines();
