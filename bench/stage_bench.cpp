// Times the first stages of the page analysis one by one on whole pages:
// threshold and normalisation, box scanning, cleaning, pictures, skew, text
// lines, line information and the box order.
//
//   tarvik_stage_bench [PAGE...]
//
// Without pages it takes the A4 pages at 300 dpi of tests/data/dev.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/job.h"
#include "core/list.h"
#include "core/otsu.h"
#include "core/pnm.h"
#include "pipeline/detect.h"
#include "pipeline/lineinfo.h"
#include "pipeline/remove.h"
#include "pipeline/scan.h"

#include "bench_pages.h"

namespace {

using clock_type = std::chrono::steady_clock;

struct stage {
  const char* name;
  void (*run)(job_record* job);
};

const stage stages[] = {
    {"threshold", [](job_record* job) {
       pixmap& p = job->page;
       if (job->cs == 0) job->cs = otsu(p.p, p.y, p.x, 0, 0, p.x, p.y, 0);
       thresholding(p.p, p.y, p.x, 0, 0, p.x, p.y, job->cs);
       job->cs = 160;
     }},
    {"scan", [](job_record* job) { scan_boxes(&job->page); }},
    {"dust+smooth", [](job_record* job) {
       remove_dust(job);
       smooth_borders(job);
     }},
    {"pictures", [](job_record* job) { detect_pictures(job); }},
    {"skew", [](job_record* job) { detect_rotation_angle(job); }},
    {"lines", [](job_record* job) { detect_text_lines(&job->page, job->mode); }},
    {"line info", [](job_record*) { add_line_info(); }},
    {"sort", [](job_record* job) { list_sort(&job->boxes, sort_box_func); }},
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> pages(argv + 1, argv + argc);
  if (pages.empty()) pages = default_pages();
  std::printf("%-48s", "page (ms)");
  for (const stage& s : stages) std::printf(" %11s", s.name);
  std::printf(" %7s %7s\n", "total", "boxes");
  for (const std::string& page : pages) {
    job_record job;
    JOB = &job;
    job_init(&job);
    readpgm(page.c_str(), &job.page, 0);
    std::printf("%-48s", std::filesystem::path(page).filename().c_str());
    double total = 0;
    for (const stage& s : stages) {
      const auto start = clock_type::now();
      s.run(&job);
      const double ms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
      total += ms;
      std::printf(" %11.2f", ms);
    }
    std::printf(" %7.1f %7d\n", total, job.boxes.count);
    job_free(&job);
    JOB = nullptr;
  }
  return 0;
}
