// The one generic container: a double-linked list of untyped data pointers
// with nested walk levels. A walker may delete the element it stands on (or
// others) while walking; the list remembers a deleted current element per
// level so the walk can step on from it and release it one step later.
// The list never owns the data, only its elements.
#pragma once

#include <concepts>

struct list_element {
  list_element* next;
  list_element* prev;
  void* data;
};

struct list {
  list_element* first;
  list_element* last;
  list_element** fix;      // per open level: deleted current element pending release
  list_element** current;  // per open level: the element the walk stands on
  int count;
  int level;               // innermost open walk, -1 when none
  list_element* removed;   // unlinked elements nobody can reach any more, chained by next
};

void list_init(list* l);
int list_app(list* l, void* data);
int list_ins(list* l, void* data_after, void* data);
list_element* list_element_from_data(list* l, void* data);
int list_del(list* l, void* data);
void list_free(list* l);
int list_higher_level(list* l);
void list_lower_level(list* l);
void* list_next(list* l, void* data);
void* list_prev(list* l, void* data);
void list_sort(list* l, int (*compare)(const void* earlier, const void* later));
int list_and_data_free(list* l, void (*release)(void* data));

// One step of the walk protocol at level lvl: releases (or hands down) a
// pending deleted element. Used by list_walk; callable by hand-written walks.
void list_walk_settle(list* l, int lvl);
// Steps the walk at level lvl on to the next element that is still linked.
void list_walk_step(list* l, int lvl);
// True when the element is linked in the list (not deleted).
bool list_element_linked(const list* l, const list_element* e);

// Walks the list by the protocol, calling body(data) for every element; the
// body may delete elements (list_del, then release the data), insert or
// append, and open nested walks. A body returning bool stops the walk when
// it returns false.
template <class Body>
void list_walk(list* l, Body&& body) {
  if (!l || list_higher_level(l) != 0) return;
  const int lvl = l->level;
  while (l->current[lvl]) {
    list_walk_settle(l, lvl);
    if constexpr (requires { { body(l->current[lvl]->data) } -> std::same_as<bool>; }) {
      if (!body(l->current[lvl]->data)) break;
    } else {
      body(l->current[lvl]->data);
    }
    list_walk_step(l, lvl);
  }
  list_lower_level(l);
}
