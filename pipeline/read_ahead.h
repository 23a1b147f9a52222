// Loops over boxes whose work can run ahead on helper threads: the
// recognition loop, the comparison with known boxes (which brings each
// answer up to date itself) and the division of touching characters. Each
// loop has a decision, worked out from a box and the page without changing
// either (whatletter's readings, run on a copy of the box), and applies it
// in its own order. Helpers work the decisions out in that order and the
// loop takes a helper's decision when it holds for the run as it stands:
// the work wrote nothing it shares, and the quick rule's flag either had no
// say or still has the value the work started from. Any other decision is
// worked out again on the main thread with the helpers paused; when that
// writes the page, what the helpers worked out past it is dropped. So every
// decision, the page and standard error are those of a run without helpers.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "core/ahead.h"
#include "core/box.h"
#include "core/fatal.h"
#include "core/pixel.h"
#include "engine/families.h"

// Helper threads to use: ahead::helper_count(), or fewer under the limit
// below.
int ahead_helpers();

// The most helpers ahead_helpers gives (-1: no limit); returns the old
// limit. Tests whose fake rules record their calls set 0.
int set_ahead_helper_limit(int limit);

template <class Decision>
class read_ahead {
 public:
  using decide_fn = std::function<Decision(const box*)>;

  // The boxes the loop will take, in its order; without helpers each
  // decision is worked out when taken.
  read_ahead(std::vector<box*> boxes, decide_fn decide, int helpers)
      : boxes_(std::move(boxes)), decide_(std::move(decide)) {
    if (helpers <= 0 || boxes_.size() < 2) return;
    prepare_pixel_filters();
    flag_ = ocr1_vertical_detected();
    results_.resize(std::min(boxes_.size(), READ_AHEAD));
    const int count = std::min<int>(helpers, static_cast<int>(boxes_.size()));
    helpers_ = ahead::start_helpers(count, [this](int) { help(); });
  }
  ~read_ahead() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    work_.notify_all();
    if (helpers_ > 0) ahead::join_helpers();
  }
  read_ahead(const read_ahead&) = delete;
  read_ahead& operator=(const read_ahead&) = delete;

  // The decision for the next box of the list (b), as the loop without
  // helpers would work it out now.
  Decision take(box* b) {
    if (helpers_ == 0) return decide_(b);
    std::unique_lock<std::mutex> lock(mutex_);
    CHECK_INVARIANT(position_ < boxes_.size() && boxes_[position_] == b);
    const std::size_t i = position_;
    // While its box is not worked out, the loop works ahead as a helper does.
    while (!(slot(i).done && slot(i).index == i)) {
      if (may_hand_out()) {
        work_ahead(lock);
        continue;
      }
      finished_.wait(lock);
    }
    result r = std::move(slot(i));
    slot(i).done = false;
    position_++;
    work_.notify_one();  // a place in the ring is free
    if (!holds(r)) return decide_in_order(b, lock);
    flag_ = std::max(flag_, r.flag_after);
    ocr1_start_from(flag_);
    return std::move(r.decision);
  }

 private:
  // Decisions worked out but not yet taken, at most: enough for the helpers
  // to go on past a box that takes long (a picture, a glued word).
  static constexpr std::size_t READ_AHEAD = 256;

  struct result {
    std::size_t index = 0;
    Decision decision{};
    int flag_before = 0, flag_after = 0;  // the quick rule's flag around the work
    bool flag_decided = false;
    bool redo = false;
    bool done = false;
  };

  result& slot(std::size_t i) { return results_[i % results_.size()]; }

  bool may_hand_out() const {
    return !paused_ && next_ < boxes_.size() && next_ < position_ + results_.size();
  }

  bool holds(const result& r) const { return !r.redo && (r.flag_before == flag_ || !r.flag_decided); }

  void help() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return stopping_ || may_hand_out(); });
      if (stopping_) return;
      work_ahead(lock);
    }
  }

  // Works out the next box handed out, under the helpers' rules (on the
  // main thread too, while it waits); the lock is held on entry and exit.
  void work_ahead(std::unique_lock<std::mutex>& lock) {
    const std::size_t i = next_++;
    const int flag = flag_;
    working_++;
    lock.unlock();
    result r;
    {
      const ahead::helper_scope helper;
      r = work_out(i, flag);
    }
    lock.lock();
    working_--;
    slot(i) = std::move(r);
    finished_.notify_all();
  }

  // A helper's decision for box i, starting from the flag the loop has now.
  // Work that would write what it shares is dropped.
  result work_out(std::size_t i, int flag) const {
    result r;
    r.index = i;
    r.flag_before = flag;
    ocr1_start_from(flag);
    try {
      r.decision = decide_(boxes_[i]);
    } catch (const ahead::redo_in_order&) {
      r.redo = true;
    } catch (const std::bad_alloc&) {
      r.redo = true;
    }
    r.flag_after = ocr1_vertical_detected();
    r.flag_decided = ocr1_flag_decided();
    r.done = true;
    return r;
  }

  // The decision worked out on the main thread while no helper works; a
  // page write drops what the helpers worked out past it (from the page as
  // it was before).
  Decision decide_in_order(box* b, std::unique_lock<std::mutex>& lock) {
    paused_ = true;
    finished_.wait(lock, [&] { return working_ == 0; });
    const unsigned long writes = ahead::page_writes();
    ocr1_start_from(flag_);
    Decision d = decide_(b);
    flag_ = ocr1_vertical_detected();
    if (ahead::page_writes() != writes) {
      for (result& r : results_) r.done = false;
      next_ = position_;
    }
    paused_ = false;
    work_.notify_all();
    return d;
  }

  std::vector<box*> boxes_;
  decide_fn decide_;
  std::vector<result> results_;  // a ring: the helpers work at most this far ahead
  int helpers_ = 0;  // at work on this loop
  std::mutex mutex_;
  std::condition_variable work_, finished_;
  std::size_t next_ = 0;      // the next box to hand out
  std::size_t position_ = 0;  // the next box the loop takes
  int flag_ = 0;              // the quick rule's flag as the loop stands
  int working_ = 0;           // helpers at work now
  bool paused_ = false, stopping_ = false;
};
