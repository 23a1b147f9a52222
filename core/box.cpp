#include "core/box.h"

#include "core/list.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ahead.h"
#include "core/pixel.h"

box* malloc_box(const box* source) {
  box* b = static_cast<box*>(std::malloc(sizeof(box)));
  if (!b) return nullptr;
  // Byte copies: the record is plain data, and its padding is defined too.
  if (source) std::memcpy(b, source, sizeof(box));
  else std::memset(b, 0, sizeof(box));
  return b;
}

void free_box(box* b) {
  if (!b) return;
  std::free(b->object);
  std::free(b);
}

void free_box_data(void* data) { free_box(static_cast<box*>(data)); }

namespace {

// pixel() of a position given in 64 bits; positions beyond int are outside.
// The reader holds the job's filter, read once per copy.
int pixel_at(const pixel_reader& source, std::int64_t x, std::int64_t y) {
  constexpr std::int64_t lo = INT32_MIN;
  constexpr std::int64_t hi = INT32_MAX;
  if (x < lo || x > hi || y < lo || y > hi) return 248;
  return source(static_cast<int>(x), static_cast<int>(y));
}

}  // namespace

int copybox(const pixmap* source, int x, int y, int w, int h, pixmap* target, std::size_t capacity) {
  const bool refused = !target || !target->p || w < 0 || h < 0 ||
                       static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) > capacity;
  if (refused) {
    ahead::report(" error-copybox x=%5d %5d  d=%5d %5d\n", x, y, w, h);
    return 1;
  }
  target->x = w;
  target->y = h;
  target->bytes_per_pixel = 1;
  const std::size_t width = static_cast<std::size_t>(w);
  const pixel_reader read = pixel_reader::for_reading(source);
  // With no filter, a row that lies inside the source is its grey bits,
  // copied straight instead of read pixel by pixel.
  const bool columns_inside = read.unfiltered() && x >= 0 && std::int64_t{x} + w <= source->x;
  for (int j = 0; j < h; j++) {
    unsigned char* row = target->p + static_cast<std::size_t>(j) * width;
    const std::int64_t sy = std::int64_t{y} + j;
    if (columns_inside && sy >= 0 && sy < source->y) {
      const unsigned char* in = source->p + static_cast<std::size_t>(x) + static_cast<std::size_t>(sy) * source->x;
      for (std::size_t i = 0; i < width; i++) row[i] = static_cast<unsigned char>(in[i] & 0xF8);
      continue;
    }
    for (int i = 0; i < w; i++) row[i] = static_cast<unsigned char>(pixel_at(read, std::int64_t{x} + i, sy));
  }
  return 0;
}

void delete_box(list* boxes, box* b) {
  // A box is in its list once, so the element a walk stands on, when it holds
  // the box, is the one list_del would find (a pass deleting the box it is at
  // then needs no search through the list).
  list_element* here = nullptr;
  for (int level = boxes->level; level >= 0 && !here; level--) {
    list_element* e = list_walk_current(boxes, level);
    if (e && e->data == b && !e->removed) here = e;
  }
  if (here)
    list_del_element(boxes, here);
  else
    list_del(boxes, b);
  free_box(b);
}
