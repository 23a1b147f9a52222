/*
 * Renders boxes and page areas as character pictures on standard error, and draws boxes into a
 * debug image. In out_b each block of pixels passes through block_class and pixel_class and comes
 * out as one character, while out_x2 samples single pixels and shows their marker bits.
 * output_list and write_img walk the job's box list and hand the chosen boxes to out_x or
 * draw_box. The global JOB supplies boxes, page, threshold and verbosity, so it must be set first;
 * pixel_class also switches the shared pixel filter and puts it back to 0.
 */
#include "core/output.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/codes.h"
#include "core/job.h"
#include "core/list.h"
#include "core/pcx.h"
#include "core/pnm.h"
#include "core/unicode.h"
#include "engine/measures.h"

namespace {

// Picture characters of out_b by pixel class: 0 paper, 1 light grey, 7 dark
// grey, 8 ink, 9..11 ink only through pixel filter 1..3.
constexpr char c1[] = ".,,,,,,;@1234xoO";
constexpr int CLASS_PAPER = 0;
constexpr int CLASS_LIGHT_GREY = 1;
constexpr int CLASS_DARK_GREY = 7;
constexpr int CLASS_INK = 8;

// Characters of out_x2: ink by marker bits, then paper by marker bits.
constexpr char marks_table[] = "OXXXXxx@.,,,,,,,";

// Both values are bits that bmp_palette_entry turns into colour: over grey 0xC0, 0x20 gives blue
// 255 with red and green 127, and 0x10 gives red 255 with the others 127.
constexpr int FRAME_MARK = 0x20;    // frames and picture diagonals
constexpr int UNKNOWN_MARK = 0x10;  // inside unrecognised boxes

// Leaves the filter switched on; the caller must reset it.
int pixel_with_filter(const pixmap* p, int x, int y, int filter) {
  pixel_filter_state() = filter;
  return pixel(p, x, y);
}

int pixel_class(const pixmap* p, int x, int y, int cs) {
  if (is_ink(p, x, y, cs)) return CLASS_INK;
  // A filter set by the caller stays in force: leaving here avoids the reset to 0 below.
  if (pixel_filter_state() != 0) return CLASS_PAPER;
  int cls = CLASS_PAPER;
  for (int filter = 1; filter <= 3 && cls == CLASS_PAPER; filter++)
    if (pixel_with_filter(p, x, y, filter) < cs) cls = CLASS_INK + filter;
  pixel_filter_state() = 0;
  if (cls != CLASS_PAPER) return cls;
  const int grey = pixel(p, x, y);
  // With cs 160, unfiltered greys below 180 count as dark, 180 to 199 as light, and 200 upwards as
  // paper.
  if (grey < cs + 20) return CLASS_DARK_GREY;
  if (grey < cs + 40) return CLASS_LIGHT_GREY;
  return CLASS_PAPER;
}

// Class of a block: that of its first pixel, row by row, not of class 0.
int block_class(const pixmap* p, int x0, int x_end, int y0, int y_end, int cs) {
  for (int y = y0; y < y_end; y++)
    for (int x = x0; x < x_end; x++) {
      const int cls = pixel_class(p, x, y, cs);
      // The first hit wins even over darker pixels behind it: light grey followed by ink shows as
      // ','.
      if (cls != CLASS_PAPER) return cls;
    }
  return CLASS_PAPER;
}

void print_box_data(const box* b) {
  std::fprintf(stderr, "\n# list box dots=%d c=%s ac=%s mod=%s line=%d m= %d %d %d %d r= %d %d", b->dots,
               decode(b->c, ASCII), decode(b->ac, ASCII), decode(b->mod, ASCII), b->line, b->m1 - b->y0,
               b->m2 - b->y0, b->m3 - b->y0, b->m4 - b->y0, b->start_x - b->x0, b->start_y - b->y0);
  if (b->object) std::fprintf(stderr, "\n# list box object=%s", b->object);
  if (b->cand_count > 0) {
    std::fprintf(stderr, "\n# list box char: ");
    for (int i = 0; i < b->cand_count && i < MAX_CANDIDATES + 1; i++)
      std::fprintf(stderr, " %s(%d)", decode(b->cand_code[i], ASCII), b->cand_weight[i]);
  }
  std::fprintf(stderr, "\n");
}

bool is_guide_row(const box* b, int r) { return r == b->m1 || r == b->m2 || r == b->m3 || r == b->m4; }

char marks_char(const pixmap* page, int x, int y) {
  const int m = marked(page, x, y);
  // m must stay in 0..7, as each half of the table has eight entries: m 0 gives 'O' on ink and '.'
  // on paper.
  return is_ink(page, x, y, JOB->cs) ? marks_table[m] : marks_table[8 + m];
}

void print_marks_row(const pixmap* page, const box* b, int sx, int y) {
  for (int x = b->x0; x <= b->x1; x += sx) std::fputc(marks_char(page, x, y), stderr);
}

bool listed(const box* b, const char* char_list) {
  if (!char_list) return true;
  // Code 0 would match the string's terminator, and a code above 255 would be cut to its low byte,
  // so 0x141 would pass as 'A'.
  if (b->c != 0 && b->c <= 255 && std::strchr(char_list, static_cast<char>(b->c))) return true;
  return b->c == NOT_RECOGNIZED && std::strchr(char_list, '_');
}

// ORs drawing marks into the debug copy; positions off the image are dropped.
void draw(pixmap* ppo, int x, int y, int bits) { put(ppo, x, y, 0xFF, bits); }

void draw_box(pixmap* ppo, const box* b, int s) {
  for (int y = b->y0; y <= b->y1; y += s) {
    draw(ppo, b->x0, y, FRAME_MARK);
    draw(ppo, b->x1, y, FRAME_MARK);
  }
  for (int x = b->x0; x <= b->x1; x += s) {
    draw(ppo, x, b->y0, FRAME_MARK);
    draw(ppo, x, b->y1, FRAME_MARK);
  }
  if (b->c == NOT_RECOGNIZED) {
    // Clipped to the image first, so a huge box costs no more than the page.
    const int xa = std::max(b->x0 + 1, 0), xb = std::min(b->x1 - 1, ppo->x - 1);
    const int ya = std::max(b->y0 + 1, 0), yb = std::min(b->y1 - 1, ppo->y - 1);
    for (int x = xa; x <= xb; x++)
      for (int y = ya; y <= yb; y++)
        if (s == 1 || (x + y) % 2 != 0) draw(ppo, x, y, UNKNOWN_MARK);
  }
  if (b->c == PICTURE) {
    const std::int64_t w = static_cast<std::int64_t>(b->x1) - b->x0 + 1;
    const std::int64_t h = static_cast<std::int64_t>(b->y1) - b->y0 + 1;
    // Both diagonals advance together, one column per step. A box 4 wide and 8 high gets row
    // offsets 0, 2, 4, 6; 64-bit values keep i * h from overflowing.
    for (std::int64_t i = 0; i < w; i++) {
      const int d = static_cast<int>(i * h / w);
      draw(ppo, static_cast<int>(b->x0 + i), b->y0 + d, FRAME_MARK);
      draw(ppo, static_cast<int>(b->x1 - i), b->y0 + d, FRAME_MARK);
    }
  }
}

}  // namespace

int out_b(box* px, pixmap* p, int x0, int y0, int width, int height, int cs) {
  int start = y0;
  if (px) {
    p = px->image;
    x0 = px->x0;
    y0 = px->y0;
    width = px->x1 - px->x0 + 1;
    height = px->y1 - px->y0 + 1;
    if (cs == 0) cs = JOB->cs;
    print_box_data(px);
    start = y0;
    // Starts the picture at m1 when a box with dots has that guide line above its top, so the rows
    // over the box are shown too.
    if (px->dots != 0 && px->m2 != 0 && px->m1 < y0) {
      start = px->m1;
      height = px->y1 - px->m1 + 1;
    }
  }
  // Keeps the picture within 80 columns and 40 rows: width 200 gives steps of 3 and 67 columns.
  const int sx = width / 80 + 1;
  const int sy = height / 40 + 1;
  std::fprintf(stderr, "# list pattern   x=%4d %4d d=%3d %3d t=%d %d\n", x0, y0, width, height, sx, sy);
  const int row_end = start + height;
  const int col_end = x0 + width;
  for (int r = start; r < row_end; r += sy) {
    for (int c = x0; c < col_end; c += sx)
      std::fputc(c1[block_class(p, c, std::min(c + sx, col_end), r, std::min(r + sy, row_end), cs)], stderr);
    if (width > 0) {
      if (px && is_guide_row(px, r)) std::fputc('<', stderr);
      if (r == y0 || r == row_end - 1) std::fputc('-', stderr);
      std::fputc('\n', stderr);
    }
  }
  return row_end;
}

int out_x(box* px) { return out_b(px, nullptr, 0, 0, 0, 0, JOB->cs); }

void out_x2(box* box1, box* box2) {
  const pixmap* page = &JOB->page;
  std::fprintf(stderr, "\n# list 2 patterns");
  const int height = std::max(box1->y1 - box1->y0 + 1, box2->y1 - box2->y0 + 1);
  // Both boxes use the steps of box1, so they appear at the same scale.
  const int sx = (box1->x1 - box1->x0) / 40 + 1;
  const int sy = (box1->y1 - box1->y0) / 40 + 1;
  for (int d = 0; d < height; d += sy) {
    std::fputc('\n', stderr);
    print_marks_row(page, box1, sx, box1->y0 + d);
    std::fputs("  ", stderr);
    print_marks_row(page, box2, sx, box2->y0 + d);
  }
}

int output_list(pixmap* p, const char* char_list) {
  const int cs = JOB->cs;
  int i = 0;
  list_walk(&JOB->boxes, [&](void* data) {
    box* b = static_cast<box*>(data);
    // Counted before the filter, so a shape keeps its position in the whole list as its number.
    const int number = i++;
    if (!listed(b, char_list)) return;
    const pixmap* image = p ? p : b->image;
    std::fprintf(stderr, "\n# list shape %3d x=%4d %4d d=%3d %3d h=%d o=%d dots=%d %04x %s", number, b->x0, b->y0,
                 b->x1 - b->x0 + 1, b->y1 - b->y0 + 1, num_hole(b->x0, b->x1, b->y0, b->y1, image, cs),
                 num_obj(b->x0, b->x1, b->y0, b->y1, image, cs), b->dots, b->c, decode(b->c, ASCII));
    if (JOB->verbose & VERBOSE_PATTERNS) out_x(b);
  });
  return 0;
}

int write_img(const char* name, pixmap* ppo, pixmap* /*page*/, int options) {
  const int s = (options & 2) ? 1 : 2;
  if (ppo->p)
    list_walk(&JOB->boxes, [&](void* data) {
      const box* b = static_cast<box*>(data);
      // Entries holding a space or line break get no frame.
      if (b->c != ' ' && b->c != '\n') draw_box(ppo, b, s);
    });
  if (std::strstr(name, ".pgm"))
    writepgm(name, ppo);
  else
    writebmp(name, *ppo, JOB->verbose);
  return 0;
}
