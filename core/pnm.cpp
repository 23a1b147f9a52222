#include "core/pnm.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/ahead.h"
#include "core/fatal.h"

extern char** environ;

namespace {

struct suffix_command {
  const char* suffix;
  const char* command;
};

// Converters by file-name suffix, searched in this order; ended by an empty pair.
constexpr suffix_command xlist[] = {
    {".pnm.gz", "gzip -cd"},
    {".pbm.gz", "gzip -cd"},
    {".pgm.gz", "gzip -cd"},
    {".ppm.gz", "gzip -cd"},
    {".pnm.bz2", "bzip2 -cd"},
    {".pbm.bz2", "bzip2 -cd"},
    {".pgm.bz2", "bzip2 -cd"},
    {".ppm.bz2", "bzip2 -cd"},
    {".jpg", "djpeg -gray -pnm"},
    {".jpeg", "djpeg -gray -pnm"},
    {".gif", "giftopnm"},
    {".bmp", "bmptoppm"},
    {".tiff", "tifftopnm"},
    {".png", "pngtopnm"},
    {".ps", "pstopnm -stdout -portrait -pgm"},
    {".eps", "pstopnm -stdout -portrait -pgm"},
    {nullptr, nullptr},
};

constexpr std::size_t max_command_length = 511;
// The largest pixel count the rest of the program can index with an int.
constexpr std::uint64_t max_pixels = INT_MAX;
// Plain sample values saturate here while their digits are read.
constexpr int max_plain_value = 1 << 20;
// First allocation of the pixel buffer; it then doubles as data arrive, so a
// header that promises more than the input holds costs no huge allocation.
constexpr std::size_t first_buffer_bytes = std::size_t{1} << 20;

// The module's message: prefix with the line number, then the reason.
void vreport(int line, const char* reason, va_list args) {
  std::fprintf(stderr, "\nERROR pnm L%d: ", line);
  std::vfprintf(stderr, reason, args);
}

[[gnu::format(printf, 2, 3)]] void report(int line, const char* reason, ...) {
  va_list args;
  va_start(args, reason);
  vreport(line, reason, args);
  va_end(args);
}

// Every fatal error of the module: the message, then the end of the run.
[[noreturn, gnu::format(printf, 2, 3)]] void pnm_fail(int line, const char* reason, ...) {
  va_list args;
  va_start(args, reason);
  vreport(line, reason, args);
  va_end(args);
  fatal_exit(1);
}

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

struct page_source;
void forget_converter(const page_source* src);

// The page's input stream: standard input (left open), a file, or the
// reading end of a pipe from a converter process. Closing the pipe ends a
// converter that still writes (SIGPIPE at its next write), so closing, then
// waiting, never leaves one running; an early ending does it through the
// fatal ending step, an unwinding error path through the destructor.
struct page_source {
  std::FILE* f = nullptr;
  bool owned = false;  // close f at the end (not for standard input)
  pid_t child = -1;
  std::string command;  // what runs, as shown in messages

  page_source() = default;
  page_source(const page_source&) = delete;
  page_source& operator=(const page_source&) = delete;
  ~page_source() { close_and_wait(); }

  // Closes the stream and waits for the converter; its wait status, or 0.
  int close_and_wait() {
    if (owned && f) std::fclose(f);
    f = nullptr;
    int status = 0;
    if (child > 0) {
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      child = -1;
    }
    forget_converter(this);
    return status;
  }
};

// The converter that an early ending of the run closes and waits for.
page_source* running_converter = nullptr;

void end_running_converter() {
  if (running_converter) running_converter->close_and_wait();
}

void remember_converter(page_source* src) {
  running_converter = src;
  set_ending_step(end_running_converter);
}

void forget_converter(const page_source* src) {
  if (running_converter != src) return;
  running_converter = nullptr;
  set_ending_step(nullptr);
}

// The command words of a table entry, split on blanks.
std::vector<std::string> command_words(const char* command) {
  std::vector<std::string> words;
  std::string word;
  for (const char* c = command;; ++c) {
    if (*c != ' ' && *c != '\0') {
      word += *c;
      continue;
    }
    if (!word.empty()) words.push_back(word);
    word.clear();
    if (*c == '\0') return words;
  }
}

// The name as the converter's last argument; a leading '-' would read as
// an option, so such a name is given as a path below the current directory.
std::string converter_argument(const char* name) {
  if (name[0] == '-') return std::string("./") + name;
  return name;
}

// Starts the converter with its standard output on a pipe that src reads.
void open_converter(page_source& src, const char* command, const char* name, int verbose) {
  std::vector<std::string> words = command_words(command);
  words.push_back(converter_argument(name));
  src.command = std::string(command) + " " + words.back();
  if (verbose) std::fprintf(stderr, "# popen( %s )\n", src.command.c_str());
  if (src.command.size() > max_command_length) pnm_fail(224, "opening pipe %s\n", src.command.c_str());

  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) pnm_fail(224, "opening pipe %s\n", src.command.c_str());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  // SIGPIPE as the default, whatever this process was started with: a
  // converter whose pipe is closed then ends at its next write.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t default_signals;
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &default_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int started = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (started != 0) {
    close(fds[0]);
    pnm_fail(224, "opening pipe %s\n", src.command.c_str());
  }
  src.child = pid;
  remember_converter(&src);
  src.owned = true;
  src.f = fdopen(fds[0], "rb");
  if (!src.f) {
    close(fds[0]);
    pnm_fail(224, "opening pipe %s\n", src.command.c_str());
  }
}

void open_source(page_source& src, const char* name, int verbose) {
  if (std::strcmp(name, "-") == 0) {
    src.f = stdin;
    return;
  }
  if (const char* command = testsuffix(name)) {
    open_converter(src, command, name, verbose);
    return;
  }
  src.f = std::fopen(name, "rb");
  src.owned = true;
  if (!src.f) pnm_fail(215, "opening file %s\n", name);
}

// The page is complete: closes the input and waits for the converter. A
// converter whose output ends with the page must have ended well, since a
// failing one may have delivered a page that only looks whole. One that
// still writes after the page is cut off (its output is not read to the
// end, which may never come): closing the pipe ends it, and how it ends
// then says nothing about the page; nor does a death by SIGPIPE.
void finish_source(page_source& src) {
  const bool converter = src.child > 0;
  const bool cut_off = converter && std::getc(src.f) != EOF;
  const int status = src.close_and_wait();
  if (!converter || cut_off) return;
  const bool ended_well = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const bool broken_pipe = WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE;
  if (!ended_well && !broken_pipe) pnm_fail(292, "command failed %s\n", src.command.c_str());
}

// The pixel buffer, grown as data arrive up to the image's full size.
struct pixel_buffer {
  unsigned char* p = nullptr;
  std::size_t capacity = 0;
  std::size_t limit = 0;  // bytes of the whole image

  pixel_buffer() = default;
  pixel_buffer(const pixel_buffer&) = delete;
  pixel_buffer& operator=(const pixel_buffer&) = delete;
  ~pixel_buffer() { std::free(p); }

  // Makes the first n bytes (n <= limit) available.
  void reserve(std::size_t n) {
    if (n <= capacity) return;
    const std::size_t grown = std::max(capacity * 2, first_buffer_bytes);
    const std::size_t next = std::max(n, std::min(limit, grown));
    void* q = std::realloc(p, next);
    if (!q) pnm_fail(258, "memory failed\n");
    p = static_cast<unsigned char*>(q);
    capacity = next;
  }
  unsigned char* release() {
    unsigned char* q = p;
    p = nullptr;
    return q;
  }
};

struct pnm_header {
  int magic;  // '1'..'6'
  int width;
  int height;
  int maxval;
};

bool is_bilevel(int magic) { return magic == '1' || magic == '4'; }

void read_magic(std::FILE* f, pnm_header& h) {
  const int first = std::getc(f);
  if (first == EOF) pnm_fail(227, "read\n");
  const int second = std::getc(f);
  if (second == EOF) pnm_fail(228, "read\n");
  if (first != 'P') pnm_fail(229, "first byte should be P in PNM-files\n");
  if (second < '1' || second > '6') pnm_fail(231, "no PNM\n");
  h.magic = second;
}

// Width, height and (not for P1, P4) maxval: numbers separated by white
// space; the one white-space character after the last number ends the header.
void read_numbers(std::FILE* f, pnm_header& h) {
  const int count = is_bilevel(h.magic) ? 2 : 3;
  std::int64_t number[3] = {0, 0, 1};
  for (int i = 0; i < count; ++i) {
    int c = read_char(f);
    while (is_space(c)) c = read_char(f);
    if (!is_digit(c)) pnm_fail(243, "unexpected character\n");
    number[i] = 0;
    for (; is_digit(c); c = read_char(f)) {
      number[i] = number[i] * 10 + (c - '0');
      if (number[i] > INT_MAX) pnm_fail(244, "header number too big\n");
    }
    if (!is_space(c)) pnm_fail(243, "unexpected character\n");
  }
  h.width = static_cast<int>(number[0]);
  h.height = static_cast<int>(number[1]);
  h.maxval = static_cast<int>(number[2]);
}

void check_header(const pnm_header& h) {
  if (h.maxval > 255) pnm_fail(250, "nc >= 256\n");
  if (h.maxval == 0) pnm_fail(251, "maxval 0\n");
}

void check_size(const pnm_header& h) {
  if (h.width == 0 || h.height == 0) pnm_fail(256, "width or height 0\n");
  const std::uint64_t pixels = std::uint64_t(h.width) * std::uint64_t(h.height);
  if (pixels > max_pixels) pnm_fail(257, "image too large\n");
}

void report_header(std::FILE* f, const pnm_header& h) {
  std::fprintf(stderr, "# PNM P%c x=%d y=%d c=%d head=%ld", h.magic, h.width, h.height, h.maxval, std::ftell(f));
  if (h.magic == '4' && h.width % 8 != 0) {
    const long long padded = (std::int64_t(h.width) + 7) / 8 * 8;
    std::fprintf(stderr, " PBM2PGM nx %lld", padded);
  }
}

// The first total bytes of raw data into the buffer, in steps, so the
// buffer grows only as far as data really arrive.
constexpr long long TOUCHED_BAND_BYTES = 128 << 10;

// Touches the fresh memory a read is about to fill, in bands on helper
// threads: its pages then come in side by side instead of one by one as
// the read reaches them.
void touch(unsigned char* p, std::size_t n) {
  if (ahead::helper_count() == 0) return;  // one thread gains nothing by it
  ahead::in_bands(static_cast<long long>(n), TOUCHED_BAND_BYTES, [p](long long from, long long to) {
    std::memset(p + from, 0, static_cast<std::size_t>(to - from));
  });
}

void read_raw(std::FILE* f, pixel_buffer& buf, std::size_t total, int short_line) {
  for (std::size_t done = 0; done < total;) {
    const std::size_t step = std::min(total - done, first_buffer_bytes);
    buf.reserve(done + step);
    touch(buf.p + done, step);
    if (std::fread(buf.p + done, 1, step, f) != step) pnm_fail(short_line, "read\n");
    done += step;
  }
}

// One plain decimal value, complete with the white-space character after
// it; values above maxval are taken as maxval.
int read_plain_value(std::FILE* f, int maxval, int bad_line) {
  int c = read_char(f);
  while (is_space(c)) c = read_char(f);
  if (!is_digit(c)) pnm_fail(bad_line, "unexpected char\n");
  int value = 0;
  for (; is_digit(c); c = read_char(f)) value = std::min(value * 10 + (c - '0'), max_plain_value);
  if (!is_space(c)) pnm_fail(bad_line, "unexpected char\n");
  return std::min(value, maxval);
}

void read_p5(std::FILE* f, pixel_buffer& buf, const pnm_header& h) {
  read_raw(f, buf, std::size_t(h.width) * std::size_t(h.height), 260);
}

void read_p6(std::FILE* f, pixel_buffer& buf, const pnm_header& h) {
  const std::size_t pixels = std::size_t(h.width) * std::size_t(h.height);
  read_raw(f, buf, 3 * pixels, 280);
  unsigned char* p = buf.p;
  for (std::size_t i = 0; i < pixels; ++i) p[i] = static_cast<unsigned char>((p[3 * i] + p[3 * i + 1] + p[3 * i + 2]) / 3);
}

constexpr long long UNPACKED_BAND_ROWS = 256;

// The packed rows go to the start of the buffer and are expanded in place
// from the last pixel backwards: a pixel's byte never lies after the pixel.
void read_p4(std::FILE* f, pixel_buffer& buf, const pnm_header& h) {
  const std::size_t width = std::size_t(h.width), height = std::size_t(h.height);
  const std::size_t row_bytes = (width + 7) / 8;
  read_raw(f, buf, row_bytes * height, 289);
  buf.reserve(width * height);
  unsigned char* p = buf.p;
  // The clear form, pixel by pixel from the end (the unpacked row y starts at
  // or after its packed bytes, so nothing unread is overwritten):
  //   p[y * width + x] = (p[y * row_bytes + x / 8] >> (7 - x % 8)) & 1 ? 0 : 255
  // Here a packed byte at a time, its eight pixels taken from a table; the
  // byte is read before its pixels are written over it.
  static const auto pixels_of = [] {
    std::array<std::array<unsigned char, 8>, 256> t{};
    for (int b = 0; b < 256; b++)
      for (int i = 0; i < 8; i++) t[b][i] = (b >> (7 - i)) & 1 ? 0 : 255;
    return t;
  }();
  auto unpack_row = [&](std::size_t y) {
    for (std::size_t k = row_bytes; k-- > 0;) {
      const unsigned char packed = p[y * row_bytes + k];
      const std::size_t count = std::min<std::size_t>(8, width - 8 * k);
      std::memcpy(p + y * width + 8 * k, pixels_of[packed].data(), count);
    }
  };
  // The rows whose pixels lie past all the packed bytes overwrite none of
  // them: those are unpacked first, in bands of rows on helper threads; the
  // rows before them then from the last backwards, as above.
  std::size_t first_free = height;  // the first row lying wholly past the packed bytes
  while (first_free > 0 && (first_free - 1) * width >= height * row_bytes) first_free--;
  ahead::in_bands(static_cast<long long>(height - first_free), UNPACKED_BAND_ROWS, [&](long long from, long long to) {
    for (long long y = from; y < to; y++) unpack_row(first_free + static_cast<std::size_t>(y));
  });
  for (std::size_t y = first_free; y-- > 0;) unpack_row(y);
}

void read_p2(std::FILE* f, pixel_buffer& buf, const pnm_header& h) {
  const std::size_t pixels = std::size_t(h.width) * std::size_t(h.height);
  for (std::size_t i = 0; i < pixels; ++i) {
    const int value = read_plain_value(f, h.maxval, 263);
    buf.reserve(i + 1);
    buf.p[i] = static_cast<unsigned char>(value * 255 / h.maxval);
  }
}

void read_p3(std::FILE* f, pixel_buffer& buf, const pnm_header& h) {
  const std::size_t pixels = std::size_t(h.width) * std::size_t(h.height);
  for (std::size_t i = 0; i < pixels; ++i) {
    const int red = read_plain_value(f, h.maxval, 274);
    const int green = read_plain_value(f, h.maxval, 274);
    const int blue = read_plain_value(f, h.maxval, 274);
    buf.reserve(i + 1);
    buf.p[i] = static_cast<unsigned char>((red + green + blue) / 3);
  }
}

void read_p1(std::FILE* f, pixel_buffer& buf, const pnm_header& h) {
  const std::size_t pixels = std::size_t(h.width) * std::size_t(h.height);
  for (std::size_t i = 0; i < pixels; ++i) {
    int c = read_char(f);
    while (is_space(c)) c = read_char(f);
    if (!is_digit(c)) pnm_fail(270, "unexpected char\n");
    buf.reserve(i + 1);
    buf.p[i] = c == '0' ? 255 : 0;
  }
}

using pixel_reader = void (*)(std::FILE*, pixel_buffer&, const pnm_header&);

// Pixel readers by magic digit '1'..'6'.
constexpr pixel_reader pixel_readers[] = {read_p1, read_p2, read_p3, read_p4, read_p5, read_p6};

// Writes rows of row_bytes from the buffer; false when any is short.
bool write_rows(std::FILE* f, const unsigned char* p, std::size_t row_bytes, int rows) {
  return std::fwrite(p, row_bytes, std::size_t(rows), f) == std::size_t(rows);
}

// Averages three bytes per pixel into the first width * height bytes.
void reduce_to_grey(pixmap* p) {
  const std::size_t pixels = std::size_t(p->x) * std::size_t(p->y);
  unsigned char* b = p->p;
  for (std::size_t i = 0; i < pixels; ++i) b[i] = static_cast<unsigned char>((b[3 * i] + b[3 * i + 1] + b[3 * i + 2]) / 3);
}

// Magic, header and pixels into buf; the header read.
pnm_header read_image(std::FILE* f, pixel_buffer& buf, int verbose) {
  pnm_header h{};
  read_magic(f, h);
  read_numbers(f, h);
  check_header(h);
  if (verbose) report_header(f, h);
  check_size(h);
  const std::size_t pixels = std::size_t(h.width) * std::size_t(h.height);
  buf.limit = h.magic == '6' ? 3 * pixels : pixels;
  pixel_readers[h.magic - '1'](f, buf, h);
  return h;
}

// Hands the pixels over to the target, which owns them from then on.
void fill_target(pixmap* p, const pnm_header& h, pixel_buffer& buf) {
  p->p = buf.release();
  p->x = h.width;
  p->y = h.height;
  p->bytes_per_pixel = 1;
}

}  // namespace

const char* testsuffix(const char* name) {
  for (const suffix_command* entry = xlist; entry->suffix; ++entry)
    if (std::strstr(name, entry->suffix)) return entry->command;
  return nullptr;
}

int read_char(std::FILE* f) {
  int c = std::getc(f);
  while (c == '#') {
    do c = std::getc(f);
    while (c != '\n' && c != EOF);
    if (c == '\n') c = std::getc(f);
  }
  if (c != EOF) return c;
  if (std::ferror(f)) pnm_fail(196, "read ferror\n");
  report(195, "read feof\n");
  return EOF;
}

void read_pnm(std::FILE* f, pixmap* p, int verbose) {
  pixel_buffer buf;
  const pnm_header h = read_image(f, buf, verbose);
  fill_target(p, h, buf);
}

void readpgm(const char* name, pixmap* p, int verbose) {
  page_source src;
  open_source(src, name, verbose);
  pixel_buffer buf;
  const pnm_header h = read_image(src.f, buf, verbose);
  finish_source(src);
  fill_target(p, h, buf);
  if (verbose) std::fputc('\n', stderr);
}

int writepgm(const char* name, pixmap* p) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) pnm_fail(382, "open\n");
  std::fprintf(f, "P5\n%d %d\n255\n", p->x, p->y);
  if (p->bytes_per_pixel == 3) {
    reduce_to_grey(p);
    p->bytes_per_pixel = 1;
  }
  const bool written = write_rows(f, p->p, std::size_t(p->x), p->y);
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) pnm_fail(390, "write\n");
  return 0;
}

int writepbm(const char* name, pixmap* p) {
  const std::size_t width = std::size_t(p->x);
  const std::size_t row_bytes = (width + 7) / 8;
  const std::size_t bpp = p->bytes_per_pixel == 3 ? 3 : 1;
  unsigned char* b = p->p;
  // Each packed byte lies at or before the pixel bytes still to be read.
  for (std::size_t y = 0; y < std::size_t(p->y); ++y) {
    for (std::size_t x0 = 0; x0 < width; x0 += 8) {
      unsigned char bits = 0;
      for (std::size_t x = x0; x < std::min(x0 + 8, width); ++x) {
        const unsigned char* px = b + (y * width + x) * bpp;
        const int grey = bpp == 3 ? (px[0] + px[1] + px[2]) / 3 : px[0];
        if (grey <= 127) bits |= static_cast<unsigned char>(0x80 >> (x - x0));
      }
      b[y * row_bytes + x0 / 8] = bits;
    }
  }
  std::FILE* f = std::fopen(name, "wb");
  if (!f) pnm_fail(428, "open\n");
  std::fprintf(f, "P4\n%d %d\n", p->x, p->y);
  const bool written = write_rows(f, b, row_bytes, p->y);
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) pnm_fail(430, "write\n");
  return 0;
}

int writeppm(const char* name, pixmap* p) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) pnm_fail(398, "open\n");
  std::fprintf(f, "P6\n%d %d\n255\n", p->x, p->y);
  const std::size_t pixels = std::size_t(p->x) * std::size_t(p->y);
  if (p->bytes_per_pixel == 3) {
    const bool written = std::fwrite(p->p, 3, pixels, f) == pixels;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) pnm_fail(407, "write\n");
    return 0;
  }
  // A grey byte as three; each marker bit shows as 64 in one channel.
  bool written = true;
  for (std::size_t i = 0; i < pixels && written; ++i) {
    const unsigned char g = p->p[i];
    const unsigned char rgb[3] = {static_cast<unsigned char>(g & 4 ? 64 : g), static_cast<unsigned char>(g & 2 ? 64 : g),
                                  static_cast<unsigned char>(g & 1 ? 64 : g)};
    written = std::fwrite(rgb, 1, 3, f) == 3;
  }
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) pnm_fail(410, "write\n");
  return 0;
}
