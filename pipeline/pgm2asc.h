// The page pipeline: from the grey page in the job record to its output text
// lines, every pass in one fixed order, and the progress stream.
#pragma once

#include "core/job.h"

int pgm2asc(job_record* job);
int ini_progress(const char* name);
int progress(int first, int second);
