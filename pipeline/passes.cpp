#include "pipeline/passes.h"

#include <cstdio>

#include "core/box.h"
#include "core/job.h"
#include "core/output.h"
#include "engine/candidates.h"
#include "engine/distance.h"
#include "engine/whatletter.h"
#include "patterns/database.h"
#include "pipeline/pgm2asc.h"

namespace {

constexpr int PACK_MIN_WIDTH = 3;
constexpr int PACK_DISTANCE = 5;
constexpr int RETRY_STEP = 32;
constexpr int MAX_GREY = 255;
constexpr int WEAK_WEIGHT = 96;
constexpr int REFERENCE_WEIGHT = 95;
constexpr int NO_DISTANCE = 1000;
constexpr int NEAR_DISTANCE = 9;
constexpr int BASE_WEIGHT = 97;
constexpr int REPORT_DISTANCE = 49;

int best_weight(const box* b) { return b->cand_count > 0 ? b->cand_weight[0] : 100; }
int printable(unsigned code) { return code <= 254 ? static_cast<int>(code) : '_'; }

// Every box of the list whose num is `from` (other than keep) gets `to`.
void renumber_class(int from, int to, const box* keep) {
  list_walk(&JOB->boxes, [&](void* data) {
    box* b = as_box(data);
    if (b != keep && b->num == from) b->num = to;
  });
}

// The classes listing of packing: each class shown beside its most distant
// member.
void list_classes(pixmap* page, int classes) {
  int class_number = classes, total = 0;
  list_walk(&JOB->boxes, [&](void* data) {
    box* a = as_box(data);
    bool first = true, reached = false;
    list_walk(&JOB->boxes, [&](void* other) {
      box* b = as_box(other);
      if (b == a) reached = true;
      else if (!reached && b->num == a->num) first = false;
    });
    if (!first) return;
    class_number++;
    int count = 0, max_distance = 0;
    box* farthest = a;
    reached = false;
    list_walk(&JOB->boxes, [&](void* other) {
      box* b = as_box(other);
      if (b == a) reached = true;
      if (!reached || b->num != a->num) return;
      count++;
      const int d = distance(page, a, page, b, JOB->cs);
      if (d > max_distance) {
        max_distance = d;
        farthest = b;
      }
    });
    out_x2(a, farthest);
    std::fprintf(stderr, " no %d char %4d %5d times maxdist=%d\n", class_number, a->num, count, max_distance);
    total += count;
    std::fprintf(stderr, " no %d char %4d %5d times sum=%d\n", class_number, a->num, count, total);
  });
}

// The code of the first recognised box of the same class, NOT_RECOGNIZED
// when there is none.
charcode code_of_class(const box* target) {
  charcode found = NOT_RECOGNIZED;
  list_walk(&JOB->boxes, [&](void* data) {
    const box* b = as_box(data);
    if (found != NOT_RECOGNIZED || b->num != target->num || b->c == NOT_RECOGNIZED) return;
    found = b->c;
    if (JOB->verbose & VERBOSE_RECOGNITION) std::fprintf(stderr, "\n# found same box num=%d", target->num);
  });
  return found;
}

bool is_target(const box* b) {
  const bool weak = b->c == NOT_RECOGNIZED || (b->cand_count > 0 && b->cand_weight[0] <= WEAK_WEIGHT);
  return weak && b->y1 - b->y0 > 4 && b->x1 - b->x0 > 1;
}

bool is_reference(const box* b, const box* target) {
  return b != target && b->c != NOT_RECOGNIZED && best_weight(b) > REFERENCE_WEIGHT;
}

}  // namespace

int find_same_chars(pixmap* page) {
  const bool verbose = JOB->verbose != 0;
  if (verbose) std::fprintf(stderr, "# packing");
  int classes = JOB->boxes.count;
  list_walk(&JOB->boxes, [&](void* data) {
    box* a = as_box(data);
    if (verbose) std::fprintf(stderr, "\r# packing %5d", classes);
    if (box_width(a) <= PACK_MIN_WIDTH) return;
    bool after = false;
    list_walk(&JOB->boxes, [&](void* other) {
      box* b = as_box(other);
      if (b == a) {
        after = true;
        return;
      }
      if (!after || b->num == a->num) return;
      if (distance(page, a, page, b, JOB->cs) >= PACK_DISTANCE) return;
      classes--;
      renumber_class(b->num, a->num, a);
    });
  });
  if (verbose) std::fprintf(stderr, " %d different chars", classes);
  if (JOB->verbose & VERBOSE_RECOGNITION) list_classes(page, classes);
  if (verbose) std::fprintf(stderr, " ok\n");
  return 0;
}

int char_recognition(pixmap* page, int mode) {
  if (JOB->verbose) std::fprintf(stderr, "# step 1: char recognition");
  const int n = JOB->boxes.count;
  if (n == 0) return 0;
  const int cs = JOB->cs;
  int k = 0, unidentified = 0;
  list_walk(&JOB->boxes, [&](void* data) {
    box* b = as_box(data);
    k++;
    charcode code = b->c;
    if (!(mode & MODE_NO_ENGINE) && code == NOT_RECOGNIZED) {
      code = whatletter(b, cs, 0);
      if (code == NOT_RECOGNIZED && cs + RETRY_STEP <= MAX_GREY) code = whatletter(b, cs + RETRY_STEP, 0);
    }
    if ((mode & MODE_DATABASE) && code == NOT_RECOGNIZED) code = ocr_db(b);
    if ((JOB->mode & MODE_NO_COMPARE) && code == NOT_RECOGNIZED && b->num >= 0) {
      const charcode same = code_of_class(b);
      if (same != NOT_RECOGNIZED) {
        code = same;
        b->c = same;
      }
    }
    if (code == NOT_RECOGNIZED) unidentified++;
    if (JOB->verbose & VERBOSE_RECOGNITION) {
      std::fprintf(stderr, "\n# code= %04lx %c", static_cast<unsigned long>(code), printable(code));
      out_b(b, page, b->x0, b->y0, box_width(b), box_height(b), cs);
    }
    progress(-1, 100 * k / n);
  });
  if (JOB->verbose) std::fprintf(stderr, ", %d of %d chars unidentified\n", unidentified, k);
  return 0;
}

int compare_unknown_with_known_chars(pixmap* page, int mode) {
  if (JOB->verbose) std::fprintf(stderr, "# step 2: try to compare unknown with known chars");
  int found = 0;
  if (!(mode & MODE_NO_COMPARE)) {
    const int n = JOB->boxes.count;
    int k = 0;
    list_walk(&JOB->boxes, [&](void* data) {
      box* a = as_box(data);
      k++;
      if (!is_target(a)) return;
      int nearest = NO_DISTANCE;
      charcode nearest_code = NOT_RECOGNIZED;
      box* nearest_box = nullptr;
      // Nothing comes nearer than 0, so the search ends there.
      list_walk(&JOB->boxes, [&](void* other) {
        box* b = as_box(other);
        if (!is_reference(b, a)) return true;
        const int e = distance_below(page, a, page, b, JOB->cs, nearest);
        if (e >= nearest) return true;
        nearest = e;
        nearest_code = b->c;
        nearest_box = b;
        return nearest > 0;
      });
      if (nearest <= NEAR_DISTANCE) {
        int weight = nearest_box->cand_count > 0 ? nearest_box->cand_weight[0] - nearest : BASE_WEIGHT - nearest;
        if (weight <= 0) weight = 1;
        setac(a, nearest_code, weight);
        found++;
      }
      if (nearest <= REPORT_DISTANCE && (JOB->verbose & (VERBOSE_INFO | VERBOSE_SHAPES | VERBOSE_PATTERNS))) {
        std::fprintf(stderr, "\n# L%02d best fit was %04x %c dist=%3d%% i=%d", a->line, nearest_code,
                     printable(nearest_code), nearest, found);
        if (nearest_box->cand_count > 0) std::fprintf(stderr, " w= %3d%%", nearest_box->cand_weight[0]);
        if ((JOB->verbose & VERBOSE_PATTERNS) && nearest <= NEAR_DISTANCE) out_x2(a, nearest_box);
      }
      progress(-1, 100 * k / n);
    });
  }
  if (JOB->verbose) std::fprintf(stderr, " - found %d\n", found);
  return 0;
}
