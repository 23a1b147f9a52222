/*
 * Fuzz targets that feed arbitrary bytes to the image readers, the whole page recognition and the
 * pattern database. Each one installs throw_fatal_error around the code it exercises, so an ending
 * that would stop the run becomes an exception that is caught, and the earlier handler is put back
 * afterwards. The page and database targets also point the global JOB at a local job record for
 * the duration of the run, so they must not run in parallel within a process.
 */
#include "tests/fuzz_entries.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/fatal.h"
#include "core/job.h"
#include "core/pcx.h"
#include "core/pnm.h"
#include "patterns/database.h"
#include "pipeline/lines.h"
#include "pipeline/pgm2asc.h"

namespace {

// The input bytes in a temporary file, removed again on scope exit.
struct temp_file {
  // Stays empty when the file could not be created, which callers test before use; a write that
  // stops early still leaves a path, to a shortened file.
  std::string path;
  temp_file(const std::uint8_t* data, std::size_t size, const char* suffix) {
    std::string templ = std::string(P_tmpdir) + "/tarvik-fuzz-XXXXXX" + suffix;
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    // mkstemps replaces the six X in place, so it needs a writable buffer ending in a zero byte,
    // and the suffix length to find them before the suffix.
    int fd = mkstemps(name.data(), static_cast<int>(std::string(suffix).size()));
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = write(fd, data + done, size - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    close(fd);
    path = name.data();
  }
  ~temp_file() {
    if (!path.empty()) unlink(path.c_str());
  }
};

// Runs a reader on the bytes; a fatal ending is an expected outcome.
template <class Reader>
void read_file(const std::uint8_t* data, std::size_t size, const char* suffix, Reader reader) {
  temp_file file(data, size, suffix);
  if (file.path.empty()) return;
  fatal_handler old = set_fatal_handler(throw_fatal_error);
  // Declared outside the try block so that a buffer the reader had already attached is still freed
  // after a fatal ending.
  pixmap page{};
  try {
    reader(file.path.c_str(), &page);
  } catch (const fatal_error&) {
  }
  std::free(page.p);
  set_fatal_handler(old);
}

}  // namespace

void fuzz_pnm_bytes(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;  // fmemopen refuses an empty buffer
  // fmemopen takes a non-const buffer, while the input must stay unchanged.
  std::vector<std::uint8_t> copy(data, data + size);
  std::FILE* f = fmemopen(copy.data(), copy.size(), "rb");
  if (!f) return;
  fatal_handler old = set_fatal_handler(throw_fatal_error);
  pixmap page{};
  try {
    read_pnm(f, &page, 0);
  } catch (const fatal_error&) {
  }
  std::fclose(f);
  std::free(page.p);
  set_fatal_handler(old);
}

void fuzz_pcx_bytes(const std::uint8_t* data, std::size_t size) {
  read_file(data, size, ".pcx", [](const char* name, pixmap* p) { readpcx(name, p, 0); });
}

namespace {

// Page bytes: width - 1 and height - 1 (each taken modulo max_side), output
// format, threshold, mode choice, then grey pixels (paper beyond the input).
void run_page(const std::uint8_t* data, std::size_t size, int max_side) {
  constexpr std::size_t head = 5;
  if (size < head) return;
  // With max_side 64 a byte of 255 gives 1 + 63 = 64, so a side is never 0.
  const int width = 1 + data[0] % max_side;
  const int height = 1 + data[1] % max_side;
  const std::size_t pixels = static_cast<std::size_t>(width) * height;

  job_record job;
  job_record* saved = JOB;
  JOB = &job;
  job_init(&job);
  job.out_format = data[2] % 6;
  // An odd byte selects threshold 0 and an even byte is used as it is: 160 stays 160, 161 becomes
  // 0.
  job.cs = data[3] % 2 ? 0 : data[3];
  const int modes[] = {0, 272, 64, 16, 32, 8};
  job.mode = modes[data[4] % 6];
  job.page.p = static_cast<unsigned char*>(std::malloc(pixels));
  if (!job.page.p) return;
  job.page.x = width;
  job.page.y = height;
  job.page.bytes_per_pixel = 1;
  for (std::size_t i = 0; i < pixels; i++)
    job.page.p[i] = head + i < size ? data[head + i] : 255;

  fatal_handler old = set_fatal_handler(throw_fatal_error);
  try {
    pgm2asc(&job);
    // Fetches the result lines until the first null, so the output side is exercised too.
    for (int i = 0; getTextLine(i); i++) {
    }
  } catch (const fatal_error&) {
  }
  // Reached after a normal and a fatal ending alike; JOB still points at the local record here and
  // is restored last.
  free_textlines();
  job_free(&job);
  set_fatal_handler(old);
  JOB = saved;
}

// A fresh folder, removed with everything in it on scope exit.
struct temp_folder {
  std::string path;  // with its final slash; empty when none was made
  temp_folder() {
    std::string templ = std::string(P_tmpdir) + "/tarvik-fuzz-db-XXXXXX";
    if (mkdtemp(templ.data())) path = templ + "/";
  }
  ~temp_folder() {
    // The overload with an error code does not report file system errors by throwing, which
    // matters in a destructor.
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

// Names the target may create: letters, digits, ".", "_" and "-", not "."
// or "..", optionally below "sub/"; nothing else is written.
bool writable_name(const std::string& name) {
  // Only one leading "sub/" is taken off, so "sub/a" passes while "sub/a/b" fails on its remaining
  // slash.
  const std::string base = name.rfind("sub/", 0) == 0 ? name.substr(4) : name;
  if (base.empty() || base.size() > 64 || base == "." || base == "..") return false;
  for (char c : base)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

bool write_bytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  // fclose stands first so that the file is closed even after a short write, and its own result
  // counts because buffered bytes may fail only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

void fuzz_page_bytes(const std::uint8_t* data, std::size_t size) { run_page(data, size, 256); }

void fuzz_small_page_bytes(const std::uint8_t* data, std::size_t size) { run_page(data, size, 64); }

// The input is the text of db.lst up to the first zero byte, then records of a file name, a
// newline, two length bytes (high byte first) and that many content bytes. The files go into a
// fresh folder, which load_db then reads, and ocr_db is run on one drawn block.
void fuzz_db_bytes(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* end = data + size;
  const std::uint8_t* list_end = std::find(data, end, 0);
  const std::string list(data, list_end);
  // Names with a converter suffix would start other programs; the readers
  // behind them have targets of their own.
  if (testsuffix(list.c_str())) return;
  temp_folder dir;
  if (dir.path.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directory(dir.path + "sub", ignored);
  if (!write_bytes(dir.path + "db.lst", data, list.size())) return;
  for (const std::uint8_t* at = list_end + (list_end < end ? 1 : 0); at < end;) {
    const std::uint8_t* name_end = std::find(at, end, '\n');
    const std::string name(at, name_end);
    // A record needs its newline and both length bytes; without a newline name_end equals end, the
    // difference is 0 and the loop stops.
    if (end - name_end < 3) break;
    // Length bytes 1 and 2 mean 258, cut to what is left of the input, so the read stays within
    // the data.
    const std::size_t length = std::min<std::size_t>(name_end[1] << 8 | name_end[2], end - (name_end + 3));
    const std::uint8_t* bytes = name_end + 3;
    if (writable_name(name)) write_bytes(dir.path + name, bytes, length);
    // Advances past a record whose name was refused as well, and by at least three bytes each
    // time, so the loop ends.
    at = bytes + length;
  }

  job_record job;
  job_record* saved = JOB;
  JOB = &job;
  job_init(&job);
  // Borrows the buffer of dir.path, so dir must outlive the job and its path must not change from
  // here on.
  job.db_path = dir.path.c_str();
  job.cs = 160;
  job.mode = MODE_DATABASE;
  constexpr int side = 24;
  job.page.p = static_cast<unsigned char*>(std::malloc(side * side));
  if (!job.page.p) return;
  std::memset(job.page.p, 255, side * side);
  // Blackens columns 8..15 and rows 6..17, the same rectangle the box below describes.
  for (int y = 6; y < 18; y++)
    for (int x = 8; x < 16; x++) job.page.p[x + y * side] = 0;
  job.page.x = side;
  job.page.y = side;
  job.page.bytes_per_pixel = 1;
  box* block = malloc_box(nullptr);  // an 8 x 12 block, owned by the box list
  if (block) {
    block->x0 = 8, block->x1 = 15, block->y0 = 6, block->y1 = 17;
    block->start_x = 8, block->start_y = 6;
    block->c = block->ac = NOT_RECOGNIZED;
    block->image = &job.page;
    list_app(&job.boxes, block);
  }
  fatal_handler old = set_fatal_handler(throw_fatal_error);
  try {
    load_db();
    if (block) ocr_db(block);
  } catch (const fatal_error&) {
  }
  set_fatal_handler(old);
  job_free(&job);
  JOB = saved;
}
