// The punctuation rules of the chain, told by size and position on the text
// line: the bottom cut, bars (- _ =), two bars (=), colon, semicolon, full
// stop, comma, quotes (' "), tilde, circumflex, and the accent search above
// the shape. They read the page directly (the shape only in the comma rule).
#include <initializer_list>

#include "core/job.h"
#include "engine/candidates.h"
#include "engine/measures.h"
#include "engine/ocr0.h"
#include "engine/rules.h"
#include "engine/umlaut.h"

namespace {

constexpr charcode GO_ON = NOT_RECOGNIZED;

// The box as the punctuation rules read it (rules.h); the bottom cut may
// shorten its head for the rules after it.
struct signs : rule_view {
  // Rows holding ink from the top (or the bottom) before the first blank
  // row, at most dy/2.
  int top_count() const {
    int n = 0;
    while (n < dy / 2 && page_has_ink(x0, x1, y0 + n, y0 + n)) n++;
    return n;
  }
  int bottom_count() const {
    int n = 0;
    while (n < dy / 2 && page_has_ink(x0, x1, y1 - n, y1 - n)) n++;
    return n;
  }

  // The blob's top starts further right than its bottom while its top ends
  // further left than its bottom: it leans like a comma.
  bool leans_like_comma() const {
    const int max = x1 - x0;
    const int a = page_paper_run(x0, y0, max, RIGHT), b2 = page_paper_run(x0, y1, max, RIGHT);
    if (a <= b2) return false;
    const int c = page_paper_run(x1, y0, max, LEFT), d = page_paper_run(x1, y1, max, LEFT);
    return c < d;
  }
};

charcode settled(box* b, charcode code, int weight) {
  setac(b, code, weight);
  return weight > 99 ? code : GO_ON;
}

// A shape that starts above the middle of the small-letter band and ends
// below the middle of the descender band loses a bottom part that hangs
// from a blank row with no ink under its middle column.
void bottom_cut(signs& s) {
  rule_head& h = s;
  if (!(2 * h.y0 < h.m2 + h.m3 && h.m4 > h.m3 && 2 * h.y1 > h.m3 + h.m4)) return;
  int y = (h.m2 + h.m3) / 2;
  while (2 * y < h.m3 + h.m4 && s.page_ink_in(h.x0, h.x1, y, y) != 0) y++;
  if (2 * y >= h.m3 + h.m4) return;
  const int mid = (h.x0 + h.x1) / 2;
  if (s.page_ink_in(mid, mid, y, h.m4) != 0 || y <= h.y0) return;
  s.b->y1 = y;
  h.y1 = y;
  h.dy = h.y1 - h.y0 + 1;
}

charcode bar(const signs& s) {
  const rule_head& h = s;
  if (!(2 * h.dy < h.m3 - h.m2 && 3 * h.dx >= 4 * h.dy && h.dx > 4)) return GO_ON;
  const int e = h.dy > 2 ? 1 : 0;
  if (s.page_has_paper(h.x0 + h.dx / 8 + 1, h.x1 - h.dx / 8 - 1, h.y0 + h.dy / 8 + e, h.y1 - h.dy / 8 - e))
    return GO_ON;
  if (s.b->dots != 0) {
    setac(s.b, '=', 97);
    return GO_ON;
  }
  int weight = 100;
  if (h.dx <= 2 * h.dy) weight = 98;
  if (h.dx <= 3 * h.dy) lower_weight(weight, 99);
  if (h.m4 == 0) {
    lower_weight(weight, 96);
    return settled(s.b, '-', weight);
  }
  if (h.y1 < h.m3) return settled(s.b, '-', weight);
  if (h.dx < 2 * h.dy) lower_weight(weight, 98);
  if (2 * h.dx < 3 * h.dy) lower_weight(weight, 98);
  setac(s.b, '_', weight);
  return GO_ON;
}

charcode two_bars(const signs& s) {
  const rule_head& h = s;
  if (!(h.dy > 2 && h.dx > 4)) return GO_ON;
  const int xa = h.x0 + h.dx / 10, xb = h.x1 - h.dx / 10;
  int y = h.y0;
  while (y < h.y1 && s.page_ink_in(xa, xb, y, y) != 1) y++;
  if (s.page_has_paper(xa, xb, y, y)) return GO_ON;
  const int middle = (y + h.y1) / 2;
  if (s.page_ink_in(h.x0, h.x1, middle, middle) == 1) return GO_ON;
  if (s.page_has_paper(xa, xb, h.y1, h.y1)) return GO_ON;
  setac(s.b, '=', 100);
  return '=';
}

charcode colon(const signs& s) {
  const rule_head& h = s;
  if (!(2 * h.y0 > h.m1 + h.m2 && h.y1 <= h.m3 + 1 && h.dy > 5 && h.dy >= 2 * h.dx)) return GO_ON;
  int weight = 100;
  const int i = s.top_count();
  if (i >= h.dy / 2) return GO_ON;
  const int j = s.bottom_count();
  if (j == 3 && h.y1 > h.m3) weight = 99;
  return settled(s.b, ':', weight);
}

charcode semicolon(const signs& s) {
  const rule_head& h = s;
  if (!(2 * h.y0 > h.m1 + h.m2 && 4 * h.y1 >= 3 * h.m3 + h.m2 && h.dy > 5 && h.dx > 1 && h.dy > 2 * h.dx)) return GO_ON;
  int weight = 100;
  const int i = s.top_count();
  if (i >= h.dy / 2) return GO_ON;
  const int j = s.bottom_count();
  if (j < i) return GO_ON;
  if (j == i && h.y1 <= h.m3) weight = 97;
  if (j - i < h.dy / 8) lower_weight(weight, 99);
  return settled(s.b, ';', weight);
}

// Ink inside the inner ellipse (radius 0.6 of the half sizes), paper
// outside the outer one (radius 1.4).
bool is_round(const signs& s) {
  const rule_head& h = s;
  for (int x = h.x0; x <= h.x1; x++)
    for (int y = h.y0; y <= h.y1; y++) {
      const int u = (2 * x - h.x0 - h.x1) * 1000 / h.dx;
      const int v = (2 * y - h.y0 - h.y1) * 1000 / h.dy;
      const int r2 = u * u + v * v;
      const bool ink_here = s.page_is_ink(x, y);
      if (r2 < 360000 && !ink_here) return false;
      if (r2 > 1960000 && ink_here) return false;
    }
  return true;
}

void full_stop(const signs& s) {
  const rule_head& h = s;
  const int diff = h.dx > h.dy ? h.dx - h.dy : h.dy - h.dx;
  if (!(3 * h.dy < h.m4 - h.m1 && diff < (h.dx + h.dy) / 4 + 2 && 3 * h.y1 >= h.m2 + 2 * h.m3 &&
        5 * h.y0 >= 3 * h.m3 + 2 * h.m2))
    return;
  int weight = 99;
  if (!is_round(s)) return;
  if (s.leans_like_comma()) return;
  if (s.b->dots != 0) {
    setac(s.b, ':', 99);
    weight = 97;
  }
  setac(s.b, '.', weight);
}

// A wide blob with ink in the lower left quarter of its shape is left to
// the quotes rule.
void comma(const signs& s) {
  const rule_head& h = s;
  if (!(3 * h.dy < 2 * (h.m4 - h.m1) && 2 * h.y0 > h.m2 + h.m3)) return;
  if (2 * h.dx >= 3 * h.dy && s.ink_in(0, h.dx / 2, h.dy / 2, h.dy - 1) != 0) return;
  int weight = 100;
  if (2 * h.dy >= h.m4 - h.m1) weight = 98;
  const int max = h.x1 - h.x0;
  if (s.leans_like_comma()) {
    lower_weight(weight, 99);
  } else {
    if (s.page_paper_run(h.x0, (h.y0 + h.y1 + 1) / 2, max, RIGHT) < h.dx / 2) lower_weight(weight, 98);
    if (s.page_paper_run(h.x1, h.y1, max, LEFT) < h.dx / 2) lower_weight(weight, 98);
    const int k = h.dy > 5 ? 1 : 0;
    if (s.page_paper_run(h.x0, h.y1 - k, max, LEFT) > (h.dx + 1) / 2 &&
        s.page_paper_run(h.x0, h.y1, max, LEFT) > (h.dx + 1) / 2)
      lower_weight(weight, 96);
  }
  if (s.b->dots == 1) {
    setac(s.b, ';', weight);
    lower_weight(weight, 99);
  }
  setac(s.b, ',', weight);
}

charcode quotes(const signs& s) {
  const rule_head& h = s;
  if (!(2 * h.dy < h.m4 - h.m1 && 2 * h.y0 < h.m1 + h.m2 && 3 * h.y1 < h.m2 + 2 * h.m3)) return GO_ON;
  int weight = 100;
  charcode sign = '\'';
  if (2 * h.y1 >= h.m2 + h.m3) weight = 96;
  if (3 * h.y1 >= 2 * h.m2 + h.m3) lower_weight(weight, 96);
  if (s.page_ink_in(h.x0, h.x1, (h.m2 + h.m3) / 2, h.m4) == 1) lower_weight(weight, 98);
  if (h.dx > 4 && s.page_cross(h.x0, h.x1, h.y1, h.y1) == 2) {
    sign = '"';
    const int mid = (h.x0 + h.x1) / 2;
    if (s.page_ink_in(mid, mid, h.y0, h.y1) == 1) lower_weight(weight, 96);
  } else {
    if (s.page_cross(h.x0, h.x1, h.y0, h.y0) != 1) lower_weight(weight, 96);
    if (s.page_cross(h.x0, h.x1, (h.y0 + h.y1) / 2, (h.y0 + h.y1) / 2) != 1) lower_weight(weight, 98);
    if (h.dx > h.dy) lower_weight(weight, 96);
  }
  return settled(s.b, sign, weight);
}

// The guard shared by the tilde and the circumflex: a small wide mark high
// on the line.
bool high_small_mark(const rule_head& h, int min_dx) {
  return 2 * h.dy < h.m4 - h.m1 && h.dx >= h.dy && h.dx > min_dx && h.dy > 1 && 2 * h.y0 < h.m1 + h.m2 &&
         3 * h.y1 < h.m3 + 2 * h.m2;
}

void tilde(const signs& s) {
  const rule_head& h = s;
  if (!high_small_mark(h, 3)) return;
  if (s.page_paper_run(h.x0, h.y0, h.dx, RIGHT) <= s.page_paper_run(h.x0, h.y1, h.dx, RIGHT)) return;
  if (s.page_paper_run(h.x1, h.y0, h.dx, LEFT) >= s.page_paper_run(h.x1, h.y1, h.dx, LEFT)) return;
  if (!(s.page_cross(h.x0, h.x1, h.y0, h.y0) == 2 && s.page_cross(h.x0, h.x1, h.y1, h.y1) == 2)) return;
  setac(s.b, '~', 99);
}

void circumflex(const signs& s) {
  const rule_head& h = s;
  if (!high_small_mark(h, 2)) return;
  const int a = s.page_paper_run(h.x0, h.y0, h.dx, RIGHT);
  if (!(a > s.page_paper_run(h.x0, h.y1, h.dx, RIGHT) - h.dx / 8 ||
        a > s.page_paper_run(h.x0, h.y1 - 1, h.dx, RIGHT) - h.dx / 8))
    return;
  const int c = s.page_paper_run(h.x1, h.y0, h.dx, LEFT);
  if (!(c > s.page_paper_run(h.x1, h.y1, h.dx, LEFT) - h.dx / 8 ||
        c > s.page_paper_run(h.x1, h.y1 - 1, h.dx, LEFT) - h.dx / 8))
    return;
  if (s.page_cross(h.x0, h.x1, h.y0, h.y0) != 1) return;
  if (!(s.page_cross(h.x0, h.x1, h.y1, h.y1) == 2 || s.page_cross(h.x0, h.x1, h.y1 - 1, h.y1 - 1) == 2)) return;
  setac(s.b, '^', 99);
}

// A mark above the body that no earlier search recorded: the families that
// follow then see the body alone and compose their letters with the mark.
void accent_above(const signs& s) {
  const rule_head& h = s;
  if (s.b->dots != 0) return;
  const int half = h.y0 + h.dy / 2;
  int a = h.m1;
  while (a < half && s.page_ink_in(h.x0 + h.dx / 4, h.x1, a, a) != 1) a++;
  int b2 = a;
  if (a < h.y0 + h.dy / 4) {
    while (b2 < half && s.page_ink_in(h.x0, h.x1, b2, b2) == 1) b2++;
  }
  if (b2 < half && 5 * (b2 - a + 1) > h.m2 - h.m1) {
    charcode modifier = 0;
    testumlaut(s.b, s.cs, UMLAUT_MOVE_TOP, &modifier);
  }
}

}  // namespace

charcode ocr0_punctuation(box* b, pixmap* shape, int cs) {
  signs s{read_view(b, shape, cs)};
  bottom_cut(s);
  for (auto rule : {bar, two_bars, colon, semicolon}) {
    const charcode found = rule(s);
    if (found != GO_ON) return found;
  }
  full_stop(s);
  comma(s);
  if (const charcode found = quotes(s); found != GO_ON) return found;
  tilde(s);
  circumflex(s);
  accent_above(s);
  return GO_ON;
}
