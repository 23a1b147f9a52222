#include "pipeline/context.h"

#include <cstdio>
#include <cstring>

#include "core/box.h"
#include "core/codes.h"
#include "core/fatal.h"
#include "core/job.h"
#include "core/list.h"
#include "engine/candidates.h"

namespace {

constexpr const char* STROKE_CODES = "Il1|";
constexpr const char* CONSONANTS = "bcdfghjklmnpqrstvwxz";
constexpr const char* VOWELS = "aeiouy";
constexpr const char* CAPITAL_LIKE = "O0I123456789";
constexpr const char* CLOSING_PUNCTUATION = ".,;:!?)";
constexpr const char* WORD_STARTS = "\" \n";
constexpr const char* RING_CODES = "O0";
constexpr const char* SINGLE_QUOTES = "`'";

// A code is in a list when it equals one of its characters; codes above 255
// (and 0, the end of the text) are in none.
bool in(const char* chars, charcode c) { return c != 0 && c <= 255 && std::strchr(chars, c) != nullptr; }

bool letter(charcode c) { return wisalpha(c) != 0; }
bool digit(charcode c) { return wisdigit(c) != 0; }

// The codes around a box, read before any change; 0 stands for a missing box.
struct neighbours {
  charcode p, b, n;
  bool p_after_sentence;  // p is a space box whose predecessor is '.'
  bool p_newline;
};

struct stroke_rule {
  bool (*applies)(const neighbours&);
  charcode choice;
};

// Tried in order; the first that applies decides, whether or not its choice
// is among the box's candidates.
constexpr stroke_rule STROKE_RULES[] = {
    {[](const neighbours& x) { return letter(x.n) && x.n != 'i' && (x.p_newline || x.p_after_sentence); }, 'I'},
    {[](const neighbours& x) { return x.b != '1' && in(CONSONANTS, x.n) && in(WORD_STARTS, x.p); }, 'I'},
    {[](const neighbours& x) { return in(VOWELS, x.n); }, 'l'},
    {[](const neighbours& x) { return wisupper(x.n) && !in(CAPITAL_LIKE, x.n) && !in(CAPITAL_LIKE, x.p); }, 'I'},
    {[](const neighbours& x) { return wislower(x.p) != 0; }, 'l'},
    {[](const neighbours& x) { return digit(x.p) || digit(x.n); }, '1'},
    {[](const neighbours& x) { return x.n == 'O' && !letter(x.p); }, '1'},
};

box* data_of(const list_element* e) { return e ? static_cast<box*>(e->data) : nullptr; }

// Boxes that are certain, have nothing to choose from, or stand next to an
// unrecognised box or a picture are left alone.
bool passed_over(const box* p, const box* b, const box* n) {
  if (b->c > 255) return true;
  if ((p && p->c > 255) || (n && n->c > 255)) return true;
  if (b->cand_count < 2) return true;
  return b->cand_weight[0] == 100 && b->cand_weight[1] < 100;
}

void choose_if_candidate(box* b, charcode choice) {
  if (testac(b, choice) > 0) b->c = choice;
}

void correct_stroke(box* b, const neighbours& x) {
  for (const stroke_rule& rule : STROKE_RULES) {
    if (!rule.applies(x)) continue;
    choose_if_candidate(b, rule.choice);
    return;
  }
}

void correct_ring(box* b, const neighbours& x) {
  if (letter(x.n) && (wisspace(x.p) || letter(x.p))) choose_if_candidate(b, 'O');
  else if (digit(x.p) || digit(x.n)) choose_if_candidate(b, '0');
}

// A space box in the gap between p and b, as the space pass makes them.
box* make_space_box(const box* p, const box* b, pixmap* page) {
  box* s = malloc_box(nullptr);
  if (!s) out_of_memory();
  s->x0 = p->x1 + 2;
  s->x1 = b->x0 - 2;
  s->y0 = b->y0;
  s->y1 = b->y1;
  s->start_x = b->x0 - 1;
  s->start_y = b->y0;
  s->line = p->line;
  s->c = ' ';
  s->num = -1;
  s->image = page;
  return s;
}

// A capital after a lower-case letter whose gap before it is wider than one
// and a half gaps after it starts a new word.
void insert_missing_space(list* boxes, const box* p, box* b, const box* n, pixmap* page) {
  if (!wisupper(b->c) || !p || !n || !wislower(p->c) || !wislower(n->c)) return;
  const long long gap_before = static_cast<long long>(b->x0) - p->x1;
  const long long gap_after = static_cast<long long>(n->x0) - b->x1;
  if (!(2 * gap_before > 3 * gap_after)) return;
  box* s = make_space_box(p, b, page);
  if (list_ins(boxes, b, s) == 0) return;
  free_box(s);
  out_of_memory();
}

// Returns p, or null when it was deleted.
box* drop_space_before_punctuation(list* boxes, box* p, const box* b, int mX) {
  if (!p || p->c != ' ' || !in(CLOSING_PUNCTUATION, b->c)) return p;
  if (!(static_cast<long long>(p->x1) - p->x0 < 2LL * mX)) return p;
  delete_box(boxes, p);
  return nullptr;
}

void merge_quote_pair(list* boxes, box* p, box* b, int mX) {
  if (!p || !in(SINGLE_QUOTES, p->c) || !in(SINGLE_QUOTES, b->c)) return;
  if (!(static_cast<long long>(b->x0) - p->x1 < mX)) return;
  b->c = '"';
  delete_box(boxes, p);
}

void correct_box(list* boxes, list_element* e, pixmap* page, int mX) {
  box* p = data_of(e->prev);
  box* b = data_of(e);
  box* n = data_of(e->next);
  if (passed_over(p, b, n)) return;
  if (p && n) {
    const box* pp = data_of(e->prev->prev);
    const neighbours x{p->c, b->c, n->c, p->c == ' ' && pp && pp->c == '.', p->c == '\n'};
    if (in(STROKE_CODES, b->c)) correct_stroke(b, x);
    else if (in(RING_CODES, b->c)) correct_ring(b, x);
  }
  insert_missing_space(boxes, p, b, n, page);
  p = drop_space_before_punctuation(boxes, p, b, mX);
  merge_quote_pair(boxes, p, b, mX);
}

}  // namespace

int context_correction(pixmap* page) {
  job_record* job = JOB;
  if (job->verbose) std::fputs("# step 4: context correction Il1 0O", stderr);
  list* boxes = &job->boxes;
  if (list_higher_level(boxes) == 0) {
    const int lvl = boxes->level;
    while (list_element* e = list_walk_current(boxes, lvl)) {
      list_walk_settle(boxes, lvl);
      correct_box(boxes, e, page, job->mX);
      list_walk_step(boxes, lvl);
    }
    list_lower_level(boxes);
  }
  if (job->verbose) std::fputs("\n", stderr);
  return 0;
}
