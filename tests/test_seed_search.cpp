// The seed of the main shape: when the scanner's start pixel no longer lies
// on the body (or a mark was found above it), whatletter searches the box
// from the bottom row up, trying the middle column first and then the
// columns beside it, and keeps only the region of the pixel it finds. The
// shape the rule chain gets shows which region that was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/unicode.h"
#include "engine/whatletter.h"
#include "engine_fakes.h"
#include "engine_page.h"

namespace {

using engine_test::chain_fakes;
using engine_test::page_job;

// The first shape any rule of the chain was given, '#' for ink and '.' for
// paper; empty when no fake rule ran.
struct first_shape {
  chain_fakes fakes;
  std::vector<std::string> rows;
  first_shape() {
    for (auto& script : fakes.scripts)
      script.hook = [this](box*, pixmap* shape, int cs) -> charcode {
        if (rows.empty()) rows = picture_of(shape, cs);
        return NOT_RECOGNIZED;
      };
  }
  static std::vector<std::string> picture_of(const pixmap* shape, int cs) {
    std::vector<std::string> out;
    for (int y = 0; y < shape->y; y++) {
      std::string row;
      for (int x = 0; x < shape->x; x++) row += pixel(shape, x, y) < cs ? '#' : '.';
      out.push_back(row);
    }
    return out;
  }
};

struct seed_case {
  const char* what;
  std::vector<std::string> drawn;  // drawn at (10, 10); the box is its rectangle
  std::vector<std::string> shape;  // what the chain must get
  int m1 = 0, m2 = 0, m3 = 0, m4 = 0;  // text line rows (0: none)
};

}  // namespace

TEST(SeedSearch, MiddleColumnIsTriedFirst) {
  // The scanner's start lies outside the box, so the seed is searched. A
  // one-pixel stem in the middle column is found in the row above the
  // bottom one (its lower neighbour is ink); the columns beside the middle
  // hold no such pixel below the mark.
  const std::vector<seed_case> cases = {
      {"a stem alone", {"#", "#", "#", "#", "#", "#", "#", "#"}, {"#", "#", "#", "#", "#", "#", "#", "#"}},
      {"an i with an acute: the stem, not the mark",
       {".##", "##.", "...", ".#.", ".#.", ".#.", ".#.", ".#.", ".#."},
       {"...", "...", "...", ".#.", ".#.", ".#.", ".#.", ".#.", ".#."},
       // on a text line whose small letters start at the stem, so that no
       // punctuation rule takes the box for a semicolon
       10, 13, 18, 21},
      {"two stems beside the middle: the right one is tried before the left",
       {"#.#", "#.#", "#.#", "#.#", "#.#", "#.#"},
       {"..#", "..#", "..#", "..#", "..#", "..#"}},
      {"a middle stem between two outer ones is found first",
       {"#...#", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#"},
       {".....", "..#..", "..#..", "..#..", "..#..", "..#.."}},
  };
  for (const seed_case& t : cases) {
    page_job page(40, 40);
    page.draw(10, 10, t.drawn);
    box b = page.box_around(10, 10, t.drawn, t.m1, t.m2, t.m3, t.m4);
    b.start_x = 5;  // off the box, as for a part cut from a wider box
    b.start_y = 5;
    first_shape seen;
    whatletter(&b, engine_test::CS, 0);
    EXPECT_EQ(seen.rows, t.shape) << t.what;
  }
}
