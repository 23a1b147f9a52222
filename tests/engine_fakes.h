// Recording fakes for the rule chain: every slot of the chain table
// (quick rule, the eleven families, the digits family of -n) is replaced by
// a fake that notes how it was called and then does what its script says.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/job.h"
#include "engine/candidates.h"
#include "engine/ocr0.h"
#include "engine_page.h"
#include "pipeline/read_ahead.h"

namespace engine_test {

constexpr int QUICK = 0;   // slot of ocr1
constexpr int DIGITS = 12;  // slot of the -n family
inline const char* const slot_names[] = {"ocr1",   "ocr0p1", "ocr0p2", "ocr0p3", "ocr0p4", "ocr0p5", "ocr0p6",
                                         "ocr0p7", "ocr0p8", "ocr0n",  "ocr0p9", "ocr0px", "digits"};

struct fake_call {
  std::string family;
  int cs;
  int pixel_filter;
  int y0, y1;       // the box's top and bottom as the family saw them
  int shape_width;  // the shape it was given
  int shape_height;
};

// What a fake does: records `record` with `weight` (none when 0), then
// returns `result`. A hook, when set, replaces this.
struct fake_script {
  fake_script() = default;
  fake_script(charcode record_code, int record_weight, charcode returned)
      : record(record_code), weight(record_weight), result(returned) {}
  charcode record = 0;
  int weight = 0;
  charcode result = NOT_RECOGNIZED;
  std::function<charcode(box*, pixmap*, int)> hook;
};

struct chain_fakes {
  std::vector<fake_call> calls;
  fake_script scripts[13];
  static inline chain_fakes* active = nullptr;

  // The fakes record into one list, so the recognition loop reads in order
  // without helper threads while they are installed.
  chain_fakes() : saved(rule_chain), saved_helper_limit(set_ahead_helper_limit(0)) {
    active = this;
    rule_chain.quick = fake<0>;
    install<1>();
    rule_chain.digits = fake<12>;
  }
  ~chain_fakes() {
    set_ahead_helper_limit(saved_helper_limit);
    rule_chain = saved;
    active = nullptr;
  }
  chain_fakes(const chain_fakes&) = delete;
  chain_fakes& operator=(const chain_fakes&) = delete;

  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (const auto& c : calls) v.push_back(c.family);
    return v;
  }

 private:
  rule_chain_table saved;
  int saved_helper_limit;

  template <int I>
  void install() {
    if constexpr (I <= RULE_FAMILY_COUNT) {
      rule_chain.families[I - 1] = fake<I>;
      install<I + 1>();
    }
  }

  template <int I>
  static charcode fake(box* b, pixmap* shape, int cs) {
    chain_fakes& f = *active;
    f.calls.push_back({slot_names[I], cs, pixel_filter_state(), b->y0, b->y1, shape->x, shape->y});
    const fake_script& s = f.scripts[I];
    if (s.hook) return s.hook(b, shape, cs);
    if (s.record) setac(b, s.record, s.weight);
    return s.result;
  }
};

// A solid 8x14 block at (10, 10) on a 40x40 page without text lines: it
// passes every punctuation rule without a candidate and no accent search
// takes it, so only the fakes decide.
struct block_box {
  page_job page{40, 40};
  box b;
  block_box() {
    page.fill(10, 10, 17, 23);
    b = page.make_box(10, 10, 17, 23);
  }
};

inline std::vector<std::string> all_families() {
  return {"ocr1", "ocr0p1", "ocr0p2", "ocr0p3", "ocr0p4", "ocr0p5",
          "ocr0p6", "ocr0p7", "ocr0p8", "ocr0n", "ocr0p9", "ocr0px"};
}

}  // namespace engine_test
