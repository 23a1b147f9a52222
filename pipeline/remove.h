// Cleaning passes: dust, pin holes, stroke smoothing and the second dust pass.
#pragma once

#include "core/job.h"

int remove_dust(job_record* job);
int smooth_borders(job_record* job);
int remove_rest_of_dust();
