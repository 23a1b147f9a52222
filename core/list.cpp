/*
 * Keeps a doubly linked list that may lose elements while walks, even nested ones, are passing
 * over it. Each open walk has a level, an index into the arrays current and fix. A deleted element
 * leaves the chain but stays allocated on the removed chain until the outermost level closes or
 * the list is freed, so a walk standing on it can still read its next. The data pointers belong to
 * the caller; only list_and_data_free hands them to a release function.
 */
#include "core/list.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

list_element* new_element(void* data) {
  list_element* e = static_cast<list_element*>(std::malloc(sizeof(list_element)));
  if (!e) return nullptr;
  *e = list_element{nullptr, nullptr, data, false, nullptr};
  return e;
}

void link_at_tail(list* l, list_element* e) {
  e->prev = l->last;
  e->next = nullptr;
  if (l->last) l->last->next = e;
  else l->first = e;
  l->last = e;
  l->count++;
}

void link_before(list* l, list_element* before, list_element* e) {
  e->next = before;
  e->prev = before->prev;
  if (before->prev) before->prev->next = e;
  else l->first = e;
  before->prev = e;
  l->count++;
}

// Takes the element out of the chain; its own next stays, so a walk standing
// on it can step on to what followed it.
void unlink(list* l, list_element* e) {
  // For a sole element both this test and the one for last hold, and first and last both become
  // null. In the else branches a neighbour on that side must exist.
  if (e == l->first) {
    l->first = e->next;
    if (l->first) l->first->prev = nullptr;
  } else {
    e->prev->next = e->next;
  }
  if (e == l->last) {
    l->last = e->prev;
    if (l->last) l->last->next = nullptr;
  } else {
    e->next->prev = e->prev;
  }
  l->count--;
}

void release_removed(list* l) {
  while (l->removed) {
    list_element* e = l->removed;
    l->removed = e->next_removed;
    std::free(e);
  }
}

void release_walk_arrays(list* l) {
  std::free(l->current);
  std::free(l->fix);
  l->current = nullptr;
  l->fix = nullptr;
  // Level -1 goes with null arrays: no walk is open, and the next realloc of a null pointer acts
  // as a plain allocation.
  l->level = -1;
}

// Resizes a walk array to n entries; null when that fails (the old one stays).
list_element** resized(list_element** array, int n) {
  return static_cast<list_element**>(std::realloc(array, static_cast<std::size_t>(n) * sizeof(list_element*)));
}

// Merges two sorted chains (linked by next); on a tie the earlier chain wins.
list_element* merge(list_element* earlier, list_element* later, int (*compare)(const void*, const void*)) {
  list_element head{};
  list_element* tail = &head;
  while (earlier && later) {
    // A reference to one of the two chain heads, so stepping taken on below advances just the
    // chain the element came from.
    list_element*& taken = compare(earlier->data, later->data) > 0 ? later : earlier;
    tail->next = taken;
    tail = taken;
    taken = taken->next;
  }
  tail->next = earlier ? earlier : later;
  return head.next;
}

}  // namespace

void list_init(list* l) {
  if (!l) return;
  *l = list{};
  l->level = -1;
}

int list_app(list* l, void* data) {
  // Null data is refused, so a null from list_next or list_prev cannot be mistaken for an entry.
  if (!l || !data) return 1;
  list_element* e = new_element(data);
  if (!e) return 1;
  link_at_tail(l, e);
  return 0;
}

int list_ins(list* l, void* data_before, void* data) {
  if (!l || !data) return 1;
  if (!data_before || !l->first) return list_app(l, data);
  list_element* before = list_element_from_data(l, data_before);
  // An unknown data_before is an error and inserts nothing, whereas a null one, or an empty list,
  // appends.
  if (!before) return 1;
  list_element* e = new_element(data);
  if (!e) return 1;
  link_before(l, before, e);
  return 0;
}

list_element* list_element_from_data(list* l, void* data) {
  if (!l || !data) return nullptr;
  for (list_element* e = l->first; e; e = e->next)
    if (e->data == data) return e;
  return nullptr;
}

int list_del(list* l, void* data) {
  list_element* e = list_element_from_data(l, data);
  if (!e) return 1;
  list_del_element(l, e);
  return 0;
}

// Expects an element that is still linked. With no walk open the level is -1, so the loop does not
// touch the null arrays.
void list_del_element(list* l, list_element* e) {
  for (int i = l->level; i >= 0; i--)
    if (l->current[i] == e) l->fix[i] = e;
  unlink(l, e);
  e->removed = true;
  e->next_removed = l->removed;
  l->removed = e;
}

void list_free(list* l) {
  if (!l) return;
  release_walk_arrays(l);
  release_removed(l);
  for (list_element* e = l->first; e;) {
    list_element* next = e->next;
    std::free(e);
    e = next;
  }
  l->first = l->last = nullptr;
  l->count = 0;
}

int list_higher_level(list* l) {
  if (!l || !l->first) return 1;
  // The new level has index level + 1, so the arrays need level + 2 entries: one for the first
  // walk, when level is -1.
  const int entries = l->level + 2;
  list_element** current = resized(l->current, entries);
  // Stored at once, since a successful realloc has invalidated the old pointer. If fix then fails,
  // level is unchanged and the longer array does no harm.
  if (current) l->current = current;
  list_element** fix = current ? resized(l->fix, entries) : nullptr;
  if (fix) l->fix = fix;
  if (!current || !fix) {
    std::fprintf(stderr, " realloc failed! level++=%d current[]=%p fix[]=%p\n", l->level,
                 static_cast<void*>(l->current), static_cast<void*>(l->fix));
    return 1;
  }
  l->level++;
  l->current[l->level] = l->first;
  l->fix[l->level] = nullptr;
  return 0;
}

void list_lower_level(list* l) {
  if (!l || l->level < 0) return;
  if (l->level == 0) {
    release_walk_arrays(l);
    // No walk can be standing on a deleted element any more, so this is the point where they can
    // be freed.
    release_removed(l);
    return;
  }
  // Shrinking cannot lose entries; when it fails the larger arrays stay.
  if (list_element** current = resized(l->current, l->level)) l->current = current;
  if (list_element** fix = resized(l->fix, l->level)) l->fix = fix;
  // From level 2 the arrays shrink from three entries to two, which serve levels 0 and 1.
  l->level--;
}

void* list_next(list* l, void* data) {
  // Searches from the front on each call, so stepping through a whole list this way takes
  // quadratic time.
  list_element* e = list_element_from_data(l, data);
  return e && e->next ? e->next->data : nullptr;
}

void* list_prev(list* l, void* data) {
  list_element* e = list_element_from_data(l, data);
  return e && e->prev ? e->prev->data : nullptr;
}

void list_sort(list* l, int (*compare)(const void* earlier, const void* later)) {
  if (!l || !compare || l->count < 2) return;
  // Bottom-up merge sort: runs[i] holds a sorted run of 2^i elements that
  // all came before the elements of the lower runs.
  list_element* runs[64] = {};
  for (list_element* e = l->first; e;) {
    list_element* carry = e;
    e = e->next;
    carry->next = nullptr;
    int i = 0;
    // Works like a carry in binary addition: with runs[0] and runs[1] filled, the fourth element
    // merges with both and the run of four lands in runs[2].
    for (; runs[i]; i++) {
      carry = merge(runs[i], carry, compare);
      runs[i] = nullptr;
    }
    runs[i] = carry;
  }
  // Goes from the short runs to the long ones. Each longer run holds earlier elements, so it is
  // passed first and equal elements keep their order.
  list_element* sorted = nullptr;
  for (list_element* run : runs)
    if (run) sorted = merge(run, sorted, compare);
  // The merges maintain only next, so the prev links and the last element are rebuilt here.
  list_element* prev = nullptr;
  for (list_element* e = sorted; e; e = e->next) {
    e->prev = prev;
    prev = e;
  }
  l->first = sorted;
  l->last = prev;
}

int list_and_data_free(list* l, void (*release)(void* data)) {
  if (!l) return 0;
  if (!release) return 1;
  // The data is released while the elements still point to it; the elements themselves go
  // afterwards.
  list_walk(l, [release](void* data) { release(data); });
  list_free(l);
  return 0;
}

// Reads the element itself, so it may be asked about a deleted one only until the removed chain is
// released.
bool list_element_linked(const list*, const list_element* e) { return e && !e->removed; }
