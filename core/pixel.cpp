#include "core/pixel.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/fatal.h"
#include "core/job.h"

namespace {

constexpr int OUTSIDE = 248;     // what every position outside an image reads as
constexpr int GREY_MASK = 0xF8;  // bits 7..3: the grey; bits 2..0: markers
constexpr int MARK_MASK = 7;
constexpr int FILTER_FAX = 1;
constexpr int FILTER_TREE = 2;
constexpr int FAX_INK = 64;      // what a gap pixel closed by the fax filter reads as

// The tree filter's patterns: 0 paper, 1 ink, 2 either; rows top to bottom.
constexpr unsigned char filt3[6][9] = {
    {0, 0, 0, 0, 0, 1, 1, 0, 0},
    {0, 0, 0, 1, 0, 1, 0, 0, 0},
    {1, 0, 0, 0, 0, 1, 0, 0, 0},
    {1, 1, 0, 0, 1, 0, 2, 1, 1},
    {0, 0, 1, 0, 0, 0, 2, 1, 0},
    {0, 1, 0, 0, 0, 0, 1, 2, 0},
};

// Tree node values.
constexpr unsigned char NODE_NONE = 0;
constexpr unsigned char NODE_INK_LEAF = 1;  // also every inner node on a path
constexpr unsigned char NODE_PAPER_LEAF = 2;

unsigned char tree[TREE_ARRAY_SIZE];
int tree_generated = 0;

// The tree filter's verdict for each of the 512 ink patterns of a 3x3
// neighbourhood (bit 8 the top left, bit 0 the bottom right, 1 for ink): the
// walk of pixel_filter_by_tree done once per pattern instead of once per pixel.
enum class tree_verdict : unsigned char { keep, ink, paper };
tree_verdict verdicts[512];

// An impossible state of the filter tree: reported with the text of the
// condition it breaks, as every invariant is, and the run stops.
void require_tree_state(bool holds, const char* condition, unsigned line) {
  if (holds) return;
  assertion_failed(condition, __FILE__, line);
}

using pixmap_bounds::inside;

unsigned char& byte_at(const pixmap* p, int x, int y) {
  return p->p[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(p->x)];
}

bool usable(const pixmap* p) { return p && p->p; }

// Both filters judge ink by bit 7 of the byte, not by the job's threshold.
bool ink_byte(unsigned char b) { return b < 128; }

// A neighbour for the fax filter; outside the image counts as paper.
bool fax_ink(const pixmap* p, int x, int y) { return inside(p, x, y) && ink_byte(byte_at(p, x, y)); }

// A neighbour for the tree filter; outside the image counts as ink.
bool tree_ink(const pixmap* p, int x, int y) { return !inside(p, x, y) || ink_byte(byte_at(p, x, y)); }

thread_local int filter_in_force = 0;

int job_filter() { return JOB ? filter_in_force : 0; }
int job_cs() { return JOB ? JOB->cs : 0; }

// The fax filter at an inside position: a paper pixel with ink below and ink
// beside it, but paper diagonally below that side, closes a gap.
int fax_filtered(const pixmap* p, int x, int y) {
  const int g = byte_at(p, x, y) & GREY_MASK;
  if (ink_byte(static_cast<unsigned char>(g))) return g;
  const bool below = fax_ink(p, x, y + 1);
  if (below && fax_ink(p, x + 1, y) && !fax_ink(p, x + 1, y + 1)) return FAX_INK;
  if (below && fax_ink(p, x - 1, y) && !fax_ink(p, x - 1, y + 1)) return FAX_INK;
  return g;
}

// The same off the border, where every neighbour it reads is inside: the
// bytes are read without bounds checks. Inline in pixel_filtered, which every
// filtered read of a measure goes through.
[[gnu::always_inline]] inline int fax_filtered_off_border(const pixmap* p, int x, int y) {
  const unsigned char* at = &byte_at(p, x, y);
  const int g = *at & GREY_MASK;
  if (ink_byte(static_cast<unsigned char>(g))) return g;
  const unsigned char* below = at + p->x;
  if (!ink_byte(below[0])) return g;
  if (ink_byte(at[1]) && !ink_byte(below[1])) return FAX_INK;
  if (ink_byte(at[-1]) && !ink_byte(below[-1])) return FAX_INK;
  return g;
}

// The tree walk over the nine neighbours, top row first, as pixel_filter_by_tree
// takes them: the first node on the path that is not in the tree keeps the grey.
tree_verdict walk_tree(int pattern) {
  int node = -1;
  for (int bit = 8; bit >= 0; bit--) {
    node = 2 * node + ((pattern >> bit) & 1 ? 3 : 2);
    if (tree[node] == NODE_NONE) return tree_verdict::keep;
  }
  require_tree_state(node < TREE_ARRAY_SIZE, "n < TREE_ARRAY_SIZE", __LINE__);
  require_tree_state(tree[node] <= NODE_PAPER_LEAF, "tree[n] == 0 || tree[n] == 1 || tree[n] == 2", __LINE__);
  return tree[node] == NODE_INK_LEAF ? tree_verdict::ink : tree_verdict::paper;
}

void generate_tree() {
  if (tree_generated) return;
  for (unsigned char& node : tree) node = NODE_NONE;
  for (const auto& pattern : filt3) rec_generate_tree(tree, pattern, 0, -1);
  for (int pattern = 0; pattern < 512; pattern++) verdicts[pattern] = walk_tree(pattern);
  tree_generated = 1;
}

// The ink pattern of the 3x3 neighbourhood of an inside position. Off the
// border the nine bytes are read without bounds checks.
[[gnu::always_inline]] inline int tree_pattern(const pixmap* p, int x, int y) {
  int pattern = 0;
  if (x >= 1 && y >= 1 && x <= p->x - 2 && y <= p->y - 2) {
    const unsigned char* row = &byte_at(p, x - 1, y - 1);
    for (int dy = 0; dy < 3; dy++, row += p->x)
      pattern = (pattern << 3) | (ink_byte(row[0]) << 2) | (ink_byte(row[1]) << 1) | ink_byte(row[2]);
    return pattern;
  }
  for (int dy = -1; dy <= 1; dy++)
    for (int dx = -1; dx <= 1; dx++) pattern = (pattern << 1) | tree_ink(p, x + dx, y + dy);
  return pattern;
}

// The tree filter at an inside position (inline in pixel_filtered too).
[[gnu::always_inline]] inline int tree_filtered(const pixmap* p, int x, int y) {
  if (!tree_generated) generate_tree();
  switch (verdicts[tree_pattern(p, x, y)]) {
    case tree_verdict::keep: return byte_at(p, x, y) & GREY_MASK;
    case tree_verdict::ink: return job_cs();
    default: return 0;
  }
}

}  // namespace

int pixel(const pixmap* p, int x, int y) { return pixel_with(p, x, y, job_filter()); }

void put(pixmap* p, int x, int y, int and_mask, int or_bits) {
  if (!usable(p) || !inside(p, x, y)) return;
  unsigned char& b = byte_at(p, x, y);
  b = static_cast<unsigned char>((b & and_mask) | or_bits);
}

int marked(const pixmap* p, int x, int y) {
  if (!usable(p) || !inside(p, x, y)) return 0;
  return byte_at(p, x, y) & MARK_MASK;
}

int pixel_faxfilter(const pixmap* p, int x, int y) {
  if (!usable(p) || !inside(p, x, y)) return OUTSIDE;
  return fax_filtered(p, x, y);
}

void rec_generate_tree(unsigned char* tree_nodes, const unsigned char* pattern, int depth, int node) {
  require_tree_state(depth >= 0 && depth <= 9, "i >= 0 && i <= 9", __LINE__);
  require_tree_state(node < TREE_ARRAY_SIZE, "n < TREE_ARRAY_SIZE", __LINE__);
  require_tree_state(node >= (depth == 9 ? 0 : -1), "n >= 0", __LINE__);
  if (depth == 9) {
    tree_nodes[node] = pattern[4] != 0 ? NODE_INK_LEAF : NODE_PAPER_LEAF;
    return;
  }
  if (node != -1) tree_nodes[node] = NODE_INK_LEAF;
  const int paper_child = 2 * node + 2;
  const int ink_child = 2 * node + 3;
  switch (pattern[depth]) {
    case 0:
      rec_generate_tree(tree_nodes, pattern, depth + 1, paper_child);
      break;
    case 1:
      rec_generate_tree(tree_nodes, pattern, depth + 1, ink_child);
      break;
    default:
      rec_generate_tree(tree_nodes, pattern, depth + 1, paper_child);
      rec_generate_tree(tree_nodes, pattern, depth + 1, ink_child);
      break;
  }
}

int pixel_filter_by_tree(const pixmap* p, int x, int y) {
  if (!usable(p) || !inside(p, x, y)) return OUTSIDE;
  return tree_filtered(p, x, y);
}

int job_pixel_filter() { return job_filter(); }

int& pixel_filter_state() { return filter_in_force; }

void prepare_pixel_filters() { generate_tree(); }

namespace {

// The one kept table of filtered values and the bytes it belongs to.
struct kept_filtering {
  const unsigned char* data = nullptr;
  int w = 0, h = 0, filter = 0, cs = 0;
  std::vector<unsigned char> bytes;
  std::vector<std::uint16_t> values;
};
constexpr std::size_t kept_filtering_limit = 1 << 16;  // pixels of an image kept
thread_local kept_filtering kept;  // per thread, as every cache of the measures

// An open filtered_window: the image's bytes, the filter and threshold it was
// opened under, and the values of its rectangle.
struct window_slot {
  bool open = false;
  const unsigned char* data = nullptr;
  int w = 0, h = 0, filter = 0, cs = 0;
  int x0 = 0, y0 = 0, rw = 0, rh = 0;  // the rectangle, clipped to the image
  std::vector<std::uint16_t> values;
#ifndef NDEBUG
  std::vector<unsigned char> greys;  // the rectangle's grey bits when opened
#endif
  bool holds(const pixmap* p, int f) const { return open && data == p->p && w == p->x && h == p->y && filter == f; }
  std::uint16_t* at(int x, int y) {
    return &values[static_cast<std::size_t>(x - x0) + static_cast<std::size_t>(y - y0) * static_cast<std::size_t>(rw)];
  }
  bool covers(int x, int y) const {
    return static_cast<unsigned>(x - x0) < static_cast<unsigned>(rw) && static_cast<unsigned>(y - y0) < static_cast<unsigned>(rh);
  }
#ifndef NDEBUG
  std::vector<unsigned char> read_greys() const {
    std::vector<unsigned char> g;
    for (int y = y0; y < y0 + rh; y++)
      for (int x = x0; x < x0 + rw; x++) g.push_back(data[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * w] & GREY_MASK);
    return g;
  }
#endif
};

constexpr int window_slots = 2;
thread_local window_slot windows[window_slots];
thread_local int open_windows = 0;  // pixel_filtered looks at the slots only while one is open

}  // namespace

filtered_window::filtered_window(const pixmap* image, int x0, int x1, int y0, int y1) {
  const int filter = job_filter();
  if (filter == 0 || !usable(image) || image->x <= 0 || image->y <= 0) return;
  if (job_cs() < 0 || job_cs() >= NOT_FILTERED_YET) return;  // the tree filter's ink must fit a value
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, image->x - 1);
  y1 = std::min(y1, image->y - 1);
  if (x1 < x0 || y1 < y0) return;
  for (int i = 0; i < window_slots; i++) {
    if (windows[i].open) continue;
    window_slot& s = windows[i];
    s.open = true;
    s.data = image->p;
    s.w = image->x;
    s.h = image->y;
    s.filter = filter;
    s.cs = job_cs();
    s.x0 = x0;
    s.y0 = y0;
    s.rw = x1 - x0 + 1;
    s.rh = y1 - y0 + 1;
    // A whole image (the shape, which the families read nearly all of) is
    // filled at once a row at a time (filter_span), cheaper than filling it
    // when read; a part of one (the page around a box) when read.
    const bool whole = x0 == 0 && y0 == 0 && x1 == image->x - 1 && y1 == image->y - 1;
    s.values.assign(static_cast<std::size_t>(s.rw) * static_cast<std::size_t>(s.rh), NOT_FILTERED_YET);
    std::vector<int> row(whole ? static_cast<std::size_t>(s.rw) : 0);
    for (int y = y0; whole && y <= y1; y++) {
      filter_span(image, y, x0, x1, filter, row.data());
      std::copy(row.begin(), row.end(), s.at(x0, y));
    }
#ifndef NDEBUG
    s.greys = s.read_greys();
#endif
    slot = i;
    open_windows++;
    return;
  }
}

filtered_window::~filtered_window() {
  if (slot < 0) return;
#ifndef NDEBUG
  if (windows[slot].cs != job_cs()) assertion_failed("threshold unchanged under a filtered window", __FILE__, __LINE__);
  if (windows[slot].read_greys() != windows[slot].greys)
    assertion_failed("grey bits unchanged under a filtered window", __FILE__, __LINE__);
#endif
  windows[slot].open = false;
  open_windows--;
}

kept_values filtered_values(const pixmap* p, int filter) {
  if (filter == 0 || !usable(p) || p->x <= 0 || p->y <= 0) return {};
  // An open window is the table, with nothing to compare.
  for (window_slot& s : windows)
    if (s.holds(p, filter)) return {s.values.data(), s.x0, s.y0, s.rw, s.rh};
  const std::size_t area = static_cast<std::size_t>(p->x) * static_cast<std::size_t>(p->y);
  if (area > kept_filtering_limit) return {};
  const int cs = job_cs();  // what the tree filter gives ink
  if (cs < 0 || cs >= NOT_FILTERED_YET) return {};
  const bool same = kept.data == p->p && kept.w == p->x && kept.h == p->y && kept.filter == filter && kept.cs == cs &&
                    std::equal(kept.bytes.begin(), kept.bytes.end(), p->p);
  if (!same) {
    kept.data = p->p;
    kept.w = p->x;
    kept.h = p->y;
    kept.filter = filter;
    kept.cs = cs;
    kept.bytes.assign(p->p, p->p + area);
    kept.values.assign(area, NOT_FILTERED_YET);
  }
  return {kept.values.data(), 0, 0, p->x, p->y};
}

int pixel_filtered(const pixmap* p, int x, int y, int filter) {
  if (open_windows > 0) {
    for (window_slot& s : windows) {
      if (!s.holds(p, filter) || !s.covers(x, y)) continue;
      return kept_or_filtered(*s.at(x, y), p, x, y, filter);
    }
  }
  return filter_at(p, x, y, filter);
}

int filter_at(const pixmap* p, int x, int y, int filter) {
  if (filter & FILTER_TREE) return tree_filtered(p, x, y);
  const bool off_border = x >= 1 && x <= p->x - 2 && y >= 1 && y <= p->y - 2;
  if ((filter & FILTER_FAX) && off_border) return fax_filtered_off_border(p, x, y);
  return byte_at(p, x, y) & GREY_MASK;
}

void filter_row(const pixmap* p, int y, int filter, int* out) { filter_span(p, y, 0, p->x - 1, filter, out); }

void filter_span(const pixmap* p, int y, int x0, int x1, int filter, int* out) {
  const int w = p->x;
  const bool rows_around = y >= 1 && y <= p->y - 2;
  // The columns off the border, where every neighbour is inside.
  const int from = std::max(x0, 1), to = std::min(x1, w - 2);
  if (!rows_around || from > to) {
    for (int x = x0; x <= x1; x++) out[x - x0] = filter_at(p, x, y, filter);
    return;
  }
  for (int x = x0; x < from; x++) out[x - x0] = filter_at(p, x, y, filter);
  for (int x = to + 1; x <= x1; x++) out[x - x0] = filter_at(p, x, y, filter);
  if (!(filter & FILTER_TREE)) {
    // The fax filter off the border, inline (filter_at without the call).
    for (int x = from; x <= to; x++)
      out[x - x0] = (filter & FILTER_FAX) ? fax_filtered_off_border(p, x, y) : byte_at(p, x, y) & GREY_MASK;
    return;
  }
  // The tree filter along a row: the 3x3 pattern of x + 1 is that of x moved
  // one column left with the new right column shifted in, instead of nine
  // reads per pixel.
  if (!tree_generated) generate_tree();
  const int cs = job_cs();
  const unsigned char* up = &byte_at(p, 0, y - 1);
  const unsigned char* mid = up + w;
  const unsigned char* down = mid + w;
  auto column = [&](int x) { return (ink_byte(up[x]) << 6) | (ink_byte(mid[x]) << 3) | ink_byte(down[x]); };
  int pattern = (column(from - 1) << 2) | (column(from) << 1);  // columns x - 1 and x, to be moved on
  for (int x = from; x <= to; x++) {
    pattern = ((pattern << 1) & 0b110110110) | column(x + 1);
    switch (verdicts[pattern]) {
      case tree_verdict::keep: out[x - x0] = mid[x] & GREY_MASK; break;
      case tree_verdict::ink: out[x - x0] = cs; break;
      default: out[x - x0] = 0; break;
    }
  }
}
