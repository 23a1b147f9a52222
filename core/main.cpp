// The program: one page in, its text out.
#include <cstdio>

#include "core/job.h"
#include "core/tarvik.h"
#include "pipeline/pgm2asc.h"

int main(int argc, char** argv) {
  job_record job;
  JOB = &job;
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  job_init(&job);
  process_arguments(&job, argc, argv);
  mark_start(&job);
  read_picture(&job);
  pgm2asc(&job);
  print_output(&job);
  mark_end(&job);
  job_free(&job);
  return 0;
}
