#include "core/list.h"
// Placeholder bodies.
void list_init(list* l) { *l = list{}; l->level = -1; }
int list_app(list*, void*) { return 1; }
int list_ins(list*, void*, void*) { return 1; }
list_element* list_element_from_data(list*, void*) { return nullptr; }
int list_del(list*, void*) { return 1; }
void list_free(list*) {}
int list_higher_level(list*) { return 1; }
void list_lower_level(list*) {}
void* list_next(list*, void*) { return nullptr; }
void* list_prev(list*, void*) { return nullptr; }
void list_sort(list*, int (*)(const void*, const void*)) {}
int list_and_data_free(list*, void (*)(void*)) { return 0; }
void list_walk_settle(list*, int) {}
void list_walk_step(list*, int) {}
bool list_element_linked(const list*, const list_element*) { return false; }
