// Runs the tarvik program on whole pages, as a user would, and reports per
// page the wall time, the CPU time of the program and of the converter it
// waits for, and the peak resident memory (best of several runs).
//
//   tarvik_page_bench [-r RUNS] [PAGE...] [-- TARVIK_WORDS...]
//
// Without pages it takes the A4 pages at 300 dpi of tests/data/dev. Words
// after -- go to tarvik before the page name (e.g. -- -m 272 for the engine off).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_pages.h"

namespace {

struct measure {
  double wall = 0;    // seconds
  double cpu = 0;     // user + system seconds of tarvik and its converter
  long peak_kb = 0;   // largest resident set
  int status = -1;
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

measure run_once(const std::vector<std::string>& words) {
  measure m;
  const double start = now();
  const pid_t pid = fork();
  if (pid < 0) return m;
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) < 0) return m;
  m.wall = now() - start;
  m.cpu = seconds(ru.ru_utime) + seconds(ru.ru_stime);
  m.peak_kb = ru.ru_maxrss;
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  std::vector<std::string> pages, options;
  bool for_tarvik = false;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    if (for_tarvik) options.push_back(a);
    else if (a == "--") for_tarvik = true;
    else if (a == "-r" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else pages.push_back(a);
  }
  if (pages.empty()) pages = default_pages();

  std::printf("%-50s %8s %8s %9s\n", "page", "wall s", "cpu s", "peak MB");
  double wall_sum = 0, worst = 0;
  int failed = 0;
  for (const std::string& page : pages) {
    std::vector<std::string> words = {TARVIK_BINARY};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(page);
    measure best;
    for (int r = 0; r < runs; r++) {
      const measure m = run_once(words);
      if (m.status != 0) best.status = m.status;
      if (r == 0 || m.wall < best.wall) best = m.status == 0 ? m : best;
    }
    if (best.status != 0) failed++;
    wall_sum += best.wall;
    worst = std::max(worst, best.wall);
    std::printf("%-50s %8.3f %8.3f %9.1f%s\n", std::filesystem::path(page).filename().c_str(), best.wall, best.cpu,
                static_cast<double>(best.peak_kb) / 1024.0, best.status == 0 ? "" : "  FAILED");
  }
  if (!pages.empty())
    std::printf("%-50s %8.3f (worst %.3f) over %zu pages, best of %d runs\n", "mean", wall_sum / pages.size(), worst,
                pages.size(), runs);
  return failed ? 1 : 0;
}
