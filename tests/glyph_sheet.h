// Glyph sheets of the fixtures for the rule-family tests: glyphs-FONT.pbm
// (10 pt at 300 dpi, one line each of digits, A-M, N-Z, a-m and n-z) read
// into a page with its box list glyphs-FONT.box (CHAR X Y WIDTH HEIGHT of
// each glyph's ink box), line rows worked from the box list (the base line
// of each sheet line the bottom of one letter, BASE_LINE_LETTERS), and page
// boxes on a glyph with its sheet line's or given line rows.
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

// The sheet line of a glyph: 0 digits, 1 A-M, 2 N-Z, 3 a-m, 4 n-z.
inline int sheet_line(char c) { return c <= '9' ? 0 : c <= 'M' ? 1 : c <= 'Z' ? 2 : c <= 'm' ? 3 : 4; }

// The flat-footed glyph of each sheet line whose bottom row is that line's
// base line: 1 for the digits, H, N, h and x.
inline const char BASE_LINE_LETTERS[] = "1HNhx";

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

  // The line rows of the glyph's sheet line: rows_on its base-line letter.
  line_rows line_of(char c) const { return rows_on(BASE_LINE_LETTERS[sheet_line(c)]); }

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

  // The same with the line rows of the glyph's sheet line.
  box glyph(char c) { return glyph(c, line_of(c)); }
};

// A glyph sheet that the test expects to read.
struct checked_sheet : glyph_sheet {
  explicit checked_sheet(const std::string& font) : glyph_sheet(font) { EXPECT_TRUE(loaded) << font; }
};

// Line rows of the sheet lines A-M and a-m with the ascenders, read off
// each font's box list: on a-m, m1 the top of b, d, h and k, m2 the top of
// m, m3 the base line (the bottom of h), m4 the bottom of g; on A-M, m1 the
// top of H, m3 its bottom, m2 and m4 as far from them as on a-m.
struct ascender_rows {
  const char* font;
  line_rows capitals, small;
};
inline const ascender_rows ASCENDER_ROWS[] = {
    {"dejavusans", {78, 86, 108, 117}, {189, 197, 220, 229}},
    {"dejavuserif", {78, 87, 108, 117}, {189, 198, 220, 229}},
    {"freeserif", {81, 91, 108, 117}, {192, 202, 220, 229}},
    {"liberationmono", {81, 88, 108, 117}, {191, 198, 220, 229}},
    {"liberationsans", {80, 87, 108, 117}, {191, 198, 220, 229}},
    {"liberationserif", {81, 91, 108, 117}, {192, 202, 220, 229}},
};

inline const ascender_rows& ascender_rows_of(const std::string& font) {
  for (const auto& f : ASCENDER_ROWS)
    if (font == f.font) return f;
  ADD_FAILURE() << "no ascender rows for " << font;
  return ASCENDER_ROWS[0];
}

}  // namespace engine_test
