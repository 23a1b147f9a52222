// Region tracing and marking: frame_nn walks the outline of a connected
// region of one colour and marks the horizontal runs that touch it in the
// marker bits; mark_nn is its plain entry point; num_hole and num_obj count
// enclosed paper regions and separate ink regions on a private copy, so the
// caller's pixmap keeps its marker bits.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/ahead.h"
#include "core/box.h"
#include "core/job.h"
#include "engine/measures.h"

namespace {

// frame_nn's name for the eight neighbour steps (measures.h).
constexpr const neighbour_step* d0 = neighbour_steps;

bool usable(const pixmap* p) { return p && p->p; }

using pixmap_bounds::inside;

// Pixmaps that the copies of the counters own, released with free.
using scratch_bytes = std::unique_ptr<unsigned char, decltype(&std::free)>;

// What a trace has marked in one row: the maximal run of the region's colour
// it marked in last, and the part of that run marked so far (lo > hi: none).
struct row_fill {
  unsigned stamp;  // the trace the record belongs to
  int run_lo, run_hi;
  int lo, hi;
};

// One record per row, shared by all traces of a thread: a record counts only
// for the trace whose stamp it holds, so no trace has to clear the table.
thread_local std::vector<row_fill> row_fills;
thread_local unsigned trace_stamp = 0;

// The region being traced: its pixmap, colour and mark, and the count of
// pixels newly marked. With remembered rows the marking skips what this
// trace marked before.
struct region_trace {
  pixmap* p;
  pixel_reader read;
  int cs;
  bool colour;
  int mark;
  long long count;
  row_fill* rows = nullptr;
  unsigned stamp = 0;
  bool direct = false;  // no filter: an inside pixel is its byte
};

// Read at every step of a trace: kept inline in the walk and the fills.
[[gnu::always_inline]] inline bool in_region(const region_trace& r, int x, int y) {
  if (!inside(r.p, x, y)) return false;
  const bool ink = r.direct ? r.read.ink_inside(x, y, r.cs) : pixel_with(r.p, x, y, r.read.filter) < r.cs;
  return ink == r.colour;
}

int run_end(const region_trace& r, int x, int y, int dx);

// Marks the pixels from x0 to x1 of row y, counting those not marked before.
void mark_span(region_trace& r, int x0, int x1, int y) {
  unsigned char* row = r.p->p + static_cast<std::size_t>(y) * r.p->x;
  const unsigned char bits = static_cast<unsigned char>(r.mark & 7);  // kept out of reach of the byte stores
  long long count = r.count;
  for (int x = x0; x <= x1; ++x) {
    if ((row[x] & 7) == 0) ++count;
    row[x] |= bits;
  }
  r.count = count;
}

// Marks the run of the region's colour from (x, y) in the direction dx.
void fill_run(region_trace& r, int x, int y, int dx) {
  if (!r.rows) {
    for (; in_region(r, x, y); x += dx) {
      unsigned char& byte = r.p->p[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * r.p->x];
      if ((byte & 7) == 0) ++r.count;
      byte |= r.mark & 7;
    }
    return;
  }
  // The trace walks the outline and fills a run at nearly every step, mostly
  // runs it filled a step ago. The region's colour does not change while it
  // traces and a marked pixel stays marked and uncounted, so a fill only has
  // to mark what this trace has not marked in that run yet: the same marks
  // and count as filling the whole run again.
  if (!in_region(r, x, y)) return;
  row_fill& f = r.rows[y];
  if (f.stamp != r.stamp || x < f.run_lo || x > f.run_hi)
    f = row_fill{r.stamp, run_end(r, x, y, -1), run_end(r, x, y, 1), x, x - 1};
  const int from = dx > 0 ? x : f.run_lo, to = dx > 0 ? f.run_hi : x;
  const bool joins = f.lo <= f.hi && from <= f.hi + 1 && to >= f.lo - 1;
  if (!joins) {
    mark_span(r, from, to, y);
    f.lo = from;
    f.hi = to;
    return;
  }
  if (from < f.lo) mark_span(r, from, f.lo - 1, y);
  if (to > f.hi) mark_span(r, f.hi + 1, to, y);
  f.lo = from < f.lo ? from : f.lo;
  f.hi = to > f.hi ? to : f.hi;
}

// The end of the run of the region's colour from (x, y) in the direction dx.
int run_end(const region_trace& r, int x, int y, int dx) {
  if (r.direct) {
    // Unfiltered, the run is read along its row (y is inside) through a byte
    // pointer, kept to the row's ends instead of testing all four bounds.
    const unsigned char* row = r.p->p + static_cast<std::size_t>(y) * static_cast<std::size_t>(r.p->x);
    const int cs = r.cs;
    const bool colour = r.colour;
    if (dx > 0) {
      const int last = r.p->x - 1;
      while (x < last && ((row[x + 1] & 0xF8) < cs) == colour) ++x;
    } else {
      while (x > 0 && ((row[x - 1] & 0xF8) < cs) == colour) --x;
    }
    return x;
  }
  while (in_region(r, x + dx, y)) x += dx;
  return x;
}

constexpr int turn_limit = 64;

// Eight headings per pixel of the pixmap, saturated instead of overflowing.
std::uint64_t walk_cap(const pixmap* p) {
  const std::uint64_t area = static_cast<std::uint64_t>(p->x) * static_cast<std::uint64_t>(p->y);
  std::uint64_t cap = 0;
  if (__builtin_mul_overflow(area, std::uint64_t{8}, &cap) || cap > UINT64_MAX - 8) return UINT64_MAX;
  return cap + 8;
}

}  // namespace

namespace {

// frame_nn reading the pixels through the given reader.
int trace_region(pixmap* p, const pixel_reader& read, int x, int y, int* x0, int* x1, int* y0, int* y1, int cs,
                 int mark, int turn) {
  if (!usable(p) || !inside(p, x, y) || marked(p, x, y)) return 0;
  region_trace r{p, read, cs, read.ink(x, y, cs), mark, 0};
  r.direct = read.unfiltered();
  // Rows are remembered only when marking makes a pixel marked: with no mark
  // bits a run filled again counts again.
  if ((mark & 7) != 0) {
    if (row_fills.size() < static_cast<std::size_t>(p->y)) row_fills.resize(static_cast<std::size_t>(p->y));
    if (++trace_stamp == 0) {
      for (row_fill& f : row_fills) f.stamp = 0;
      trace_stamp = 1;
    }
    r.rows = row_fills.data();
    r.stamp = trace_stamp;
  }
  int lx = x, ly = y;  // leftmost point met by pass 0
  // A pass that returns to its start visits each (position, heading) state at
  // most once; the cap only ends a walk caught in a cycle.
  const std::uint64_t cap = walk_cap(p);
  for (int pass = 0; pass < 2; ++pass) {
    const int first_heading = mod8(4 * pass - turn);
    const int sx = pass == 0 ? run_end(r, x, y, 1) : run_end(r, lx, ly, -1);
    const int sy = pass == 0 ? y : ly;
    int cx = sx, cy = sy, heading = first_heading, s = 0;
    for (std::uint64_t steps = 0; steps < cap; ++steps) {
      if (pass == 0 && cx < lx) {
        lx = cx;
        ly = cy;
      }
      if (d0[heading].dy < 0) fill_run(r, cx, cy, -1);
      if (d0[heading].dy > 0) fill_run(r, cx, cy, 1);
      const int nx = cx + d0[heading].dx, ny = cy + d0[heading].dy;
      if (in_region(r, nx, ny)) {
        cx = nx;
        cy = ny;
        heading = mod8(heading - 2);
        s += 2;
        if (cx < *x0) *x0 = cx;
        if (cx > *x1) *x1 = cx;
        if (cy < *y0) *y0 = cy;
        if (cy > *y1) *y1 = cy;
      } else {
        heading = mod8(heading + 2 - turn);
        s += turn - 2;
      }
      if (cx == sx && cy == sy && heading == first_heading) break;
      if (s < -turn_limit || s > turn_limit) break;
    }
    // Pass 0 went round the outer outline when it turned counter-clockwise;
    // otherwise it went round a hole's rim and pass 1 traces the outline.
    if (pass == 0 && s < 0) break;
  }
  return r.count > INT_MAX ? INT_MAX : static_cast<int>(r.count);
}

}  // namespace

int frame_nn(pixmap* p, int x, int y, int* x0, int* x1, int* y0, int* y1, int cs, int mark, int turn) {
  return trace_region(p, pixel_reader(p), x, y, x0, x1, y0, y1, cs, mark, turn);
}

int mark_nn(pixmap* p, int x, int y, int cs, int mark) {
  if (!usable(p) || !inside(p, x, y) || marked(p, x, y)) return 0;
  const int connectivity = (JOB ? pixel_filter_state() : 0) & 1;
  int x0 = x, x1 = x, y0 = y, y1 = y;
  return frame_nn(p, x, y, &x0, &x1, &y0, &y1, cs, mark, connectivity);
}

namespace {
constexpr long long CLEARED_BAND_ROWS = 256;
}  // namespace

void clr_bits(pixmap* p, int x0, int x1, int y0, int y1) {
  if (!usable(p)) return;
  if (x0 < 0) x0 = 0;
  if (x1 >= p->x) x1 = p->x - 1;
  if (y0 < 0) y0 = 0;
  if (y1 >= p->y) y1 = p->y - 1;
  if (x1 < x0 || y1 < y0) return;
  // Through a row pointer: a byte store could change p->p or p->x as far as
  // the compiler knows, so indexing through p reloads them at every pixel.
  // A whole page is cleared in bands of rows on helper threads.
  unsigned char* const base = p->p;
  const std::size_t stride = static_cast<std::size_t>(p->x);
  ahead::in_bands(y1 - y0 + 1, CLEARED_BAND_ROWS, [=](long long from, long long to) {
    for (long long y = y0 + from; y < y0 + to; ++y) {
      unsigned char* row = base + static_cast<std::size_t>(y) * stride;
      for (int x = x0; x <= x1; ++x) row[x] &= 0xF8;
    }
  });
}

namespace {

// A private copy of a rectangle, seen through pixel(), on memory it owns.
struct rectangle_copy {
  scratch_bytes bytes{nullptr, &std::free};
  pixmap image{};
};

enum class copy_result { done, no_memory, refused };

// Copies the rectangle at (x0, y0), w by h pixels (w and h at least 1), into
// `copy`. A rectangle too large for `capacity` (or for the copy's int sizes)
// is refused with the copier's report; a failed allocation reports the skipped
// measure.
copy_result copy_rectangle(const pixmap* p, int x0, int y0, long long w, long long h, long long capacity,
                           const char* measure, rectangle_copy& copy) {
  const long long area = w > 0 && h > 0 && w <= INT_MAX && h <= INT_MAX && w <= LLONG_MAX / h ? w * h : -1;
  if (area < 0 || area > capacity) {
    ahead::report(" error-copybox x=%5d %5d  d=%5lld %5lld\n", x0, y0, w, h);
    return copy_result::refused;
  }
  copy.bytes.reset(static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(area))));
  if (!copy.bytes) {
    ahead::report("\nFATAL: malloc(%lld) failed, skip %s", area, measure);
    return copy_result::no_memory;
  }
  copy.image.p = copy.bytes.get();
  if (copybox(p, x0, y0, static_cast<int>(w), static_cast<int>(h), &copy.image, static_cast<std::size_t>(area)) != 0)
    return copy_result::refused;
  return copy_result::done;
}

// The copy as the counters' traces see it: each pixel's ink, judged once
// through the job's filter at the caller's threshold, as 0 (ink) or 248
// (paper), its marker bits kept. A trace of it with no filter at the binary
// threshold marks and counts what a trace of the copy through the filter does
// (the filters read the grey bits only, which a trace leaves alone), but reads
// one byte per pixel instead of a filtered neighbourhood.
constexpr int binary_ink = 0;
constexpr int binary_paper = 248;
constexpr int binary_threshold = 128;

struct binary_copy {
  scratch_bytes bytes{nullptr, &std::free};
  pixmap image{};
  int connectivity = 0;  // what mark_nn would take from the job's filter
  pixel_reader read{nullptr, 0};

  bool ink(int x, int y) const { return read.ink(x, y, binary_threshold); }
  bool is_marked(int x, int y) const { return marked(&image, x, y); }
  // mark_nn on the binary copy.
  int mark(int x, int y, int mark_bits) {
    if (is_marked(x, y)) return 0;
    int x0 = x, x1 = x, y0 = y, y1 = y;
    return trace_region(&image, read, x, y, &x0, &x1, &y0, &y1, binary_threshold, mark_bits, connectivity);
  }
};

// Makes the binary copy of a rectangle copy; false (with the skipped measure
// reported) when memory is short.
bool binarize(const pixmap* c, int cs, const char* measure, binary_copy& out) {
  const long long area = static_cast<long long>(c->x) * c->y;
  out.bytes.reset(static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(area))));
  if (!out.bytes) {
    ahead::report("\nFATAL: malloc(%lld) failed, skip %s", area, measure);
    return false;
  }
  const pixel_reader filtered(c);
  out.image = pixmap{out.bytes.get(), c->x, c->y, 1};
  out.read = pixel_reader(&out.image, 0);
  out.connectivity = filtered.filter & 1;
  // Under a filter the copy's rows are filtered a row at a time (filter_row).
  std::vector<int> row(filtered.filter != 0 ? static_cast<std::size_t>(c->x) : 0);
  const int w = c->x;
  const unsigned char* in = c->p;
  unsigned char* to = out.bytes.get();
  for (int y = 0; y < c->y; ++y) {
    if (filtered.filter != 0) filter_row(c, y, filtered.filter, row.data());
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
      const bool ink_here = filtered.filter != 0 ? row[static_cast<std::size_t>(x)] < cs : filtered.ink(x, y, cs);
      const int colour = ink_here ? binary_ink : binary_paper;
      to[i] = static_cast<unsigned char>(colour | (in[i] & 7));
    }
  }
  return true;
}

constexpr int region_mark = 7;
constexpr long long small_rectangle = 40;  // here a one-pixel hole counts
constexpr long long object_capacity = 20000;

}  // namespace

namespace {

// Recent hole counts by the binary copy they were counted on. The count is a
// function of that copy's bytes, its size and the connectivity alone, and the
// families and the retries of single-box recognition ask for the same
// rectangle again and again; a copy that matches byte for byte takes the count
// kept for it instead of being traced again. Copies above the size limit are
// not kept.
struct counted_holes {
  std::uint64_t hash = 0;
  int w = 0, h = 0, connectivity = 0;
  std::vector<unsigned char> bytes;
  int holes = 0;
};

constexpr int kept_counts = 16;
constexpr std::size_t kept_count_limit = 1 << 16;  // pixels of a copy kept
thread_local counted_holes hole_counts[kept_counts];  // per thread
thread_local int next_kept = 0;

std::uint64_t bytes_hash(const unsigned char* b, std::size_t n) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (std::size_t i = 0; i < n; ++i) hash = (hash ^ b[i]) * 1099511628211ull;
  return hash;
}

const counted_holes* kept_count(const binary_copy& c, std::uint64_t hash) {
  const std::size_t n = static_cast<std::size_t>(c.image.x) * c.image.y;
  for (const counted_holes& k : hole_counts) {
    if (k.holes < 0 || k.hash != hash || k.w != c.image.x || k.h != c.image.y) continue;
    if (k.connectivity != c.connectivity) continue;
    if (k.bytes.size() == n && std::equal(k.bytes.begin(), k.bytes.end(), c.image.p)) return &k;
  }
  return nullptr;
}

// The slot for the count of a binary copy about to be traced, holding the
// copy as it is before the trace marks it; null for a copy too large to keep.
counted_holes* slot_for(const binary_copy& c, std::uint64_t hash) {
  const std::size_t n = static_cast<std::size_t>(c.image.x) * c.image.y;
  if (n > kept_count_limit) return nullptr;
  counted_holes& k = hole_counts[next_kept];
  next_kept = (next_kept + 1) % kept_counts;
  k.hash = hash;
  k.w = c.image.x;
  k.h = c.image.y;
  k.connectivity = c.connectivity;
  k.bytes.assign(c.image.p, c.image.p + n);
  k.holes = -1;  // set once counted
  return &k;
}

}  // namespace

int num_hole(int x0, int x1, int y0, int y1, const pixmap* p, int cs) {
  const long long w = static_cast<long long>(x1) - x0 + 1;
  const long long h = static_cast<long long>(y1) - y0 + 1;
  if (w <= 2 || h <= 2) return 0;
  rectangle_copy copy;
  switch (copy_rectangle(p, x0, y0, w, h, LLONG_MAX, "num_hole", copy)) {
    case copy_result::no_memory: return 0;
    case copy_result::refused: return -1;
    case copy_result::done: break;
  }
  binary_copy c;
  if (!binarize(&copy.image, cs, "num_hole", c)) return 0;
  const std::uint64_t hash = bytes_hash(c.image.p, static_cast<std::size_t>(w * h));
  if (const counted_holes* kept = kept_count(c, hash)) return kept->holes;
  counted_holes* slot = slot_for(c, hash);
  auto mark_if_paper = [&](int x, int y) {
    if (!c.ink(x, y)) c.mark(x, y, region_mark);
  };
  // Paper that reaches the border is not enclosed.
  for (int x = 0; x < c.image.x; ++x) {
    mark_if_paper(x, 0);
    mark_if_paper(x, c.image.y - 1);
  }
  for (int y = 0; y < c.image.y; ++y) {
    mark_if_paper(0, y);
    mark_if_paper(c.image.x - 1, y);
  }
  const bool small = w * h <= small_rectangle;
  int holes = 0;
  for (int x = 0; x < c.image.x; ++x) {
    for (int y = 0; y < c.image.y; ++y) {
      if (c.ink(x, y) || c.is_marked(x, y)) continue;
      if (c.mark(x, y, region_mark) > 1 || small) ++holes;
    }
  }
  if (slot) slot->holes = holes;
  return holes;
}

int num_obj(int x0, int x1, int y0, int y1, const pixmap* p, int cs) {
  if (x1 < x0 || y1 < y0) return 0;
  const long long w = static_cast<long long>(x1) - x0 + 1;
  const long long h = static_cast<long long>(y1) - y0 + 1;
  rectangle_copy copy;
  switch (copy_rectangle(p, x0, y0, w, h, object_capacity, "num_obj", copy)) {
    case copy_result::no_memory: return 0;
    case copy_result::refused: return -1;
    case copy_result::done: break;
  }
  binary_copy c;
  if (!binarize(&copy.image, cs, "num_obj", c)) return 0;
  int objects = 0;
  for (int x = 0; x < c.image.x; ++x) {
    for (int y = 0; y < c.image.y; ++y) {
      if (!c.ink(x, y) || c.is_marked(x, y)) continue;
      ++objects;
      c.mark(x, y, region_mark);
    }
  }
  return objects;
}
