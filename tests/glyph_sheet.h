// Glyph sheets of the fixtures for the rule-family tests: glyphs-FONT.pbm
// (10 pt at 300 dpi, one line each of digits, A-M, N-Z, a-m and n-z) read
// into a page with its box list glyphs-FONT.box (CHAR X Y WIDTH HEIGHT of
// each glyph's ink box), line rows worked from the box list, and page
// boxes on a glyph with given line rows.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine_page.h"

namespace engine_test {

// The fonts of the glyph sheets.
inline const char* const SHEET_FONTS[] = {"dejavusans",     "dejavuserif",    "freeserif",
                                          "liberationmono", "liberationsans", "liberationserif"};

struct ink_box {
  int x, y, w, h;
  int bottom() const { return y + h - 1; }
};

// The sheet's box list; empty and comment (#) lines are skipped.
inline std::map<char, ink_box> read_box_list(const std::string& font) {
  std::map<char, ink_box> boxes;
  std::ifstream in(fixture("glyphs-" + font + ".box"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    char c = 0;
    ink_box g{};
    if (fields >> c >> g.x >> g.y >> g.w >> g.h) boxes[c] = g;
  }
  return boxes;
}

struct line_rows {
  int m1, m2, m3, m4;
};

// The sheet line of a glyph: 0 digits, 1 A-M, 2 N-Z, 3 a-m, 4 n-z.
inline int sheet_line(char c) { return c <= '9' ? 0 : c <= 'M' ? 1 : c <= 'Z' ? 2 : c <= 'm' ? 3 : 4; }

struct glyph_sheet {
  page_job page{1, 1};
  std::map<char, ink_box> boxes;
  bool loaded = false;  // the page image was read

  explicit glyph_sheet(const std::string& font)
      : boxes(read_box_list(font)), loaded(page.load_pbm(fixture("glyphs-" + font + ".pbm"))) {}

  // The page was read and the box list holds every glyph of the sheet.
  bool complete() const { return loaded && boxes.size() == 62; }

  // Line rows of a sheet line whose base line m3 is the bottom of the
  // flat-footed glyph `flat`: the capital top m1 a cap height (of H) above
  // it, the small-letter top m2 an x-height (of x) above it, the descender
  // line m4 as far below it as p reaches below x.
  line_rows rows_on(char flat) const {
    const int m3 = boxes.at(flat).bottom();
    return {m3 - boxes.at('H').h + 1, m3 - boxes.at('x').h + 1, m3,
            m3 + boxes.at('p').bottom() - boxes.at('x').bottom()};
  }

  // A page box on the glyph's ink box with these line rows.
  box glyph(char c, const line_rows& r) {
    const auto found = boxes.find(c);
    if (found == boxes.end()) {
      ADD_FAILURE() << "no glyph " << c;
      return page.make_box(0, 0, 0, 0);
    }
    const ink_box& g = found->second;
    return page.make_box(g.x, g.y, g.x + g.w - 1, g.y + g.h - 1, r.m1, r.m2, r.m3, r.m4);
  }

  // The same with the line rows of the glyph's sheet line, its base line
  // taken from flats[sheet_line(c)].
  box glyph_on_line(char c, const char* flats) { return glyph(c, rows_on(flats[sheet_line(c)])); }
};

// A glyph sheet that the test expects to read.
struct checked_sheet : glyph_sheet {
  explicit checked_sheet(const std::string& font) : glyph_sheet(font) { EXPECT_TRUE(loaded) << font; }
};

// A sheet whose glyph boxes take the line rows of their sheet line, the
// base row being the bottom of a flat letter of that line (H, N, h, x; the
// digit line takes h's): the capital top a cap height (of H) above it, the
// small-letter top an x-height (of x) above it, the descender bottom as far
// below it as p reaches below x.
struct letter_sheet : glyph_sheet {
  using glyph_sheet::glyph_sheet;
  box glyph(char c) { return glyph_on_line(c, "hHNhx"); }
};

}  // namespace engine_test
