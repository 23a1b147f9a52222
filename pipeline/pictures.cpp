#include "pipeline/pictures.h"

#include <cstdio>

#include "core/box.h"
#include "core/codes.h"
#include "core/list.h"

namespace {

// More boxes than this near a corner picture make it border clutter.
constexpr int MAX_NEAR_CORNER = 8;

// In 64 bits: the widened bounds of a box at the edge of int stay exact.
bool within(int v, long long lo, long long hi) { return v >= lo && v <= hi; }

// a reaches b when a's left or right column lies in b's columns widened by
// one, and a's top or bottom row lies in b's rows widened by one.
bool reaches(const box* a, const box* b) {
  const bool columns = within(a->x0, b->x0 - 1LL, b->x1 + 1LL) || within(a->x1, b->x0 - 1LL, b->x1 + 1LL);
  const bool rows = within(a->y0, b->y0 - 1LL, b->y1 + 1LL) || within(a->y1, b->y0 - 1LL, b->y1 + 1LL);
  return columns && rows;
}

bool near(const box* b, const box* picture) { return reaches(b, picture); }
bool touches(const box* b, const box* picture) { return reaches(b, picture) || reaches(picture, b); }

bool in_corner(const box* b) {
  if (!b->image) return false;
  const bool side = b->x0 == 0 || b->x1 == b->image->x - 1;
  const bool end = b->y0 == 0 || b->y1 == b->image->y - 1;
  return side && end;
}

box* data_of(const list_element* e) { return static_cast<box*>(e->data); }

int count_near(const list* boxes, const box* picture) {
  int count = 0;
  for (const list_element* e = boxes->first; e; e = e->next)
    if (data_of(e) != picture && near(data_of(e), picture)) count++;
  return count;
}

// The first corner picture crowded by boxes, null when there is none.
box* crowded_corner_picture(const list* boxes) {
  for (const list_element* e = boxes->first; e; e = e->next) {
    box* p = data_of(e);
    if (p->c == PICTURE && in_corner(p) && count_near(boxes, p) > MAX_NEAR_CORNER) return p;
  }
  return nullptr;
}

// The first box of the list (other than the picture) touching it.
box* first_touching(const list* boxes, const box* picture) {
  for (const list_element* e = boxes->first; e; e = e->next)
    if (data_of(e) != picture && touches(data_of(e), picture)) return data_of(e);
  return nullptr;
}

void grow_to_cover(box* picture, const box* b) {
  if (b->x0 < picture->x0) picture->x0 = b->x0;
  if (b->x1 > picture->x1) picture->x1 = b->x1;
  if (b->y0 < picture->y0) picture->y0 = b->y0;
  if (b->y1 > picture->y1) picture->y1 = b->y1;
}

void remove_corner_pictures(list* boxes) {
  while (box* p = crowded_corner_picture(boxes)) delete_box(boxes, p);
}

// Every box touching a picture becomes part of it; pictures may swallow
// pictures. The walk never stands on a swallowed box: it is deleted before
// the walk reaches it, or it lies behind.
void swallow_touching_boxes(list* boxes) {
  list_walk(boxes, [boxes](void* data) {
    box* picture = static_cast<box*>(data);
    if (picture->c != PICTURE) return;
    while (box* b = first_touching(boxes, picture)) {
      grow_to_cover(picture, b);
      delete_box(boxes, b);
    }
  });
}

void report_pictures(const job_record* job) {
  int pictures = 0;
  for (const list_element* e = job->boxes.first; e; e = e->next) {
    const box* p = data_of(e);
    if (p->c != PICTURE) continue;
    std::fprintf(stderr, "\n# ... found picture at %4d %4d size %4d %4d", p->x0, p->y0, p->x1 - p->x0 + 1,
                 p->y1 - p->y0 + 1);
    pictures++;
  }
  std::fprintf(stderr, " %d cluster detected, boxes %d\n", pictures, job->numC);
}

}  // namespace

int remove_pictures(job_record*) {
  job_record* job = JOB;
  const bool verbose = job->verbose != 0;
  if (verbose) std::fputs("# remove boxes on border ...", stderr);
  remove_corner_pictures(&job->boxes);
  if (verbose) std::fputs(" within pictures ....", stderr);
  swallow_touching_boxes(&job->boxes);
  if (verbose) report_pictures(job);
  return 0;
}
