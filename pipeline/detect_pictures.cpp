// Picture marks and the mean character size.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/box.h"
#include "core/codes.h"
#include "core/job.h"
#include "core/list.h"
#include "pipeline/box_range.h"
#include "pipeline/detect.h"

namespace {

constexpr int LARGE = 4;         // a box this many mean sizes wide or high may be a picture
constexpr int MAX_NEIGHBOURS = 4;  // a large box with more look-alikes (itself included) is text

// Boxes that are not pictures and have about b's height and vertical place.
int similar_boxes(list* boxes, const box& b) {
  const int dh = b.y1 - b.y0;
  const int e = (dh + 1) / 2;
  int n = 0;
  for_each_box(boxes, [&](const box& o) {
    if (o.c == PICTURE) return;
    const int oh = o.y1 - o.y0;
    // b passes its own test and so counts itself. With dh = 20 and e = 10, another box counts when
    // its y1 - y0 is 10 to 40 and neither its top nor its bottom lies more than 10 rows from b's.
    if (oh <= 2 * dh && 2 * oh >= dh && std::abs(o.y0 - b.y0) <= e && std::abs(o.y1 - b.y1) <= e) n++;
  });
  return n;
}

}  // namespace

int detect_pictures(job_record*) {
  job_record* job = JOB;
  // The means divide by numC, so a job without boxes leaves here with nothing changed.
  if (job->numC == 0) return -1;
  job->mY = job->height_sum / job->numC;
  job->mX = job->width_sum / job->numC;
  const bool talk = job->verbose != 0;
  if (talk) std::fprintf(stderr, "# detect pictures, frames, noAlphas, mXmY= %d %d ... ", job->mX, job->mY);
  const std::int64_t wide = std::int64_t{LARGE} * job->mX, tall = std::int64_t{LARGE} * job->mY;
  int pictures = 0;
  list_walk(&job->boxes, [&](void* data) {
    box& b = *static_cast<box*>(data);
    if (b.c == PICTURE || !(box_width(&b) > wide || box_height(&b) > tall)) return;
    if (similar_boxes(&job->boxes, b) > MAX_NEIGHBOURS) return;
    // The mark takes effect at once: similar_boxes skips this box for the rest of the walk, so the
    // result can depend on list order.
    b.c = PICTURE;
    pictures++;
  });
  if (talk) std::fprintf(stderr, " %d - boxes %d\n", pictures, job->numC - pictures);
  calc_average();
  return 0;
}

int calc_average() {
  job_record* job = JOB;
  const int mX = job->mX, mY = job->mY;
  const bool sized = std::int64_t{mX} * mY > 0;
  std::int64_t width_sum = 0, height_sum = 0;
  int counted = 0, n = 0;
  for_each_box(&job->boxes, [&](const box& b) {
    if (b.c == PICTURE) return;
    n++;
    const int w = box_width(&b), h = box_height(&b);
    if (sized) {
      const bool large_both = w > std::int64_t{LARGE} * mX && h > std::int64_t{LARGE} * mY;
      // Here a box is too large only when both sides are, while detect_pictures acts on one large
      // side. With mY = 20 a height of 4 is dropped and 5 stays.
      if (large_both || 4 * std::int64_t{h} < mY || h <= 2) return;
    }
    if (w <= 3 && h <= 5) return;
    width_sum += w;
    height_sum += h;
    counted++;
  });
  job->numC = counted;
  job->width_sum = saturated_sum(width_sum);
  job->height_sum = saturated_sum(height_sum);
  // With nothing counted the old means stay, although numC and both sums are already 0.
  if (counted != 0) {
    job->mY = static_cast<int>(height_sum / counted);
    job->mX = static_cast<int>(width_sum / counted);
  }
  if (job->verbose) std::fprintf(stderr, "# averages: mXmY= %d %d nC= %d n= %d\n", job->mX, job->mY, job->numC, n);
  return 0;
}
