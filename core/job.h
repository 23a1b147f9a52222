// The job record: the one record of a run (input name, page image, box,
// pattern and output-line lists, text-line table, page statistics and every
// command-line option), reached everywhere through the global JOB.
#pragma once

#include <sys/time.h>

#include "core/list.h"
#include "core/pixel.h"

constexpr int MAXlines = 1024;

// The text lines of the page; entry 0 is the whole page. Rows are those at
// column 0; at column x a line lies dy*x/W rows lower (W the page width).
struct text_line_table {
  int line_count;  // entries in use, entry 0 included
  int dy;          // skew across the page width
  int m1[MAXlines], m2[MAXlines], m3[MAXlines], m4[MAXlines];
  int x0[MAXlines], x1[MAXlines];
};

// Mode bits (-m).
constexpr int MODE_DATABASE = 2;
constexpr int MODE_ZONING = 4;
constexpr int MODE_NO_COMPARE = 8;
constexpr int MODE_NO_DIVIDE = 16;
constexpr int MODE_NO_CONTEXT = 32;
constexpr int MODE_PACKING = 64;
constexpr int MODE_EXTEND_DATABASE = 128;
constexpr int MODE_NO_ENGINE = 256;

// Verbose bits (-v).
constexpr int VERBOSE_INFO = 1;
constexpr int VERBOSE_SHAPES = 2;
constexpr int VERBOSE_PATTERNS = 4;
constexpr int VERBOSE_RECOGNITION = 8;
constexpr int VERBOSE_LINES = 16;
constexpr int VERBOSE_IMAGES = 32;

struct job_tmp {
  pixmap ppo;        // debug copy of the page (verbose bit 32)
  list db_patterns;  // learnt pattern boxes
};

struct job_record {
  const char* input_name;
  pixmap page;
  timeval start_time;
  job_tmp tmp;
  list boxes;
  list text_lines;
  text_line_table lines;
  int mX, mY;
  int width_sum, height_sum;
  int numC;
  int cs;
  int spacewidth;
  int mode;
  int dust_size;
  int only_numbers;
  int verbose;
  int out_format;
  const char* char_list;
  const char* db_path;
  const char* char_filter;
};

extern job_record* JOB;

void job_init(job_record* job);
void job_free(job_record* job);

// Any verbose bit is set: the pipeline's step reports are printed.
inline bool verbose_any() { return JOB->verbose != 0; }
