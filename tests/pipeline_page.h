// A job with a small white page made in the test, for the pipeline tests:
// draw ink rectangles into the page, or put boxes straight into the box list.
#pragma once

#include <cstdlib>
#include <cstring>

#include "core/box.h"
#include "core/codes.h"
#include "core/job.h"
#include "core/list.h"
#include "pipeline/lines.h"

namespace pipeline_test {

constexpr unsigned char WHITE = 255;
constexpr unsigned char BLACK = 0;

struct page_job {
  job_record job;
  job_record* saved;

  page_job(int width, int height, unsigned char paper = WHITE) : saved(JOB) {
    JOB = &job;
    job_init(&job);
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    job.page.p = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    std::memset(job.page.p, paper, size);
    job.page.x = width;
    job.page.y = height;
    job.page.bytes_per_pixel = 1;
    job.cs = 160;
  }
  ~page_job() {
    free_textlines();
    job_free(&job);
    JOB = saved;
  }
  page_job(const page_job&) = delete;
  page_job& operator=(const page_job&) = delete;

  unsigned char& at(int x, int y) { return job.page.p[x + static_cast<std::size_t>(y) * job.page.x]; }

  // Fills columns x0..x1 and rows y0..y1 (inclusive) with the grey value.
  void fill(int x0, int y0, int x1, int y1, unsigned char grey = BLACK) {
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) at(x, y) = grey;
  }

  // Appends a box with these inclusive bounds on the page to the box list.
  box* add_box(int x0, int y0, int x1, int y1, charcode c = NOT_RECOGNIZED) {
    box* b = malloc_box(nullptr);
    b->x0 = x0;
    b->x1 = x1;
    b->y0 = y0;
    b->y1 = y1;
    b->start_x = x0;
    b->start_y = y0;
    b->c = c;
    b->ac = NOT_RECOGNIZED;
    b->image = &job.page;
    list_app(&job.boxes, b);
    return b;
  }

  template <class F>
  void each_box(F f) {
    for (list_element* e = job.boxes.first; e; e = e->next) f(*static_cast<box*>(e->data));
  }

  box& box_at(int index) {
    list_element* e = job.boxes.first;
    while (index-- > 0) e = e->next;
    return *static_cast<box*>(e->data);
  }
};

}  // namespace pipeline_test
