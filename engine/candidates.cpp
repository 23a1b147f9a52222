#include "engine/candidates.h"

#include <cstdio>

#include "core/ahead.h"
#include "core/job.h"
#include "core/unicode.h"

namespace {

// A count outside 0..9 cannot come from setac; the list is then emptied.
// Nine is the real bound: the tenth slot of the arrays is never used.
bool count_is_sound(const box* b) { return b->cand_count >= 0 && b->cand_count <= MAX_CANDIDATES; }

// The -C filter: only codes 0..255 whose byte is in the filter text pass.
bool passes_char_filter(charcode code) {
  const char* filter = JOB ? JOB->char_filter : nullptr;
  if (!filter) return true;
  if (code > 255) return false;
  for (const unsigned char* s = reinterpret_cast<const unsigned char*>(filter); *s; s++)
    if (*s == code) return true;
  return false;
}

bool no_modifier(charcode mod) { return mod == 0 || mod == ' '; }

void remove_slot(box* b, int i) {
  for (int k = i; k + 1 < b->cand_count; k++) {
    b->cand_code[k] = b->cand_code[k + 1];
    b->cand_weight[k] = b->cand_weight[k + 1];
  }
  b->cand_count--;
}

}  // namespace

int setac(box* b, charcode code, int weight) {
  if (!count_is_sound(b)) {
    ahead::report("\n#DEBUG: There is something wrong with setac()!");
    b->cand_count = 0;
  }
  if (code == 0 || code == NOT_RECOGNIZED) {
    ahead::report("\n#DEBUG: setac(%s) makes no sence!", decode(code, ASCII));
    return 0;
  }
  if (!passes_char_filter(code)) return 0;
  if (!no_modifier(b->mod)) code = compose(code, b->mod);

  for (int i = 0; i < b->cand_count; i++) {
    if (b->cand_code[i] != code) continue;
    if (b->cand_weight[i] >= weight) return 0;
    remove_slot(b, i);
    break;
  }

  int j = 0;
  while (j < b->cand_count && b->cand_weight[j] >= weight) j++;
  if (b->cand_count < MAX_CANDIDATES) b->cand_count++;
  for (int k = b->cand_count - 1; k > j; k--) {  // the last entry of a full list drops out
    b->cand_code[k] = b->cand_code[k - 1];
    b->cand_weight[k] = b->cand_weight[k - 1];
  }
  if (j >= b->cand_count) return 0;  // full list, none weaker than the new one
  b->cand_code[j] = code;
  b->cand_weight[j] = weight;
  if (j == 0) b->c = code;
  return 0;
}

int testac(box* b, charcode code) {
  if (!count_is_sound(b)) {
    ahead::report("\n#DEBUG: There is something wrong with testac()!");
    b->cand_count = 0;
    return 0;
  }
  for (int i = 0; i < b->cand_count; i++)
    if (b->cand_code[i] == code) return b->cand_weight[i];
  return 0;
}
