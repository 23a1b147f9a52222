/*
 * Gives the record of a run its starting values and releases what it owns at the end. job_init
 * overwrites pointers without freeing them, so a record already in use must pass through job_free
 * first.
 */
#include "core/job.h"

#include <cstdlib>

#include "core/box.h"
#include "core/fatal.h"
#include "patterns/database.h"

job_record* JOB = nullptr;

void job_init(job_record* job) {
  CHECK_INVARIANT(job);
  job->input_name = "-";
  job->page = pixmap{};
  job->start_time = timeval{};
  list_init(&job->boxes);
  list_init(&job->text_lines);
  job->lines.line_count = 0;
  job->lines.dy = 0;
  job->mX = 5;
  job->mY = 8;
  job->width_sum = job->height_sum = job->numC = 0;
  list_init(&job->tmp.db_patterns);
  // Set through a call, not through the record, so a new job does not start with an earlier job's
  // filter state.
  pixel_filter_state() = 0;
  job->tmp.ppo = pixmap{};
  job->cs = 0;
  job->spacewidth = 0;
  job->mode = 0;
  job->dust_size = -1;
  job->only_numbers = 0;
  job->verbose = 0;
  job->out_format = 0;
  job->char_list = "_";
  job->db_path = nullptr;
  job->char_filter = nullptr;
}

void job_free(job_record* job) {
  CHECK_INVARIANT(job);
  free_db(job);  // before the boxes: taught boxes are in both lists
  std::free(job->page.p);
  job->page.p = nullptr;
  std::free(job->tmp.ppo.p);
  job->tmp.ppo.p = nullptr;
  list_and_data_free(&job->boxes, free_box_data);
}
