// Line, run and crossing measures: straight-line colour shares, colours in a
// rectangle, crossings along a line, run lengths, the colour-steered walk and
// the edge walk between two points. All pixels are read as pixel() reads them,
// through a pixel_reader made on entry; none of these functions writes pixels
// or keeps state.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/fatal.h"
#include "engine/measures.h"

namespace {

// A direction code outside 1..4 and 7 is a programming error: report it as
// every impossible state is reported, and stop.
[[noreturn]] void invalid_direction(unsigned line) {
  assertion_failed("direction is 1, 2, 3, 4 or 7", __FILE__, line);
}

using pixmap_bounds::inside;

long long span(int a, int b) { return std::llabs(static_cast<long long>(b) - a); }

// Width times height of an inclusive rectangle, saturated instead of
// overflowing; 0 when it is empty.
std::uint64_t rectangle_area(int xa, int xb, int ya, int yb) {
  if (xb < xa || yb < ya) return 0;
  const std::uint64_t w = static_cast<std::uint64_t>(static_cast<long long>(xb) - xa + 1);
  const std::uint64_t h = static_cast<std::uint64_t>(static_cast<long long>(yb) - ya + 1);
  std::uint64_t area = 0;
  if (__builtin_mul_overflow(w, h, &area)) return UINT64_MAX;
  return area;
}

// A step cap that no terminating walk over `states` states reaches.
std::uint64_t step_cap(std::uint64_t states, std::uint64_t factor) {
  std::uint64_t cap = 0;
  if (__builtin_mul_overflow(states, factor, &cap) || cap > UINT64_MAX - factor) return UINT64_MAX;
  return cap + factor;
}

// The Bresenham walk shared by get_line and get_line2: calls visit(x, y,
// x_major) for every pixel from the start to the end point, the end points
// exchanged first so that the major coordinate increases.
template <typename Visit>
void walk_line(int xa, int ya, int xb, int yb, Visit visit) {
  const bool x_major = span(xa, xb) > span(ya, yb);
  if (x_major ? xb < xa : yb < ya) {
    swap(&xa, &xb);
    swap(&ya, &yb);
  }
  int major = x_major ? xa : ya;
  const int major_end = x_major ? xb : yb;
  int minor = x_major ? ya : xa;
  const int minor_end = x_major ? yb : xb;
  const int minor_step = minor_end > minor ? 1 : -1;
  const long long dmaj = span(major, major_end);
  const long long dmin = span(minor, minor_end);
  long long d = 2 * dmin - dmaj;
  for (long long i = 0; i <= dmaj; ++i) {
    if (x_major) visit(major, minor, true);
    else visit(minor, major, false);
    if (i == dmaj) break;  // no step beyond the end point
    ++major;
    if (d > 0) {
      minor += minor_step;
      d += 2 * (dmin - dmaj);
    } else {
      d += 2 * dmin;
    }
  }
}

// (x, y) lies in the rectangle of the kept values.
bool within(const kept_values& k, int x, int y) {
  return x >= k.x0 && y >= k.y0 && x - k.x0 < k.w && y - k.y0 < k.h;
}

// Scale with bit 0 cleared, times matching, over all visited pixels.
int share(int scale, long long matching, long long visited) {
  return static_cast<int>(static_cast<long long>(scale & ~1) * matching / visited);
}

}  // namespace

void swap(int* a, int* b) {
  const int t = *a;
  *a = *b;
  *b = t;
}

int get_line(int xa, int ya, int xb, int yb, const pixmap* p, int cs, int scale) {
  const pixel_reader read = pixel_reader::for_reading(p);
  const bool count_ink = (scale & 1) == 0;
  long long matching = 0, visited = 0;
  walk_line(xa, ya, xb, yb, [&](int x, int y, bool) {
    ++visited;
    if (read.ink(x, y, cs) == count_ink) ++matching;
  });
  return share(scale, matching, visited);
}

int get_line2(int xa, int ya, int xb, int yb, const pixmap* p, int cs, int scale) {
  const pixel_reader read = pixel_reader::for_reading(p);
  const bool count_ink = (scale & 1) == 0;
  auto counted = [&](int x, int y) { return read.ink(x, y, cs) == count_ink; };
  long long matching = 0, visited = 0;
  int t = 3;  // bit 1: the near side still holds the colour, bit 2: the far side
  walk_line(xa, ya, xb, yb, [&](int x, int y, bool x_major) {
    ++visited;
    if (counted(x, y)) {
      t = 3;
      ++matching;
      return;
    }
    const int near_x = x_major ? x : x + 1, near_y = x_major ? y + 1 : y;
    const int far_x = x_major ? x : x - 1, far_y = x_major ? y - 1 : y;
    if (!counted(near_x, near_y)) t &= ~1;
    if (!counted(far_x, far_y)) t &= ~2;
    if (t != 0) ++matching;
  });
  return share(scale, matching, visited);
}

int get_bw(int xa, int xb, int ya, int yb, const pixmap* p, int cs, int mask) {
  const pixel_reader read = pixel_reader::for_reading(p);
  if (xa < 0) xa = 0;
  if (xb >= p->x) xb = p->x - 1;
  if (ya < 0) ya = 0;
  if (yb >= p->y) yb = p->y - 1;
  // The rectangle is clipped to the image: with no filter the bytes are read
  // without bounds checks.
  const bool direct = read.unfiltered();
  int found = 0;
  if (direct && (mask == 1 || mask == 2)) {
    // One colour asked for: the first byte of it answers (ink is a byte below
    // cs rounded up to a multiple of 8).
    const int ink_below = (cs + 7) & ~7;
    const bool want_ink = mask == 1;
    for (int y = ya; y <= yb; ++y) {
      const unsigned char* row = p->p + static_cast<std::size_t>(y) * static_cast<std::size_t>(p->x);
      for (int x = xa; x <= xb; ++x)
        if ((row[x] < ink_below) == want_ink) return mask;
    }
    return 0;
  }
  if (direct) {  // row by row through a byte pointer
    for (int y = ya; y <= yb; ++y) {
      const unsigned char* row = p->p + static_cast<std::size_t>(y) * static_cast<std::size_t>(p->x);
      for (int x = xa; x <= xb; ++x) {
        found |= (row[x] & 0xF8) < cs ? 1 : 2;
        if ((found & mask) == mask) return mask;
      }
    }
    return found & mask;
  }
  const kept_values& kept = read.kept;
  if (kept.values && within(kept, xa, ya) && within(kept, xb, yb)) {
    // Under a filter with the rectangle among the kept values, those are read
    // row by row, each worked out when first read as the reader does, instead
    // of the reader's window test per pixel.
    for (int y = ya; y <= yb; ++y) {
      std::uint16_t* row = kept.values + static_cast<std::ptrdiff_t>(y - kept.y0) * kept.w;
      for (int x = xa; x <= xb; ++x) {
        found |= kept_or_filtered(row[x - kept.x0], p, x, y, read.filter) < cs ? 1 : 2;
        if ((found & mask) == mask) return mask;
      }
    }
    return found & mask;
  }
  for (int y = ya; y <= yb; ++y) {
    for (int x = xa; x <= xb; ++x) {
      found |= read.ink(x, y, cs) ? 1 : 2;
      if ((found & mask) == mask) return mask;
    }
  }
  return found & mask;
}

namespace {

// The values a + i*d/n (division truncating toward zero) for i = 0, 1, ...,
// with |d| <= n: kept as quotient and remainder and stepped by one addition,
// instead of a division per point.
struct truncated_steps {
  long long a, d, n;
  long long q = 0, r = 0;  // |i*d| = q*n + r
  int value() const { return static_cast<int>(d < 0 ? a - q : a + q); }
  void next() {
    r += d < 0 ? -d : d;
    if (r >= n) {
      r -= n;
      ++q;
    }
  }
};

// num_cross for every line but an unfiltered row or column inside the image.
[[gnu::noinline]] int num_cross_read(const pixel_reader& read, int xa, int xb, int ya, int yb, const pixmap* p,
                                     int cs) {
  const long long dx = static_cast<long long>(xb) - xa;
  const long long dy = static_cast<long long>(yb) - ya;
  const long long n = span(xa, xb) > span(ya, yb) ? span(xa, xb) : span(ya, yb);
  // The points are (xa + i*dx/n, ya + i*dy/n) for i = 0..n, the divisions
  // truncating; the stepped quotients give the same points.
  truncated_steps sx{xa, dx, n}, sy{ya, dy, n};
  // Every point lies between the end points, so with both inside the image
  // no point needs a bounds check.
  const bool direct = read.unfiltered() && inside(p, xa, ya) && inside(p, xb, yb);
  int count = 0;
  bool before_ink = false;  // the point before the first counts as paper
  const int ux = (dx > 0) - (dx < 0), uy = (dy > 0) - (dy < 0);
  const kept_values& kept = read.kept;
  if ((dx == 0 || dy == 0) && kept.values && within(kept, xa, ya) && within(kept, xb, yb)) {
    // Under a filter with the whole row or column among the kept values, a
    // pointer steps along those values, each worked out when first read as
    // the reader does, instead of the reader's window test per point.
    const std::ptrdiff_t stride = ux + static_cast<std::ptrdiff_t>(uy) * kept.w;
    std::uint16_t* at = kept.values + (xa - kept.x0) + static_cast<std::ptrdiff_t>(ya - kept.y0) * kept.w;
    int x = xa, y = ya;
    for (long long i = 0;; ++i) {
      const bool ink_here = kept_or_filtered(*at, p, x, y, read.filter) < cs;
      count += ink_here && !before_ink;
      before_ink = ink_here;
      if (i == n) return count;
      at += stride;
      x += ux;
      y += uy;
    }
  }
  if (dx == 0 || dy == 0) {  // the same points, stepped by one without the quotients
    int x = xa, y = ya;
    for (long long i = 0;; ++i) {
      const bool ink_here = read.ink(x, y, cs);
      count += ink_here && !before_ink;
      before_ink = ink_here;
      if (i == n) return count;
      x += ux;
      y += uy;
    }
  }
  for (long long i = 0; i <= n; ++i, sx.next(), sy.next()) {
    const bool ink_here = direct ? read.ink_inside(sx.value(), sy.value(), cs) : read.ink(sx.value(), sy.value(), cs);
    if (ink_here && !before_ink) ++count;
    before_ink = ink_here;
  }
  return count;
}

}  // namespace

int num_cross(int xa, int xb, int ya, int yb, const pixmap* p, int cs) {
  const pixel_reader read = pixel_reader::for_reading(p);
  // Along a row or a column inside the image (most crossings, mostly short)
  // the points are the pixels from one end to the other: with no filter a
  // byte pointer steps along them, in a path kept small so that a call costs
  // little; every other line goes through num_cross_read.
  if (!read.unfiltered() || (xa != xb && ya != yb) || !inside(p, xa, ya) || !inside(p, xb, yb))
    return num_cross_read(read, xa, xb, ya, yb, p, cs);
  const std::ptrdiff_t width = p->x;
  const std::ptrdiff_t stride = ya == yb ? (xb > xa ? 1 : -1) : (yb > ya ? width : -width);
  const unsigned char* at = p->p + xa + ya * width;
  const unsigned char* const last = p->p + xb + yb * width;
  int count = 0;
  bool before_ink = false;  // the point before the first counts as paper
  for (;; at += stride) {
    const bool ink_here = (*at & 0xF8) < cs;
    count += ink_here && !before_ink;
    before_ink = ink_here;
    if (at == last) return count;  // no step beyond the end point
  }
}

namespace {

// One scan of the run chain: its step and the bound it keeps to.
struct run_scan {
  int direction;
  int dx, dy;
};

// The scans of loop() in chain order: up, down, left, right.
constexpr run_scan run_chain[] = {{UP, 0, -1}, {DOWN, 0, 1}, {LEFT, -1, 0}, {RIGHT, 1, 0}};
// The index in run_chain of the scan of each direction code 1..4 (UP, DOWN,
// RIGHT, LEFT), instead of a search of the chain per call.
constexpr int chain_start[] = {-1, 0, 1, 3, 2};
static_assert(run_chain[chain_start[UP]].direction == UP && run_chain[chain_start[DOWN]].direction == DOWN &&
              run_chain[chain_start[RIGHT]].direction == RIGHT && run_chain[chain_start[LEFT]].direction == LEFT);

bool within_scan_bound(const pixmap* p, const run_scan& scan, int x, int y) {
  switch (scan.direction) {
    case UP: return y >= 0;
    case DOWN: return y < p->y;
    case LEFT: return x >= 0;
    default: return x < p->x;
  }
}

}  // namespace

int loop(const pixmap* p, int x, int y, int max, int cs, int colour, int direction) {
  const pixel_reader read = pixel_reader::for_reading(p);
  if (!inside(p, x, y) || direction < UP || direction > LEFT || max <= 0) return 0;
  auto matches = [&](int px, int py) {
    const bool ink_here = read.ink(px, py, cs);
    return (colour == ink && ink_here) || (colour == paper && !ink_here);
  };
  const int first = chain_start[direction];
  int count = 0;
  // Without a filter the first scan, while inside the image, reads the bytes
  // straight; the loop below then finds that scan ended and goes on as before.
  if (read.unfiltered() && (colour == ink || colour == paper)) {
    const run_scan& scan = run_chain[first];
    const bool want_ink = colour == ink;
    const std::ptrdiff_t stride = scan.dx + static_cast<std::ptrdiff_t>(scan.dy) * p->x;
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(x) + static_cast<std::ptrdiff_t>(y) * p->x;
    while (count < max && inside(p, x, y) && ((p->p[at] & 0xF8) < cs) == want_ink) {
      ++count;
      x += scan.dx;
      y += scan.dy;
      at += stride;
    }
    // Ended at max or on an inside pixel of the other colour, every later
    // scan would stop at once on the same pixel: only a scan that left the
    // image goes on through the chain.
    if (count == max || inside(p, x, y)) return count;
  }
  for (int k = first; k < 4; ++k) {
    const run_scan& scan = run_chain[k];
    while (count < max && within_scan_bound(p, scan, x, y) && matches(x, y)) {
      ++count;
      x += scan.dx;
      y += scan.dy;
    }
  }
  return count;
}

void turmite(const pixmap* p, int* x, int* y, int xa, int xb, int ya, int yb, int cs, int rw, int rb) {
  const pixel_reader read = pixel_reader::for_reading(p);
  if (!inside(p, xa, ya)) return;
  // Every walk with a valid pair of directions visits a position at most
  // once; the cap only ends walks that would circle for ever.
  const std::uint64_t cap = step_cap(rectangle_area(xa, xb, ya, yb), 2);
  for (std::uint64_t steps = 0; steps < cap; ++steps) {
    if (*x < xa || *x > xb || *y < ya || *y > yb) return;
    switch (read.ink(*x, *y, cs) ? rb : rw) {
      case UP: --*y; break;
      case DOWN: ++*y; break;
      case RIGHT: ++*x; break;
      case LEFT: --*x; break;
      case STOP: return;
      default: invalid_direction(__LINE__);
    }
  }
}

int joined(const pixmap* p, int xa, int ya, int xb, int yb, int cs) {
  const pixel_reader read = pixel_reader::for_reading(p);
  const bool colour = read.ink(xa, ya, cs);
  const int left = xa < xb ? xa : xb, right = xa < xb ? xb : xa;
  const int top = ya < yb ? ya : yb, bottom = ya < yb ? yb : ya;
  auto walkable = [&](int x, int y) {
    return x >= left && x <= right && y >= top && y <= bottom && read.ink(x, y, cs) == colour;
  };
  // The walk turns by two headings of neighbour_steps (measures.h), so it
  // moves only up, left, down and right.
  constexpr int heading_up = 0;
  int x = xa, y = ya, heading = heading_up;
  // The walk is a permutation of (position, heading) states, so it returns
  // to its start within four steps per position; the cap is never reached.
  const std::uint64_t cap = step_cap(rectangle_area(left, right, top, bottom), 8);
  for (std::uint64_t steps = 0; steps < cap; ++steps) {
    const int qx = x + neighbour_steps[heading].dx, qy = y + neighbour_steps[heading].dy;
    if (walkable(qx, qy)) {
      x = qx;
      y = qy;
      heading = mod8(heading + 2);
    } else {
      heading = mod8(heading - 2);
    }
    if (x == xb && y == yb) return 1;
    if (x == xa && y == ya && heading == heading_up) return 0;
  }
  return 0;
}

void* xrealloc(void* block, std::size_t size) {
  void* resized = std::realloc(block, size);
  if (resized == nullptr && size != 0) {
    out_of_memory();
  }
  return resized;
}
