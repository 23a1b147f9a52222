// Cleaning passes on single boxes and pixels: dust (the smallest boxes,
// painted out of the page), pin holes inside large boxes, one-pixel notches
// and spurs of thick strokes, and the later second dust pass (small
// unrecognised boxes off the text lines, boxes inside small boxes).
#pragma once

#include "core/box.h"
#include "core/job.h"

// Rounded mean ink run from the left edge over the box's inner rows.
int mean_thickness(const box* b);
int remove_dust(job_record* job);
int smooth_borders(job_record* job);
int remove_rest_of_dust();
