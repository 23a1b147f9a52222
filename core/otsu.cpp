#include "core/otsu.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr int GREYS = 256;
constexpr int MAX_SAMPLED_ROWS = 512;
constexpr int EMPTY_THRESHOLD = 160;
constexpr int INK_BAND = 150;    // ink lands in 0..149
constexpr int PAPER_BAND = 80;   // paper lands in 176..255
constexpr int LIGHT_FROM = 128;  // without contrast: 128 and above is paper

std::int64_t offset(int stride, int x, int y) {
  return std::int64_t{x} + std::int64_t{y} * std::int64_t{stride};
}

int clamp_grey(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

struct grey_range {
  int gmin = 255;
  int gmax = 0;
};

// Smallest and largest grey of the window without its one-pixel edge ring.
grey_range interior_range(const unsigned char* image, int stride, int x0, int y0, int width, int height) {
  grey_range r;
  for (int y = y0 + 1; y <= y0 + height - 2; y++) {
    for (int x = x0 + 1; x <= x0 + width - 2; x++) {
      const int v = image[offset(stride, x, y)];
      if (v > r.gmax) r.gmax = v;
      if (v < r.gmin) r.gmin = v;
    }
  }
  return r;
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
    for (int dy = 0; dy < height; dy += step) {
      const unsigned char* row = image + offset(stride, x0, y0 + dy);
      for (int dx = 0; dx < width; dx++) {
        const int v = row[dx];
        count[v]++;
        if (v > gmax) gmax = v;
        if (v < gmin) gmin = v;
      }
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
  const grey_range r = interior_range(image, stride, x0, y0, width, height);
  int t = threshold;
  if (t < r.gmin || t >= r.gmax) {
    t = (r.gmin + r.gmax) / 2;
    std::fprintf(stderr, "# thresholdValue out of range %d..%d, reset to %d\n", r.gmin, r.gmax, t);
  }
  const bool flat = r.gmin >= r.gmax;
  for (int y = y0; y < y0 + height; y++) {
    unsigned char* row = image + offset(stride, x0, y);
    for (int dx = 0; dx < width; dx++) {
      const int v = row[dx];
      row[dx] = static_cast<unsigned char>(flat ? split(v) : stretched(v, t, r));
    }
  }
  return t;
}
