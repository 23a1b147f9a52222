// The one generic container: a double-linked list of untyped data pointers
// with nested walk levels. A walker may delete the element it stands on (or
// others) while walking; the list remembers a deleted current element per
// level so the walk can step on from it.
// The list never owns the data, only its elements. Elements are released by
// the list alone: an unlinked element goes on the `removed` chain and is
// released when the outermost walk closes or the list is freed, so no walk
// (nor a step from a deleted element) ever reaches released memory. Walkers
// never free an element themselves.
#pragma once

#include <concepts>

struct list_element {
  list_element* next;
  list_element* prev;
  void* data;
  bool removed;               // unlinked by list_del; a walk steps past it
  list_element* next_removed;  // once removed: the next element of the removed chain
};

struct list {
  list_element* first;
  list_element* last;
  list_element** fix;      // per open level: its current element, deleted under it
  list_element** current;  // per open level: the element the walk stands on
  int count;
  int level;               // innermost open walk, -1 when none
  list_element* removed;   // unlinked elements awaiting release, chained by next_removed
};

void list_init(list* l);
int list_app(list* l, void* data);
// Inserts data before the element holding data_before (appends when that is
// null or the list is empty). 1 when data_before is not in the list.
int list_ins(list* l, void* data_before, void* data);
list_element* list_element_from_data(list* l, void* data);
int list_del(list* l, void* data);
// Deletes the element e, linked in the list (list_del once it is found).
void list_del_element(list* l, list_element* e);
// Releases every element and the walk arrays; leaves an empty list.
void list_free(list* l);
int list_higher_level(list* l);
void list_lower_level(list* l);
void* list_next(list* l, void* data);
void* list_prev(list* l, void* data);
// Stable sort by relinking: compare(earlier, later) > 0 puts earlier after later.
void list_sort(list* l, int (*compare)(const void* earlier, const void* later));
int list_and_data_free(list* l, void (*release)(void* data));

// True when the element is linked in the list (not deleted).
bool list_element_linked(const list* l, const list_element* e);

// The element the walk at level lvl stands on; null when it has ended or the
// level no longer exists (the list was freed under it).
inline list_element* list_walk_current(const list* l, int lvl) {
  return l->current && lvl >= 0 && lvl <= l->level ? l->current[lvl] : nullptr;
}

// The two per-step functions are inline: every walk of every pass runs them
// once per element, nested walks once per pair.

// The per-step duty of the walk protocol at level lvl: clears the record of
// a current element deleted under the walk. Used by list_walk; hand-written
// walks call it before their body.
inline void list_walk_settle(list* l, int lvl) {
  if (!list_walk_current(l, lvl)) return;
  // The deleted element already waits on the removed chain; only the
  // record is cleared here.
  l->fix[lvl] = nullptr;
}

// Steps the walk at level lvl on to the next element that is still linked.
inline void list_walk_step(list* l, int lvl) {
  list_element* e = list_walk_current(l, lvl);
  if (!e) return;
  do e = e->next;
  while (e && e->removed);
  l->current[lvl] = e;
}

// Walks the list by the protocol, calling body(data) for every element; the
// body may delete elements (list_del, then release the data), insert or
// append, and open nested walks. A body returning bool stops the walk when
// it returns false.
template <class Body>
void list_walk(list* l, Body&& body) {
  if (!l || list_higher_level(l) != 0) return;
  const int lvl = l->level;
  while (list_element* e = list_walk_current(l, lvl)) {
    list_walk_settle(l, lvl);
    if constexpr (requires { { body(e->data) } -> std::same_as<bool>; }) {
      if (!body(e->data)) break;
    } else {
      body(e->data);
    }
    list_walk_step(l, lvl);
  }
  if (l->level == lvl) list_lower_level(l);
}
