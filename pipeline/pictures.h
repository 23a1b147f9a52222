// Clean-up after picture detection: a picture in a page corner that is
// crowded with other boxes is dropped, and every box that touches a picture
// is swallowed by it (the picture grows to cover it), so that recognition
// never sees the pieces of a picture.
#pragma once

#include "core/job.h"

// Works on the job reached through JOB; the argument is not read. Returns 0.
int remove_pictures(job_record* job);
