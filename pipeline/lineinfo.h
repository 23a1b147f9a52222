// Line information of the boxes: each box learns its text line and that
// line's guide rows at its centre; and the reading order of the box list.
#pragma once

// Sets line and m1..m4 of every box of the job's box list.
int add_line_info();
// Comparator for list_sort: by line, then by left column; 1 when a comes
// after b, else -1.
int sort_box_func(const void* a, const void* b);
