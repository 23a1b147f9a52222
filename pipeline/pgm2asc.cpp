/*
 * Turns the grey page of one job into stored text lines and reports progress on the way. The page
 * is first normalised to a fixed threshold, then cut into boxes, which are cleaned, grouped into
 * lines, recognised, compared and finally written out as text. The passes share the job record and
 * its box list, each working on what the earlier ones left there, so their order matters. Progress
 * goes to one stream, opened or closed by ini_progress and shared by the whole run.
 */
#include "pipeline/pgm2asc.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/box.h"
#include "core/fatal.h"
#include "core/list.h"
#include "core/otsu.h"
#include "core/output.h"
#include "core/pcx.h"
#include "patterns/barcode.h"
#include "patterns/database.h"
#include "pipeline/context.h"
#include "pipeline/detect.h"
#include "pipeline/divide.h"
#include "pipeline/glue.h"
#include "pipeline/lineinfo.h"
#include "pipeline/lines.h"
#include "pipeline/passes.h"
#include "pipeline/pictures.h"
#include "pipeline/pitch.h"
#include "pipeline/remove.h"
#include "pipeline/scan.h"
#include "pipeline/serifs.h"
#include "pipeline/spaces.h"

namespace {

constexpr int NORMALISED_THRESHOLD = 160;  // between the ink and paper bands of the normalised page

// The progress stream and the values it showed last.
std::FILE* fp = nullptr;
// The starting pair 0 and 100 differs from the 0 and 0 of the first mark, so that mark is printed
// and not dropped as a repeat.
int p1old = 0;
int p2old = 100;

void mark(int m) { progress(m, 0); }

bool is_standard_stream(std::FILE* f) { return f == stdin || f == stdout || f == stderr; }

void check_job(const job_record* job) {
  if (job) return;
  assertion_failed("job", __FILE__, __LINE__);
}

// Otsu's threshold when none was given, then the page normalised around it.
void settle_threshold(job_record* job) {
  pixmap& page = job->page;
  // A threshold of 0 means none was given; any other value is used as it stands.
  if (job->cs == 0) job->cs = otsu(page.p, page.y, page.x, 0, 0, page.x, page.y, job->verbose & VERBOSE_INFO);
  thresholding(page.p, page.y, page.x, 0, 0, page.x, page.y, job->cs);
  // From here on the given or computed value is gone, and later passes that read cs get the
  // normalised one.
  job->cs = NORMALISED_THRESHOLD;
}

// The debug copy of the normalised page (verbose bit 32).
void make_debug_copy(job_record* job) {
  pixmap& page = job->page;
  pixmap& ppo = job->tmp.ppo;
  const std::size_t size = static_cast<std::size_t>(page.x) * static_cast<std::size_t>(page.y);
  std::free(ppo.p);
  // An empty page still asks for one byte, so a null result can only mean that memory ran out.
  ppo.p = static_cast<unsigned char*>(std::malloc(size ? size : 1));
  if (!ppo.p) {
    out_of_memory();
  }
  copybox(&page, 0, 0, page.x, page.y, &ppo, size);
}

void choose_space_width(job_record* job) {
  if (job->spacewidth != 0) return;
  job->spacewidth = monospaced ? pitch_mono : pitch_prop;
  if (job->verbose) std::fprintf(stderr, "# set space width to %d\n", job->spacewidth);
}

}  // namespace

// Passes such as char_recognition reach the boxes through JOB and not through this argument, so
// both must be the same job.
int pgm2asc(job_record* job) {
  check_job(job);
  pixmap* page = &job->page;
  const int verbose = job->verbose;
  const int mode = job->mode;
  if (verbose) std::fprintf(stderr, "# db_path= %s\n", job->db_path ? job->db_path : "(null)");
  mark(0);

  settle_threshold(job);
  mark(5);
  if (verbose & VERBOSE_IMAGES) make_debug_copy(job);
  if (mode & MODE_DATABASE) load_db();
  mark(8);

  scan_boxes(page);
  // Without boxes the run ends with 1 before any text line is stored, and progress stays at 8.
  if (job->numC == 0) {
    std::fputs("# no boxes found - stopped\n", stderr);
    if (verbose & VERBOSE_IMAGES) writebmp("out20.bmp", job->tmp.ppo, verbose);
    return 1;
  }
  mark(10);
  remove_dust(job);
  smooth_borders(job);
  mark(12);

  detect_barcode(job);
  detect_pictures(job);
  remove_pictures(job);
  detect_rotation_angle(job);
  detect_text_lines(page, mode);
  mark(20);

  add_line_info();
  divide_vert_glued_boxes(page, mode);
  remove_melted_serifs(page);
  list_sort(&job->boxes, sort_box_func);
  glue_broken_chars(page);
  remove_rest_of_dust();
  measure_pitch();
  // Packing gives look-alikes a common num, from which char_recognition can copy a code, so it has
  // to come first.
  if (mode & MODE_PACKING) find_same_chars(page);
  mark(30);

  char_recognition(page, mode);
  mark(60);
  if (verbose & VERBOSE_IMAGES) write_img("out20.bmp", &job->tmp.ppo, page, 1);
  // The references are boxes that already have a code, so this needs the results of step 1.
  compare_unknown_with_known_chars(page, mode);
  mark(70);
  try_to_divide_boxes(page, mode);
  mark(80);
  if (verbose & (VERBOSE_SHAPES | VERBOSE_PATTERNS)) output_list(page, job->char_list);

  choose_space_width(job);
  // Space boxes must be in the list before store_boxtree_lines turns them into blanks.
  list_insert_spaces(page, job->spacewidth);
  if (!(mode & MODE_NO_CONTEXT)) context_correction(page);
  store_boxtree_lines(mode);
  mark(90);
  if (verbose & VERBOSE_IMAGES) write_img("out30.bmp", &job->tmp.ppo, page, 2);
  mark(100);
  return 0;
}

int ini_progress(const char* name) {
  if (fp) {
    // A standard stream stays open for the rest of the run; only a file is closed.
    if (!is_standard_stream(fp)) std::fclose(fp);
    fp = nullptr;
  }
  // A null or empty name just switches progress off, the former stream being closed already.
  if (!name || !*name) return 0;
  if (std::strcmp(name, "-") == 0) {
    fp = stdout;
  } else {
    fp = std::fopen(name, "w");
    if (!fp) fp = std::fopen(name, "a");
  }
  if (!fp) {
    std::fprintf(stderr, "could not open %s for progress output\n", name);
    return -1;
  }
  return 0;
}

int progress(int first, int second) {
  // A negative value keeps the one shown last: after mark(30), progress(-1, 25) prints 30 and 25.
  if (first < 0) first = p1old;
  if (second < 0) second = p2old;
  if (!fp || (first == p1old && second == p2old)) return 0;
  const int fd = fileno(fp);
  const bool standard = fd >= 0 && fd <= 2;
  // On a standard stream the carriage return lets each report overwrite the last; a file gets one
  // line per report.
  std::fprintf(fp, " %3d %3d%s", first, second, standard ? "\r" : "\n");
  std::fflush(fp);
  p1old = first;
  p2old = second;
  return 0;
}
