/*
 * Turns the command words into settings in one job record, then times the run, picks the page
 * reader and prints the recognised lines. process_arguments walks argv from left to right and
 * looks each letter up in a table of functions, which change the job or, for -o and -e, the
 * process's own output descriptors at once, so the order of options counts. mark_start stores the
 * start time in the job and mark_end reads it back, both only when verbose is set. Banner, usage
 * and timing go to stderr, apart from the text on stdout.
 */
#include "core/tarvik.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/fatal.h"
#include "core/pcx.h"
#include "core/pnm.h"
#include "core/unicode.h"
#include "pipeline/lines.h"
#include "pipeline/pgm2asc.h"

namespace {

constexpr const char* banner = " Optical Character Recognition --- tarvik 0.38\n";
constexpr const char* hint_line = " use option -h for help\n";

constexpr const char* usage_text =
    " using: tarvik [options] pnm_file_name  # use - for stdin\n"
    " options:\n"
    " -h        - get this help\n"
    " -i name   - input image file (pnm,pgm,pbm,ppm,pcx,...)\n"
    " -i -      - read PNM from stdin (djpeg -gray a.jpg | tarvik -)\n"
    " -o name   - output file  (redirection of stdout)\n"
    " -e name   - logging file (redirection of stderr)\n"
    " -x name   - progress output (file or fifo)\n"
    " -p name   - database path (including final slash, default is ./db/)\n"
    " -f fmt    - output format (ISO8859_1 TeX HTML UTF8 ASCII)\n"
    " -l num    - grey level 0<160<=255 (0 = autodetect)\n"
    " -d num    - dust_size (remove smaller clusters, -1 = autodetect)\n"
    " -s num    - spacewidth/dots (0 = autodetect)\n"
    " -v num    - verbose  [summed]\n"
    "      1      print more info\n"
    "      2      list shapes  of boxes (see -c)\n"
    "      4      list pattern of boxes (see -c)\n"
    "      8      print pattern after recognition\n"
    "     16      print line infos\n"
    "     32      debug outXX.pgm\n"
    " -c string - list of chars (_ = not recognized chars, debug)\n"
    " -C string - char filter (ex. hexdigits: 0123456789ABCDEF, only ASCII)\n"
    " -m num    - operation modes, ~ = switch off\n"
    "      2      use database (early development)\n"
    "      4      layout analysis, zoning (development)\n"
    "      8      ~ compare non recognized chars\n"
    "     16      ~ divide overlapping chars\n"
    "     32      ~ context correction\n"
    "     64      char packing (development)\n"
    "    130      extend database, prompts user (128+2, early development)\n"
    "    256      switch off the OCR engine (makes sense together with -m 2)\n"
    " -n   1      only numbers\n"
    " examples:\n"
    "\ttarvik -v 33 text1.pbm                # some infos + out30.bmp\n"
    "\ttarvik -v 7 -c _YV text1.pbm          # list unknown, Y and V chars\n"
    "\tdjpeg -pnm -gray text.jpg | tarvik -  # use jpeg-file via pipe\n"
    "\n";

// Output formats of -f, by their number.
constexpr const char* format_names[] = {"ISO8859_1", "TeX", "HTML", "SGML", "UTF8", "ASCII"};
// The position of a -f name is stored as out_format, so the list must keep the order of the format
// constants. This catches a missing or extra name, not two swapped ones.
static_assert(std::size(format_names) == ASCII + 1);

// Opens the file for writing (text replaced) and only then moves it onto
// the descriptor, so a failed open leaves the old stream working.
bool redirect_to_file(std::FILE* stream, int fd, const char* name) {
  // O_CLOEXEC keeps this descriptor out of programs the process starts; the copy made by dup2 does
  // not carry the flag, so the redirected stream is still inherited.
  const int opened = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (opened < 0) return false;
  // Text still in the buffer belongs to the old destination and must leave before the descriptor
  // changes.
  std::fflush(stream);
  const bool moved = dup2(opened, fd) >= 0;
  close(opened);
  return moved;
}

void set_output(job_record*, const char* value) {
  if (std::strcmp(value, "-") == 0) return;
  if (!redirect_to_file(stdout, STDOUT_FILENO, value)) std::fprintf(stderr, "stdout redirection to %s failed\n", value);
}

void set_error_output(job_record*, const char* value) {
  if (std::strcmp(value, "-") == 0) {
    std::fflush(stderr);
    // Copies where stdout points now: -o out -e - sends both streams to out, while -e - -o out
    // leaves stderr on the earlier stdout.
    dup2(STDOUT_FILENO, STDERR_FILENO);
    return;
  }
  if (!redirect_to_file(stderr, STDERR_FILENO, value)) std::fprintf(stderr, "stderr redirection to %s failed\n", value);
}

// Exact, case-sensitive match: UTF8 stores 4, while utf8 only warns and leaves the format as it
// was.
void set_format(job_record* job, const char* value) {
  for (int i = 0; i < int(std::size(format_names)); ++i) {
    if (std::strcmp(value, format_names[i]) != 0) continue;
    job->out_format = i;
    return;
  }
  std::fprintf(stderr, "Warning: unknown format (-f %s)\n", value);
}

struct option_entry {
  char letter;
  void (*apply)(job_record* job, const char* value);
};

// Every option takes the next word as its value.
constexpr option_entry options[] = {
    {'h', [](job_record*, const char*) { help(); }},
    {'i', [](job_record* job, const char* v) { job->input_name = v; }},
    {'o', set_output},
    {'e', set_error_output},
    {'x', [](job_record*, const char* v) { ini_progress(v); }},
    {'p', [](job_record* job, const char* v) { job->db_path = v; }},
    {'f', set_format},
    {'l', [](job_record* job, const char* v) { job->cs = option_number(v); }},
    {'d', [](job_record* job, const char* v) { job->dust_size = option_number(v); }},
    {'s', [](job_record* job, const char* v) { job->spacewidth = option_number(v); }},
    {'v', [](job_record* job, const char* v) { job->verbose |= option_number(v); }},
    {'c', [](job_record* job, const char* v) { job->char_list = v; }},
    {'C', [](job_record* job, const char* v) { job->char_filter = v; }},
    {'m', [](job_record* job, const char* v) { job->mode |= option_number(v); }},
    {'n', [](job_record* job, const char* v) { job->only_numbers = option_number(v); }},
};

const option_entry* find_option(char letter) {
  for (const option_entry& entry : options)
    if (entry.letter == letter) return &entry;
  return nullptr;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

int option_number(const char* text) {
  const char* c = text;
  while (is_space(*c)) ++c;
  const bool negative = *c == '-';
  if (*c == '-' || *c == '+') ++c;
  // The negative limit is one larger, 2147483648, so INT_MIN can be reached; 64 bits hold it
  // before the sign is applied.
  const std::int64_t limit = negative ? -std::int64_t(INT_MIN) : INT_MAX;
  std::int64_t value = 0;
  // Clamping after each digit keeps value at or below the limit, so the next multiplication by ten
  // fits in 64 bits. 99999999999 stops at 2147483647; 12abc gives 12.
  for (; *c >= '0' && *c <= '9'; ++c) value = std::min(value * 10 + (*c - '0'), limit);
  return static_cast<int>(negative ? -value : value);
}

void process_arguments(job_record* job, int argc, char** argv) {
  CHECK_INVARIANT(job);
  if (argc <= 1) {
    out_version(1);
    fatal_exit(0);
  }
  for (int i = 1; i < argc;) {
    const char* word = argv[i];
    if (std::strcmp(word, "--help") == 0) help();
    if (word[0] != '-' || word[1] == '\0') {
      job->input_name = word;
      i += 1;
      continue;
    }
    // Only the first letter after the dash decides; the value must be a word of its own, as in -v
    // 33.
    const option_entry* option = find_option(word[1]);
    if (!option) {
      std::fputs("# unknown option use -h for help\n", stderr);
      // Steps over one word only, so the word after an unknown option is examined by itself and
      // may become the input name.
      i += 1;
      continue;
    }
    // An option at the end of the line gets a text rather than null, since the handlers read value
    // without a check.
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    option->apply(job, value);
    i += 2;
  }
}

void out_version(int hint) {
  std::fputs(banner, stderr);
  if (hint) std::fputs(hint_line, stderr);
}

void help() {
  out_version(0);
  std::fputs(usage_text, stderr);
  fatal_exit(0);
}

void mark_start(job_record* job) {
  CHECK_INVARIANT(job);
  // Without verbose, start_time is not set here; mark_end tests the same field, so verbose must
  // not be switched on between the two calls.
  if (!job->verbose) return;
  std::fputc('#', stderr);
  std::fputs(banner, stderr);
  std::fprintf(stderr, "# options are: -l %d -s %d -v %d -c %s -m %d -d %d -n %d %s\n", job->cs, job->spacewidth,
               job->verbose, job->char_list, job->mode, job->dust_size, job->only_numbers, job->input_name);
  gettimeofday(&job->start_time, nullptr);
}

void mark_end(job_record* job) {
  CHECK_INVARIANT(job);
  if (!job->verbose) return;
  timeval now{};
  gettimeofday(&now, nullptr);
  timeval elapsed{};
  timeval_subtract(&elapsed, &now, &job->start_time);
  // The last field is milliseconds: 125 s and 300000 us print as 2:05:300.000.
  std::fprintf(stderr, "Elapsed time: %d:%02d:%3.3f.\n", int(elapsed.tv_sec / 60), int(elapsed.tv_sec % 60),
               elapsed.tv_usec / 1000.0);
}

// Shifts whole seconds between the two fields of *earlier so that the microseconds subtract
// directly; *earlier is rewritten, though it still means the same instant.
int timeval_subtract(timeval* result, timeval* later, timeval* earlier) {
  constexpr long million = 1000000;
  // Borrow: with later 5 s 200000 us and earlier 3 s 900000 us, earlier becomes 4 s -100000 us and
  // the difference 1 s 300000 us.
  if (later->tv_usec < earlier->tv_usec) {
    const long seconds = (earlier->tv_usec - later->tv_usec) / million + 1;
    earlier->tv_usec -= million * seconds;
    earlier->tv_sec += seconds;
  }
  if (later->tv_usec - earlier->tv_usec > million) {
    const long seconds = (later->tv_usec - earlier->tv_usec) / million;
    earlier->tv_usec += million * seconds;
    earlier->tv_sec -= seconds;
  }
  result->tv_sec = later->tv_sec - earlier->tv_sec;
  result->tv_usec = later->tv_usec - earlier->tv_usec;
  // Gives 1 when later lies before earlier, in which case the seconds in result are negative.
  return later->tv_sec < earlier->tv_sec;
}

void read_picture(job_record* job) {
  CHECK_INVARIANT(job);
  // Matches .pcx at any place in the name, in lower case only; other names, including - for stdin,
  // go to readpgm.
  if (std::strstr(job->input_name, ".pcx"))
    readpcx(job->input_name, &job->page, job->verbose);
  else
    readpgm(job->input_name, &job->page, job->verbose);
}

void print_output(job_record* job) {
  CHECK_INVARIANT(job);
  for (int n = 0;; ++n) {
    const char* line = getTextLine(n);
    // Lines are numbered from 0 and the first null ends the output; the lines may be freed only
    // after this loop.
    if (!line) break;
    std::fputs(line, stdout);
    if (job->out_format == HTML) std::fputs("<br />", stdout);
    std::fputc('\n', stdout);
  }
  free_textlines();
}
