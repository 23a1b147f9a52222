#include "pipeline/remove.h"

// Placeholders: the cleaning passes are not built yet.
int remove_dust(job_record*) { return 0; }
int smooth_borders(job_record*) { return 0; }
int remove_rest_of_dust() { return 0; }
