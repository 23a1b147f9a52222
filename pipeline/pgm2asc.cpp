#include "pipeline/pgm2asc.h"

// Placeholder: the pipeline is not built yet.
int pgm2asc(job_record*) { return 0; }
int ini_progress(const char*) { return 0; }
int progress(int, int) { return 0; }
