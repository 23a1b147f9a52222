// Test fixtures for the recognition engine: a job record with a white page
// of a given size, ink drawn from ASCII pictures ('#' black, '+' dark grey
// 96, ':' light grey 200, anything else paper), boxes with line rows on that
// page, raw PBM fixture files read into a page, a box's candidates, and a
// rule family run on a box or on a drawn picture.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/box.h"
#include "core/job.h"
#include "core/list.h"

namespace engine_test {

constexpr unsigned char INK = 0;
constexpr unsigned char PAPER = 255;
constexpr int CS = 160;

// A drawn shape, one string a row.
using picture = std::vector<std::string>;

// A candidate: (code, weight).
using entry = std::pair<charcode, int>;

// The four line rows of a box: capital top, small-letter top, base line,
// descender line, in page rows.
struct line_rows {
  int m1, m2, m3, m4;
};

// Line rows given relative to a box: m1 and m2 from its top row y0, m3 and
// m4 from its bottom row y1.
struct rows_around {
  int m1, m2, m3, m4;
  line_rows on(int y0, int y1) const { return {y0 + m1, y0 + m2, y1 + m3, y1 + m4}; }
};

// Rows `head`, then `body` until the picture is `height` rows high, then
// `foot`.
inline picture stroke_picture(const picture& head, const std::string& body, int height, const picture& foot = {}) {
  picture rows = head;
  while (static_cast<int>(rows.size() + foot.size()) < height) rows.push_back(body);
  rows.insert(rows.end(), foot.begin(), foot.end());
  return rows;
}

struct page_job {
  job_record job;
  job_record* saved;

  page_job(int width, int height) : saved(JOB) {
    JOB = &job;
    job_init(&job);
    set_page(width, height);
    job.cs = CS;
  }
  ~page_job() {
    job_free(&job);
    JOB = saved;
  }
  page_job(const page_job&) = delete;
  page_job& operator=(const page_job&) = delete;

  void set_page(int width, int height) {
    std::free(job.page.p);
    const std::size_t size = static_cast<std::size_t>(width) * height;
    job.page.p = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    std::memset(job.page.p, PAPER, size);
    job.page.x = width;
    job.page.y = height;
    job.page.bytes_per_pixel = 1;
  }

  unsigned char& at(int x, int y) { return job.page.p[x + static_cast<std::size_t>(y) * job.page.x]; }

  void fill(int x0, int y0, int x1, int y1, unsigned char grey = INK) {
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) at(x, y) = grey;
  }

  // Draws the picture with its top left corner at (x, y).
  void draw(int x, int y, const std::vector<std::string>& rows) {
    for (std::size_t j = 0; j < rows.size(); j++)
      for (std::size_t i = 0; i < rows[j].size(); i++) {
        const char c = rows[j][i];
        if (c == '#') at(x + static_cast<int>(i), y + static_cast<int>(j)) = INK;
        if (c == '+') at(x + static_cast<int>(i), y + static_cast<int>(j)) = 96;
        if (c == ':') at(x + static_cast<int>(i), y + static_cast<int>(j)) = 200;
      }
  }

  // A page box (not in the box list) with these bounds and line rows.
  box make_box(int x0, int y0, int x1, int y1, int m1 = 0, int m2 = 0, int m3 = 0, int m4 = 0) {
    box b{};
    b.x0 = x0;
    b.x1 = x1;
    b.y0 = y0;
    b.y1 = y1;
    b.start_x = x0;
    b.start_y = y0;
    b.c = NOT_RECOGNIZED;
    b.ac = NOT_RECOGNIZED;
    b.num = 1;
    b.m1 = m1;
    b.m2 = m2;
    b.m3 = m3;
    b.m4 = m4;
    b.image = &job.page;
    return b;
  }

  // The same, made on the C allocator and appended to the job's box list
  // (released with the job).
  box* add_box(int x0, int y0, int x1, int y1, int m1 = 0, int m2 = 0, int m3 = 0, int m4 = 0) {
    box* b = malloc_box(nullptr);
    *b = make_box(x0, y0, x1, y1, m1, m2, m3, m4);
    list_app(&job.boxes, b);
    return b;
  }

  // A box around the picture drawn at (x, y).
  box box_around(int x, int y, const picture& rows, int m1 = 0, int m2 = 0, int m3 = 0, int m4 = 0) {
    const int w = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    return make_box(x, y, x + w - 1, y + static_cast<int>(rows.size()) - 1, m1, m2, m3, m4);
  }
  box box_around(int x, int y, const picture& rows, const line_rows& r) {
    return box_around(x, y, rows, r.m1, r.m2, r.m3, r.m4);
  }
  box box_around(int x, int y, const picture& rows, const rows_around& r) {
    return box_around(x, y, rows, r.on(y, y + static_cast<int>(rows.size()) - 1));
  }

  // Reads a raw PBM (P4) file of the fixtures into the page: 0 ink, 255
  // paper. False when the file is missing or not a raw PBM.
  bool load_pbm(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    int width = 0, height = 0;
    char magic[3] = {};
    bool ok = std::fscanf(f, "%2s", magic) == 1 && std::strcmp(magic, "P4") == 0;
    ok = ok && skip_comments(f) && std::fscanf(f, "%d", &width) == 1 && skip_comments(f) &&
         std::fscanf(f, "%d", &height) == 1 && width > 0 && height > 0;
    if (ok) std::fgetc(f);  // the one white space after the header
    if (ok) {
      set_page(width, height);
      const int row_bytes = (width + 7) / 8;
      std::vector<unsigned char> row(row_bytes);
      for (int y = 0; ok && y < height; y++) {
        ok = std::fread(row.data(), 1, row_bytes, f) == static_cast<std::size_t>(row_bytes);
        for (int x = 0; ok && x < width; x++)
          at(x, y) = (row[x / 8] >> (7 - x % 8)) & 1 ? INK : PAPER;
      }
    }
    std::fclose(f);
    return ok;
  }

 private:
  static bool skip_comments(std::FILE* f) {
    int c = std::fgetc(f);
    while (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '#') {
      if (c == '#')
        while (c != '\n' && c != EOF) c = std::fgetc(f);
      c = std::fgetc(f);
    }
    if (c == EOF) return false;
    std::ungetc(c, f);
    return true;
  }
};

// The box's rectangle of its page as a shape image (box-local, as the rule
// families get it for a box of one piece).
struct shape_copy {
  std::vector<unsigned char> bytes;
  pixmap p;
  explicit shape_copy(const box& b) : bytes(static_cast<std::size_t>(b.x1 - b.x0 + 1) * (b.y1 - b.y0 + 1) + 1) {
    p.p = bytes.data();
    copybox(b.image, b.x0, b.y0, b.x1 - b.x0 + 1, b.y1 - b.y0 + 1, &p, bytes.size());
  }
  shape_copy(const shape_copy&) = delete;
  shape_copy& operator=(const shape_copy&) = delete;
};

// The box's candidate list, in list order.
inline std::vector<entry> list_of(const box& b) {
  std::vector<entry> v;
  for (int i = 0; i < b.cand_count; i++) v.emplace_back(b.cand_code[i], b.cand_weight[i]);
  return v;
}

// What a rule family returned for a box and the candidates it recorded.
struct family_result {
  charcode returned;
  std::vector<entry> candidates;
};

using family_fn = charcode (*)(box*, pixmap*, int);

// Runs the family on box b with the shape cut from its page, at CS; the
// candidates stay in b.
inline charcode run_on(family_fn family, box& b) {
  shape_copy shape(b);
  return family(&b, &shape.p, CS);
}

// Runs the family on a copy of box b.
inline family_result run_family(family_fn family, box b) {
  const charcode r = run_on(family, b);
  return {r, list_of(b)};
}

// The weight recorded for code, or -1 when none is (a weight of 0 is a
// recorded candidate).
inline int weight_of(const std::vector<entry>& candidates, charcode code) {
  for (const auto& [c, w] : candidates)
    if (c == code) return w;
  return -1;
}
inline int weight_of(const family_result& r, charcode code) { return weight_of(r.candidates, code); }
inline int weight_of(const box& b, charcode code) { return weight_of(list_of(b), code); }

// Where a drawn picture stands: its top left corner (x, y) on a white page
// of page_width x page_height.
struct placement {
  int x, y, page_width, page_height;
};

// A page with the picture drawn at its place and the box around it.
struct drawn_box {
  page_job page;
  box b;
  template <class Rows>
  drawn_box(const picture& pic, const Rows& rows, const placement& at)
      : page(at.page_width, at.page_height), b{} {
    page.draw(at.x, at.y, pic);
    b = page.box_around(at.x, at.y, pic, rows);
  }
};

// Runs the family on the box around the picture drawn at its place, with
// these line rows (line_rows or rows_around) and marks found above it.
template <class Rows>
family_result run_drawn(family_fn family, const picture& pic, const Rows& rows, const placement& at,
                        int dots = 0) {
  drawn_box d(pic, rows, at);
  d.b.dots = dots;
  return run_family(family, d.b);
}

inline std::string fixture(const std::string& name) { return std::string(TARVIK_TEST_DATA) + "/fixtures/" + name; }

}  // namespace engine_test
