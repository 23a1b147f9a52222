// The barcode reader: finds groups of tall thin parallel bars among the page
// boxes, turns each group into one PICTURE box marked "<!-- barcode? -->",
// and reads its bars as Code 128, EAN/UPC or Code 39 on standard error
// (always, whatever the verbose bits). The symbol tables are read-only data
// of this module.
#pragma once

#include "core/box.h"
#include "core/job.h"

// Joins bar groups of the job's box list into barcode boxes and reads them.
int detect_barcode(job_record* job);

// Measures the bars and spaces along the middle row of a barcode box and
// hands them to the decoders. 0, or -1 when the width array cannot be had.
int decode_barcode(box* b);

// Decoders of an element width array (bar, space, bar, ... for n bars; the
// last element, after the last bar, is 0). Each prints its reading on
// standard error without a newline, or nothing when the bars fail its
// checks; each returns 0.
int decode_code128(const int* widths, int n);
int decode_UPC(const int* widths, int n);
int decode_39(const int* widths, int n);
