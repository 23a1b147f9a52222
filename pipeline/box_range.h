// Read-only passes over the boxes of a list. A pass that neither deletes nor
// inserts needs no walk level; it follows the linked chain directly.
#pragma once

#include "core/box.h"
#include "core/list.h"

template <class Body>
void for_each_box(const list* l, Body&& body) {
  for (const list_element* e = l->first; e; e = e->next) body(*static_cast<box*>(e->data));
}
