#include "core/otsu.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/ahead.h"

namespace {

constexpr int GREYS = 256;
constexpr int MAX_SAMPLED_ROWS = 512;
constexpr int EMPTY_THRESHOLD = 160;
constexpr int INK_BAND = 150;    // ink lands in 0..149
constexpr int PAPER_BAND = 80;   // paper lands in 176..255
constexpr int LIGHT_FROM = 128;  // without contrast: 128 and above is paper
// The paper class must be lighter than the ink class by at least this many
// grey values on average, else the window holds no ink, only noise. A blank
// sheet with scanner noise differs by a few values, the faintest committed
// page with text by 155 (pure black and white pages by 255); 24 leaves
// faint text (light grey on white) well above it.
constexpr int CLEAR_MARGIN = 24;

std::int64_t offset(int stride, int x, int y) {
  return std::int64_t{x} + std::int64_t{y} * std::int64_t{stride};
}

int clamp_grey(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101ull;

// The eight bytes at `at` as one word, read without alignment.
std::uint64_t word_at(const unsigned char* at) {
  std::uint64_t w;
  std::memcpy(&w, at, sizeof w);
  return w;
}

// A word whose eight bytes are equal.
bool uniform(std::uint64_t w) { return w == (w & 0xFF) * EVERY_BYTE; }

// Counts the greys of n bytes. Most of a page is plain paper: eight equal
// bytes in a word count in one step instead of eight.
void count_greys(const unsigned char* row, int n, std::int64_t* count) {
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const std::uint64_t w = word_at(row + x);
    if (uniform(w)) {
      count[w & 0xFF] += 8;
      continue;
    }
    for (int k = 0; k < 8; k++) count[row[x + k]]++;
  }
  for (; x < n; x++) count[row[x]]++;
}

// Maps n bytes through table. Eight equal bytes map to eight equal bytes, and
// need no store at all where the table keeps their grey (white paper on most
// pages).
void map_greys(unsigned char* row, int n, const unsigned char* table) {
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const std::uint64_t w = word_at(row + x);
    if (uniform(w)) {
      const unsigned char to = table[w & 0xFF];
      if (to != (w & 0xFF)) std::memset(row + x, to, 8);
      continue;
    }
    for (int k = 0; k < 8; k++) row[x + k] = table[row[x + k]];
  }
  for (; x < n; x++) row[x] = table[row[x]];
}

struct grey_range {
  int gmin = 255;
  int gmax = 0;
};

// The greys of the window without its one-pixel edge ring.
struct interior_greys {
  grey_range range;
  std::int64_t count[GREYS] = {};
};

// Rows of a band a helper thread counts or maps: bands of a whole page, not
// of the small windows of the tests.
constexpr long long BAND_ROWS = 256;

interior_greys interior_of(const unsigned char* image, int stride, int x0, int y0, int width, int height) {
  interior_greys in;
  grey_range& r = in.range;
  // Counted in bands of rows on helper threads; the sums are the same.
  std::mutex sum;
  ahead::in_bands(std::max(0, height - 2), BAND_ROWS, [&](long long from, long long to) {
    std::int64_t count[GREYS] = {};
    for (long long y = y0 + 1 + from; y < y0 + 1 + to; y++)
      count_greys(image + offset(stride, x0 + 1, static_cast<int>(y)), width - 2, count);
    const std::lock_guard<std::mutex> lock(sum);
    for (int v = 0; v < GREYS; v++) in.count[v] += count[v];
  });
  // The range from the counts: one pass over 256 values, not a test per pixel.
  for (int v = 0; v < GREYS; v++) {
    if (in.count[v] == 0) continue;
    r.gmin = std::min(r.gmin, v);
    r.gmax = std::max(r.gmax, v);
  }
  return in;
}

struct grey_class {
  std::int64_t n = 0;
  double sum = 0.0;
  double mean() const { return sum / static_cast<double>(n); }
};

// The greys from..to of the interior as one class.
grey_class class_of(const interior_greys& in, int from, int to) {
  grey_class c;
  for (int v = from; v <= to; v++) {
    c.n += in.count[v];
    c.sum += static_cast<double>(v) * static_cast<double>(in.count[v]);
  }
  return c;
}

// Ink (grey <= t) and paper (grey > t) classes of the interior; both are
// non-empty for a window that is not flat, once t lies in gmin..gmax-1.
bool clear_contrast(const interior_greys& in, int t) {
  const grey_class ink = class_of(in, 0, t), paper = class_of(in, t + 1, GREYS - 1);
  if (ink.n == 0 || paper.n == 0) return false;
  return paper.mean() - ink.mean() >= CLEAR_MARGIN;
}

// Light or dark as a whole: the mean grey of the interior.
bool light_on_average(const interior_greys& in) {
  const grey_class all = class_of(in, 0, GREYS - 1);
  return all.n > 0 && all.mean() >= LIGHT_FROM;
}

// The contrast stretch around t for a window whose interior spans r.
int stretched(int v, int t, grey_range r) {
  if (v <= t) return clamp_grey((v - r.gmin) * INK_BAND / (t - r.gmin + 1));
  return clamp_grey(255 - (r.gmax - v) * PAPER_BAND / (r.gmax - t + 1));
}

// Without contrast in the interior (one grey, or no interior at all) there is
// nothing to stretch: light greys become paper and dark ones ink.
int split(int v) { return v >= LIGHT_FROM ? 255 : 0; }

}  // namespace

int otsu(const unsigned char* image, int /*rows*/, int stride, int x0, int y0, int width, int height,
         int verbose) {
  std::int64_t count[GREYS] = {};
  int gmin = 255;
  int gmax = 0;
  if (image && width > 0 && height > 0) {
    const int step = height / MAX_SAMPLED_ROWS + 1;
    for (int dy = 0; dy < height; dy += step) count_greys(image + offset(stride, x0, y0 + dy), width, count);
    // The range from the counts, as in interior_of.
    for (int v = 0; v < GREYS; v++) {
      if (count[v] == 0) continue;
      gmin = std::min(gmin, v);
      gmax = std::max(gmax, v);
    }
  }
  std::int64_t n = 0;
  double total = 0.0;
  for (int i = 0; i < GREYS; i++) {
    n += count[i];
    total += static_cast<double>(i) * static_cast<double>(count[i]);
  }
  if (n == 0) {
    std::fprintf(stderr, "NOT NORMAL thresholdValue = 160\n");
    return EMPTY_THRESHOLD;
  }
  std::int64_t dark = 0;
  double dark_sum = 0.0;
  double best = -1.0;
  int result = 1;
  for (int k = 0; k < GREYS - 1; k++) {
    dark += count[k];
    if (dark == 0) continue;
    const std::int64_t light = n - dark;
    if (light == 0) break;
    dark_sum += static_cast<double>(k) * static_cast<double>(count[k]);
    const double dark_mean = dark_sum / static_cast<double>(dark);
    const double light_mean = (total - dark_sum) / static_cast<double>(light);
    const double diff = dark_mean - light_mean;
    const double value = static_cast<double>(dark) * static_cast<double>(light) * diff * diff;
    if (value > best) {
      best = value;
      result = k;
    }
  }
  if (verbose & 1) std::fprintf(stderr, "# OTSU: thresholdValue = %d gmin=%d gmax=%d\n", result, gmin, gmax);
  return result;
}

int thresholding(unsigned char* image, int /*rows*/, int stride, int x0, int y0, int width, int height,
                 int threshold) {
  if (!image) return threshold;
  const interior_greys in = interior_of(image, stride, x0, y0, width, height);
  const grey_range r = in.range;
  int t = threshold;
  if (t < r.gmin || t >= r.gmax) {
    t = (r.gmin + r.gmax) / 2;
    std::fprintf(stderr, "# thresholdValue out of range %d..%d, reset to %d\n", r.gmin, r.gmax, t);
  }
  const bool flat = r.gmin >= r.gmax;
  // Noise without ink: the whole window becomes one grey, paper on a light
  // sheet (a faint blank page then has no shapes at all).
  const bool noise = !flat && !clear_contrast(in, t);
  const int noise_grey = light_on_average(in) ? 255 : 0;
  auto mapped = [&](int v) {
    if (flat) return split(v);
    if (noise) return noise_grey;
    return stretched(v, t, r);
  };
  // Each grey maps to one grey: compute the 256 results once, then look them up.
  unsigned char table[GREYS];
  for (int v = 0; v < GREYS; v++) table[v] = static_cast<unsigned char>(mapped(v));
  ahead::in_bands(height, BAND_ROWS, [&](long long from, long long to) {
    for (long long y = y0 + from; y < y0 + to; y++) map_greys(image + offset(stride, x0, static_cast<int>(y)), width, table);
  });
  return t;
}
