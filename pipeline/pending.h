// Pipeline passes that are not built yet; each keeps its final name and
// signature. Most do nothing; detect_lines2 finds the lines of the whole
// zone at once.
#pragma once

#include "core/job.h"
#include "core/pixel.h"

int detect_barcode(job_record* job);
int remove_melted_serifs(pixmap* page);
int glue_broken_chars(pixmap* page);
int load_db();
// Zoning: for now the zone is one final zone.
int detect_lines2(pixmap* page, int x, int y, int w, int h, int depth);
