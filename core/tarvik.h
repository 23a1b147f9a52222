// The driver: command line into the job record, banner and usage text, run
// timer, choice of page reader and printing of the recognised text lines.
// Redirections (-o, -e) open their file first and replace the stream only
// on success; numeric option values never overflow.
#pragma once

#include <sys/time.h>

#include "core/job.h"

void process_arguments(job_record* job, int argc, char** argv);
void out_version(int hint);
[[noreturn]] void help();
void mark_start(job_record* job);
void mark_end(job_record* job);
int timeval_subtract(timeval* result, timeval* later, timeval* earlier);
void read_picture(job_record* job);
void print_output(job_record* job);

// The value of a numeric option: the leading decimal integer of the text
// (white space, optional sign, digits), 0 for a non-number, clamped to the
// range of int.
int option_number(const char* text);
