// Recursive X-Y cut of the page into zones, each handed to the line finder.
#include "pipeline/zoning.h"

#include <cstdint>
#include <cstdio>

#include "core/box.h"
#include "core/codes.h"
#include "core/job.h"
#include "pipeline/box_range.h"
#include "pipeline/detect.h"

namespace {

constexpr int DEPTH_GUARD = 1000;    // beyond this the call refuses to run
constexpr int LAST_CUT_DEPTH = 7;    // zones deeper than this are final
constexpr int EDGE_STRIP = 128;      // thin strips of H/128 rows at the page edges are dropped
constexpr int PICTURE_SLACK = 4;     // a picture this close to the zone size spans it
constexpr int ZONE_FRAME_MARK = 16;  // marker value of zone frames in the debug copy
constexpr int KEEP_ALL = 0xFF;

enum cut_type { CUT_NONE = 0, CUT_VERTICAL = 1, CUT_HORIZONTAL = 2 };

struct zone {
  int x, y, w, h;
};

struct cut {
  int type = CUT_NONE;
  int cx = 0, cy = 0;  // cut column or row
  int gx = 0, gy = 0;  // widest empty band of columns and of rows
};

bool in_zone(const box& b, const zone& z) {
  return b.x0 >= z.x && b.x1 < z.x + z.w && b.y0 >= z.y && b.y1 < z.y + z.h;
}

// Mean size of the zone's character boxes (not pictures, more than 5 rows).
struct box_means {
  int count = 0;
  int mw = 0, mh = 0;
};

// Shrinks the zone to the boxes in it and measures their mean size.
box_means shrink_to_boxes(zone* z) {
  int left = z->x + z->w - 1, top = z->y + z->h - 1, right = z->x, bottom = z->y;
  int count = 0;
  std::int64_t width_sum = 0, height_sum = 0;
  for_each_box(&JOB->boxes, [&](const box& b) {
    if (!in_zone(b, *z)) return;
    if (b.x0 < left) left = b.x0;
    if (b.y0 < top) top = b.y0;
    if (b.x1 > right) right = b.x1;
    if (b.y1 > bottom) bottom = b.y1;
    if (b.c == PICTURE || b.y1 - b.y0 <= 4) return;
    count++;
    width_sum += b.x1 - b.x0 + 1;
    height_sum += b.y1 - b.y0 + 1;
  });
  *z = zone{left, top, right - left + 1, bottom - top + 1};
  box_means m;
  m.count = count;
  if (count > 0) {
    m.mw = static_cast<int>(width_sum / count);
    m.mh = static_cast<int>(height_sum / count);
  }
  return m;
}

// The widest empty bands below and right of a tall box, over the tall boxes.
void find_gaps(const zone& z, int mh, cut* c) {
  const list* boxes = &JOB->boxes;
  auto tall = [&](const box& b) { return in_zone(b, z) && b.y1 - b.y0 > mh / 2; };
  for_each_box(boxes, [&](const box& a) {
    if (!tall(a)) return;
    int below = z.y + z.h - 1, right = z.x + z.w - 1;
    for_each_box(boxes, [&](const box& b) {
      if (&b == &a || !tall(b)) return;
      if (b.y1 > a.y1 && b.y0 < below) below = b.y0 - 1;
      if (b.x1 > a.x1 && b.x0 < right) right = b.x0 - 1;
    });
    if (below - a.y1 > c->gy) {
      c->gy = below - a.y1;
      c->cy = (a.y1 + below) / 2;
    }
    if (right - a.x1 > c->gx) {
      c->gx = right - a.x1;
      c->cx = (a.x1 + right) / 2;
    }
  });
}

// Cut across the widest band: vertical when the column gap clearly wins.
int choose_type(const zone& z, const box_means& m, const cut& c) {
  const std::int64_t gx = c.gx, gy = c.gy;
  if (gx > m.mw && gx > 2 * gy && (z.h > 5 * gx || (gx > 10 * gy && gy > 0))) return CUT_VERTICAL;
  if (z.w > 5 * gy && gy > m.mh) return CUT_HORIZONTAL;
  return CUT_NONE;
}

// Cuts at the column or row at; a picture cut counts as a band of 1.
bool cut_at(cut* c, int type, int at) {
  c->type = type;
  if (type == CUT_VERTICAL) {
    c->cx = at;
    c->gx = 1;
  } else {
    c->cy = at;
    c->gy = 1;
  }
  return true;
}

// A picture that spans the zone (within a few pixels) is cut off at its edge.
bool picture_cut(const box& p, const zone& z, cut* c) {
  const int s = PICTURE_SLACK;
  const bool spans_width = p.x1 - p.x0 + s > z.w, spans_height = p.y1 - p.y0 + s > z.h;
  if (spans_width && p.y1 + s < z.y + z.h) return cut_at(c, CUT_HORIZONTAL, p.y1 + 1);
  if (spans_width && p.y0 - s > z.y) return cut_at(c, CUT_HORIZONTAL, p.y0 - 1);
  if (spans_height && p.x1 + s < z.x + z.w) return cut_at(c, CUT_VERTICAL, p.x1 + 1);
  if (spans_height && p.x0 - s > z.x) return cut_at(c, CUT_VERTICAL, p.x0 - 1);
  return false;
}

void apply_picture_cut(const zone& z, cut* c) {
  for (const list_element* e = JOB->boxes.first; e; e = e->next) {
    const box& p = *static_cast<const box*>(e->data);
    if (p.c == PICTURE && in_zone(p, z) && picture_cut(p, z, c)) return;
  }
}

void report_cut(const cut& c) {
  std::fprintf(stderr, " i=%d", c.type);
  if (c.type == CUT_NONE) return;
  std::fprintf(stderr, " divide at %s x=%4d y=%4d dx=%4d dy=%4d", c.type == CUT_VERTICAL ? "x" : "y", c.cx, c.cy,
               c.gx, c.gy);
}

// Marks the zone's frame in the debug copy.
void frame_zone(const zone& z) {
  pixmap* ppo = &JOB->tmp.ppo;
  if (!ppo->p) return;
  for (int x = z.x; x < z.x + z.w; x++) {
    put(ppo, x, z.y, KEEP_ALL, ZONE_FRAME_MARK);
    put(ppo, x, z.y + z.h - 1, KEEP_ALL, ZONE_FRAME_MARK);
  }
  for (int y = z.y; y < z.y + z.h; y++) {
    put(ppo, z.x, y, KEEP_ALL, ZONE_FRAME_MARK);
    put(ppo, z.x + z.w - 1, y, KEEP_ALL, ZONE_FRAME_MARK);
  }
}

int final_zone(pixmap* page, const zone& z) {
  if (z.w <= 4 || z.h <= 6) {
    if (verbose_any()) std::fputs(" empty box", stderr);
    return 0;
  }
  if (verbose_any()) std::fprintf(stderr, " box detected at %4d %4d %4d %4d", z.x, z.y, z.w, z.h);
  frame_zone(z);
  return detect_lines1(page, z.x, z.y, z.w, z.h);
}

// A thin strip of rows along the top or bottom edge of the page.
bool edge_strip(const zone& z, int page_height) {
  const int strip = page_height / EDGE_STRIP;
  return (z.y == 0 && z.y + z.h < strip) || (z.y > page_height - strip && z.y + z.h == page_height);
}

}  // namespace

int detect_lines2(pixmap* page, int x, int y, int w, int h, int depth) {
  zone z{x, y, w, h};
  // Each cut hands its first part to a recursive call and goes on here with
  // the second, so the call depth grows only with the first parts.
  for (;; depth++) {
    if (z.w <= 0 || z.h <= 0) return 0;
    if (edge_strip(z, page->y)) return 0;
    if (depth > DEPTH_GUARD) return -1;
    if (verbose_any()) std::fprintf(stderr, "\n# r=%2d ", depth);
    const box_means m = shrink_to_boxes(&z);
    if (m.count == 0 || z.w <= 0 || z.h <= 0) return 0;
    if (depth > LAST_CUT_DEPTH) return final_zone(page, z);
    cut c;
    find_gaps(z, m.mh, &c);
    c.type = choose_type(z, m, c);
    apply_picture_cut(z, &c);
    if (verbose_any()) report_cut(c);
    if (c.type == CUT_NONE) return final_zone(page, z);
    const int end_x = z.x + z.w, end_y = z.y + z.h;
    if (c.type == CUT_VERTICAL) {
      detect_lines2(page, z.x, z.y, c.cx - z.x + 1, z.h, depth + 1);
      z = zone{c.cx, z.y, end_x - c.cx + 1, z.h};
    } else {
      detect_lines2(page, z.x, z.y, z.w, c.cy - z.y + 1, depth + 1);
      z = zone{z.x, c.cy, z.w, end_y - c.cy + 1};
    }
  }
}
