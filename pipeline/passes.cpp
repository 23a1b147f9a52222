#include "pipeline/passes.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/box.h"
#include "core/job.h"
#include "core/output.h"
#include "engine/candidates.h"
#include "engine/distance.h"
#include "engine/whatletter.h"
#include "patterns/database.h"
#include "pipeline/pgm2asc.h"
#include "pipeline/read_ahead.h"

namespace {

constexpr int PACK_MIN_WIDTH = 3;
constexpr int PACK_DISTANCE = 5;
constexpr int WEAK_WEIGHT = 96;
constexpr int REFERENCE_WEIGHT = 95;
constexpr int NO_DISTANCE = 1000;
constexpr int NEAR_DISTANCE = 9;
constexpr int BASE_WEIGHT = 97;
constexpr int REPORT_DISTANCE = 49;

constexpr int RETRY_STEP = 32;
constexpr int MAX_GREY = 255;

// The engine's reading of a box in the recognition loop, on a copy: the box
// as whatletter leaves it and the code.
struct reading {
  box box_after;
  charcode code;
};

// whatletter at the threshold, and once more 32 grey values higher when
// that reads nothing.
reading read_box(const box* b, int cs) {
  reading r{*b, NOT_RECOGNIZED};
  r.code = whatletter(&r.box_after, cs, 0);
  if (r.code == NOT_RECOGNIZED && cs + RETRY_STEP <= MAX_GREY) r.code = whatletter(&r.box_after, cs + RETRY_STEP, 0);
  return r;
}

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

// The first reference box in list order at the least distance from the
// target (below NO_DISTANCE), or index -1.
struct nearest_reference {
  int distance = NO_DISTANCE;
  int index = -1;
};

// Nearer than the best so far: at a smaller distance, or at the same one
// earlier in the list.
bool nearer(int distance, int index, const nearest_reference& best) {
  return distance < best.distance || (distance == best.distance && best.index >= 0 && index < best.index);
}

// The search for each target's nearest reference box. Helpers search ahead
// (no helper may read a box the step is changing): among the references as
// the step found them and the boxes that had become references when the
// search began (those boxes the step no longer changes). The step then
// brings a helper's answer up to date: boxes that have become references
// since are tried against it, and when its box is no reference any more,
// the search is done again. Below its bound a distance is exact, so the
// answer is the one the search over the current references gives.
class reference_search {
 public:
  // A helper's answer and how many new references it knew.
  struct answer {
    nearest_reference nearest;
    std::size_t knew = 0;
  };

  reference_search(const pixmap* page, int cs) : page_(page), cs_(cs) {
    list_walk(&JOB->boxes, [&](void* data) {
      index_of_[as_box(data)] = static_cast<int>(boxes_.size());
      boxes_.push_back(as_box(data));
      sizes_.push_back({box_width(as_box(data)), box_height(as_box(data))});
      at_start_.push_back(is_reference(as_box(data), nullptr));
    });
    added_at_ = std::make_unique<std::atomic<std::size_t>[]>(boxes_.size());
    for (std::size_t i = 0; i < boxes_.size(); i++) added_at_[i] = NEVER;
  }

  // The search a helper runs.
  answer ahead(const box* target) const {
    const std::size_t knew = added_count_.load(std::memory_order_acquire);
    auto is_ref = [&](std::size_t i) {
      if (boxes_[i] == target) return false;
      return at_start_[i] || added_at_[i].load(std::memory_order_relaxed) < knew;
    };
    return {nearest_among(target, is_ref), knew};
  }

  // A helper's answer brought up to date, on the main thread.
  nearest_reference now(const box* target, const answer& a) const {
    nearest_reference found = a.nearest;
    if (found.index >= 0 && !is_reference(boxes_[static_cast<std::size_t>(found.index)], target))
      return nearest_among(target, [&](std::size_t i) { return is_reference(boxes_[i], target); });
    for (std::size_t k = a.knew; k < added_.size(); k++) {
      const int i = added_[k];
      if (boxes_[static_cast<std::size_t>(i)] == target) continue;
      const int e = distance_to(target, static_cast<std::size_t>(i), found.distance + 1);
      if (nearer(e, i, found)) found = {e, i};
    }
    return found;
  }

  // After the step changed a target: a new reference joins the search (the
  // step changes each target once, in its turn, and never again).
  void changed(const box* b) {
    const int i = index_of_.at(b);
    if (at_start_[static_cast<std::size_t>(i)] || !is_reference(b, nullptr)) return;
    added_at_[static_cast<std::size_t>(i)].store(added_.size(), std::memory_order_relaxed);
    added_.push_back(i);
    added_count_.store(added_.size(), std::memory_order_release);
  }

  box* at(int index) const { return index < 0 ? nullptr : boxes_[static_cast<std::size_t>(index)]; }

 private:
  static constexpr std::size_t NEVER = SIZE_MAX;

  // distance_below from the target to box i. The boxes' sizes are kept
  // beside them: most boxes are too different in size to be compared, which
  // the sizes alone tell.
  int distance_to(const box* target, std::size_t i, int limit) const {
    if (!comparable_sizes(box_width(target), box_height(target), sizes_[i].w, sizes_[i].h)) return SIZES_APART;
    return distance_below(page_, target, page_, boxes_[i], cs_, limit);
  }

  // The search in list order; nothing comes nearer than 0, so it ends there.
  template <class Reference>
  nearest_reference nearest_among(const box* target, Reference is_ref) const {
    nearest_reference best;
    for (std::size_t i = 0; i < boxes_.size() && best.distance > 0; i++) {
      if (!is_ref(i)) continue;
      const int e = distance_to(target, i, best.distance);
      if (e >= best.distance) continue;
      best = {e, static_cast<int>(i)};
    }
    return best;
  }

  const pixmap* page_;
  int cs_;
  struct size {
    int w, h;
  };
  std::vector<box*> boxes_;
  std::vector<size> sizes_;     // the step changes no box's size
  std::vector<bool> at_start_;  // a reference when the step began
  std::unordered_map<const box*, int> index_of_;
  std::vector<int> added_;  // boxes that have become references since, in the order they did (main thread)
  std::unique_ptr<std::atomic<std::size_t>[]> added_at_;  // each box's place in added_, NEVER when not there
  std::atomic<std::size_t> added_count_{0};                // published after the box's place
};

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
  const bool engine = !(mode & MODE_NO_ENGINE);
  std::vector<box*> to_read;
  if (engine) list_walk(&JOB->boxes, [&](void* data) {
    if (as_box(data)->c == NOT_RECOGNIZED) to_read.push_back(as_box(data));
  });
  // The pattern database's matching and teaching run in the loop: no helpers then.
  read_ahead<reading> readings(std::move(to_read), [cs](const box* b) { return read_box(b, cs); },
                               (mode & MODE_DATABASE) ? 0 : ahead_helpers());
  int k = 0, unidentified = 0;
  list_walk(&JOB->boxes, [&](void* data) {
    box* b = as_box(data);
    k++;
    charcode code = b->c;
    if (engine && code == NOT_RECOGNIZED) {
      const reading r = readings.take(b);
      *b = r.box_after;
      code = r.code;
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
    reference_search references(page, JOB->cs);
    std::vector<box*> targets;
    list_walk(&JOB->boxes, [&](void* data) {
      if (is_target(as_box(data))) targets.push_back(as_box(data));
    });
    read_ahead<reference_search::answer> searches(
        std::move(targets), [&](const box* a) { return references.ahead(a); }, ahead_helpers());
    list_walk(&JOB->boxes, [&](void* data) {
      box* a = as_box(data);
      k++;
      if (!is_target(a)) return;
      const nearest_reference found_near = references.now(a, searches.take(a));
      const int nearest = found_near.distance;
      box* const nearest_box = references.at(found_near.index);
      const charcode nearest_code = nearest_box ? nearest_box->c : NOT_RECOGNIZED;
      if (nearest <= NEAR_DISTANCE) {
        int weight = nearest_box->cand_count > 0 ? nearest_box->cand_weight[0] - nearest : BASE_WEIGHT - nearest;
        if (weight <= 0) weight = 1;
        setac(a, nearest_code, weight);
        references.changed(a);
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
