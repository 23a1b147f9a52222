// Output text lines: the finished box list (with its space and newline
// boxes) becomes one string per text line in the job's output format, with
// the line's indentation, blanks for word spaces, empty lines for wide
// vertical gaps and, in HTML, colour marks on uncertain characters. The
// strings are owned by the job's text_lines list until free_textlines.
#pragma once

#include <cstddef>

#include "core/job.h"
#include "core/list.h"

// Builds the lines into JOB->text_lines; of mode only MODE_NO_COMPARE is read.
// Writes each box's object text and releases it, clearing the field.
void store_boxtree_lines(int mode);

// The n-th stored line from 0, or null when n is out of range. Owned by the list.
const char* getTextLine(int n);

// Releases every stored line and the list's elements; the list is empty after.
void free_textlines();

// Appends text to the zero-terminated buffer of *capacity bytes (no buffer
// yet when *capacity <= 0), growing it by 512-byte steps; returns the buffer,
// which may have moved. A buffer that cannot grow ends the run through
// out_of_memory.
char* append_to_line(char* buffer, const char* text, int* capacity);

// The median vertical gap m2[i+1] - m3[i] between consecutive table entries
// (the upper middle one for an even count); 0 with fewer than two entries.
int calc_median_gap(const text_line_table* t);

// The smallest skew-corrected left edge x0 + dy*y0/page_width over the boxes
// that are not spaces or newlines; INT_MAX when there is none.
int get_least_line_indent(list* boxes, int page_width, int dy);

// What the line buffer and the stored lines are allocated with, with
// realloc's contract (a null block is a new one); the C library's realloc
// by default, and again after null. Tests install one that fails. Returns
// the one before.
using line_allocator = void* (*)(void* block, std::size_t size);
line_allocator set_line_allocator(line_allocator a);
