// Word pitch: from the gaps and centre distances of neighbouring boxes in the
// sorted box list, whether the page is set in a fixed-pitch font and which
// gap counts as a word space (one value for fixed pitch, one for
// proportional text). The results are module statics that keep their values
// when a page gives nothing to measure. Also the two small integer helpers
// that the spacing and line passes share.
#pragma once

extern int monospaced;  // 1 when the centre pitch is regular
extern int pitch_mono;  // word pitch for fixed-pitch text, pixels
extern int pitch_prop;  // word pitch for proportional text, pixels

// Measures the job's box list (sorted by line, then left column).
void measure_pitch();

// Ascending comparator on ints for qsort: -1, 0 or 1.
int intcompare(const void* a, const void* b);

// v when v >= 0, else 0.
int a0(int v);
