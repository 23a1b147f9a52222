#include "core/tarvik.h"

#include <cstdlib>
// Placeholder bodies.
void process_arguments(job_record*, int, char**) {}
void out_version(int) {}
void help() { std::exit(0); }
void mark_start(job_record*) {}
void mark_end(job_record*) {}
int timeval_subtract(timeval*, timeval*, timeval*) { return 0; }
void read_picture(job_record*) {}
void print_output(job_record*) {}
