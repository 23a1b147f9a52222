#include "tests/fuzz_entries.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "core/job.h"
#include "core/pcx.h"
#include "core/pnm.h"
#include "pipeline/lines.h"
#include "pipeline/pgm2asc.h"

namespace {

// The input bytes in a temporary file, removed again on scope exit.
struct temp_file {
  std::string path;
  temp_file(const std::uint8_t* data, std::size_t size, const char* suffix) {
    std::string templ = std::string(P_tmpdir) + "/tarvik-fuzz-XXXXXX" + suffix;
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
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

void fuzz_page_bytes(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t head = 5;
  if (size < head) return;
  const int width = 1 + data[0];  // up to 256 x 256
  const int height = 1 + data[1];
  const std::size_t pixels = static_cast<std::size_t>(width) * height;

  job_record job;
  job_record* saved = JOB;
  JOB = &job;
  job_init(&job);
  job.out_format = data[2] % 6;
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
    for (int i = 0; getTextLine(i); i++) {
    }
  } catch (const fatal_error&) {
  }
  free_textlines();
  job_free(&job);
  set_fatal_handler(old);
  JOB = saved;
}
