#include "pipeline/pitch.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "core/box.h"
#include "core/job.h"
#include "core/list.h"
#include "engine/measures.h"

int monospaced = 0;
int pitch_mono = 0;
int pitch_prop = 0;

int intcompare(const void* a, const void* b) {
  const int va = *static_cast<const int*>(a);
  const int vb = *static_cast<const int*>(b);
  if (va < vb) return -1;
  if (va > vb) return 1;
  return 0;
}

int a0(int v) { return v >= 0 ? v : 0; }

namespace {

// Doubled centre distances of neighbours, grown through xrealloc (which ends
// the run when memory runs out) and released when the measurement ends.
struct distance_array {
  int* v = nullptr;
  std::size_t n = 0;
  std::size_t capacity = 0;

  distance_array() = default;
  distance_array(const distance_array&) = delete;
  distance_array& operator=(const distance_array&) = delete;
  ~distance_array() { std::free(v); }

  void append(int d) {
    if (n >= capacity) {
      const std::size_t grown = 2 * capacity + 10;
      v = static_cast<int*>(xrealloc(v, grown * sizeof(int)));
      capacity = grown;
    }
    v[n++] = d;
  }
};

// Gaps between neighbours that are narrow enough to lie inside a line.
// Sums are 64-bit: a full page of gaps squared can pass 32 bits.
struct gap_stats {
  long long sum = 0;
  long long sum_squares = 0;
  int min = 9999;
  int max = -1000;

  void count(int g) {
    if (g < min) min = g;
    if (g > max) max = g;
    sum += g;
    sum_squares += static_cast<long long>(g) * g;
  }
};

constexpr int MIN_DISTANCE = 5;    // doubled centre distances collected
constexpr int MAX_DISTANCE = 149;  // from MIN_DISTANCE to MAX_DISTANCE
constexpr double MONO_SPREAD = 0.22;

}  // namespace

void measure_pitch() {
  job_record* job = JOB;
  const bool verbose = job->verbose != 0;
  if (verbose) std::fprintf(stderr, "# check for word pitch ...");

  distance_array distances;
  gap_stats gaps;
  const box* prev = nullptr;
  int prev_centre2 = -1000;
  list_walk(&job->boxes, [&](void* data) {
    const box* b = static_cast<const box*>(data);
    const int centre2 = b->x0 + b->x1;
    const int dd = centre2 - prev_centre2;
    if (dd >= MIN_DISTANCE && dd <= MAX_DISTANCE) distances.append(dd);
    prev_centre2 = centre2;
    if (prev) {
      const int g = a0(b->x0 - prev->x1 + 1);
      if (2 * g < 3 * job->mX && prev->y1 - b->y1 < job->mY / 2) gaps.count(g);
    }
    prev = b;
  });

  if (gaps.sum != 0) {
    pitch_prop = static_cast<int>((gaps.sum_squares + gaps.sum / 2) / gaps.sum + 1);
    if (verbose)
      std::fprintf(stderr, " min=%d max=%d pitch_p=%d\n#  ... ", gaps.min, gaps.max, pitch_prop);
  }

  const std::size_t n = distances.n;
  if (n == 0) {
    std::fprintf(stderr, " no spaces found\n");
    return;
  }
  int* r = distances.v;
  std::qsort(r, n, sizeof(int), intcompare);
  const int low = r[n / 5];  // at least MIN_DISTANCE, never 0
  const double spread = static_cast<double>(r[7 * n / 10] - low) / low;
  monospaced = spread < MONO_SPREAD ? 1 : 0;
  pitch_mono = r[2 * n / 5] / 2;
  if (verbose)
    std::fprintf(stderr, " min=%d max=%d v=%f mono=%d pitch_m=%d\n", r[0] / 2, r[n - 1] / 2, spread,
                 monospaced, pitch_mono);
}
