#include "pipeline/pending.h"

#include "pipeline/detect.h"

int detect_barcode(job_record*) { return 0; }
int remove_melted_serifs(pixmap*) { return 0; }
int glue_broken_chars(pixmap*) { return 0; }
int load_db() { return 0; }
int detect_lines2(pixmap* page, int x, int y, int w, int h, int) { return detect_lines1(page, x, y, w, h); }
