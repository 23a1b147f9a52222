#include "engine/distance.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The rectangle at (x, y), w by h, lies inside the image.
bool covers(const pixmap* p, long long x, long long y, long long w, long long h) {
  return p && p->p && x >= 0 && y >= 0 && x + w <= p->x && y + h <= p->y;
}

const unsigned char* row_at(const pixmap* p, int x, int y) {
  return p->p + static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(p->x);
}

bool reaches_descender_half(const box* b) { return 2 * b->y1 > b->m3 + b->m4; }
bool above_descender_half(const box* b) { return 2 * b->y1 < b->m3 + b->m4; }
bool below_capital_half(const box* b) { return 2 * b->y0 > b->m1 + b->m2; }
bool reaches_capital_half(const box* b) { return 2 * b->y0 < b->m1 + b->m2; }

// bad > 0 and bad*100/total >= limit (total >= bad), without the division:
// for a total above 0 the floor of the quotient reaches limit exactly when
// bad*100 reaches limit*total, and a quotient of at most 100 never reaches a
// limit above 100 and always reaches one of 0 or below (nor would
// limit*total fit beyond those bounds).
bool reached(std::int64_t bad, std::int64_t total, int limit) {
  if (bad <= 0 || limit > 100) return false;
  if (limit <= 0) return true;
  return bad * 100 >= static_cast<std::int64_t>(limit) * total;
}

}  // namespace

int distance(const pixmap* p1, const box* box1, const pixmap* p2, const box* box2, int cs) {
  return distance_below(p1, box1, p2, box2, cs, 101);
}

// The sums are 64 bits wide: two page-sized images would overflow 32 bits.
// After each row the result cannot fall below bad*100/(good + bad + 16*rest),
// the value it would have if every pixel still to come agreed. That bound
// never falls from one pixel to the next (an agreeing pixel leaves it, any
// other raises it), so it is also tested after each differing pixel: a bound
// reached there is reached at the end of the row too, and the search leaves
// with the same value a row earlier.
int distance_below(const pixmap* p1, const box* box1, const pixmap* p2, const box* box2, int cs, int limit) {
  const int w1 = box_width(box1), h1 = box_height(box1);
  const int w2 = box_width(box2), h2 = box_height(box2);
  const int W = w1 > w2 ? w1 : w2;
  const int H = h1 > h2 ? h1 : h2;
  if (!comparable_sizes(w1, h1, w2, h2)) return SIZES_APART;

  const pixel_reader read1(p1), read2(p2);
  std::int64_t good = 0, bad = 0;
  if (reaches_descender_half(box1) && above_descender_half(box2)) bad += 128;
  if (below_capital_half(box1) && reaches_capital_half(box2)) bad += 128;

  const int step_x = W / 32 + 1, step_y = H / 32 + 1;
  // Unfiltered, with both W by H rectangles inside their images, the pixels
  // compared are read straight from the rows (as pixel() reads them: the grey
  // bits); with the rectangles grown by the neighbour steps inside too, the
  // neighbours of a difference are as well. Otherwise they go through the readers.
  const bool unfiltered = read1.filter == 0 && read2.filter == 0;
  const bool direct = unfiltered && covers(p1, box1->x0, box1->y0, W, H) && covers(p2, box2->x0, box2->y0, W, H);
  // In 64 bits: the grown rectangle may reach beyond int.
  const long long sx = step_x, sy = step_y, grown_w = W + 2 * sx, grown_h = H + 2 * sy;
  const bool direct_around = direct && covers(p1, box1->x0 - sx, box1->y0 - sy, grown_w, grown_h) &&
                             covers(p2, box2->x0 - sx, box2->y0 - sy, grown_w, grown_h);
  const std::ptrdiff_t stride1 = direct ? p1->x : 0, stride2 = direct ? p2->x : 0;
  // Read straight, the eight neighbours of a difference are at fixed offsets
  // from it in each image, and a byte is ink when (byte & 0xF8) < cs, that is
  // when it is below cs rounded up to a multiple of 8.
  std::ptrdiff_t around1[8] = {}, around2[8] = {};
  for (int a = -1, k = 0; a <= 1; a++)
    for (int b = -1; b <= 1; b++) {
      if (a == 0 && b == 0) continue;
      around1[k] = a * step_x + b * step_y * stride1;
      around2[k++] = a * step_x + b * step_y * stride2;
    }
  const int ink_below = (cs + 7) & ~7;
  const int x01 = box1->x0, y01 = box1->y0, x02 = box2->x0, y02 = box2->y0;  // held, not reloaded per pixel
  for (int i = 0; i < H; i++) {
    const unsigned char* row1 = direct ? row_at(p1, box1->x0, box1->y0 + i) : nullptr;
    const unsigned char* row2 = direct ? row_at(p2, box2->x0, box2->y0 + i) : nullptr;
    for (int j = 0; j < W; j++) {
      const int xa = x01 + j, ya = y01 + i;
      const int xb = x02 + j, yb = y02 + i;
      const bool ink1 = direct ? row1[j] < ink_below : read1.ink(xa, ya, cs);
      const bool ink2 = direct ? row2[j] < ink_below : read2.ink(xb, yb, cs);
      if (ink1 == ink2) {
        good += 16;
        continue;
      }
      int differing = 0;
      if (direct_around) {
        for (int k = 0; k < 8; k++) differing += (row1[j + around1[k]] < ink_below) != (row2[j + around2[k]] < ink_below);
      } else {
        for (int a = -1; a <= 1; a++)
          for (int b = -1; b <= 1; b++) {
            if (a == 0 && b == 0) continue;
            const int ox = a * step_x, oy = b * step_y;
            if (read1.ink(xa + ox, ya + oy, cs) != read2.ink(xb + ox, yb + oy, cs)) differing++;
          }
      }
      if (differing >= 2) bad += 16 * (differing - 1);
      const std::int64_t rest_here = static_cast<std::int64_t>(H - 1 - i) * W + (W - 1 - j);
      if (reached(bad, good + bad + 16 * rest_here, limit)) return limit;
    }
    const std::int64_t rest = static_cast<std::int64_t>(H - 1 - i) * W;
    if (reached(bad, good + bad + 16 * rest, limit)) return limit;
  }
  if (good + bad == 0) return 99;
  return static_cast<int>(bad * 100 / (good + bad));
}
