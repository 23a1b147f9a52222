// Read-only passes over the boxes of a list. A pass that neither deletes nor
// inserts needs no walk level; it follows the linked chain directly. Also
// the saturated sum that the passes store as the job's size sums.
#pragma once

#include <climits>
#include <cstdint>

#include "core/box.h"
#include "core/list.h"

// A sum over boxes as an int, INT_MAX when it does not fit.
inline int saturated_sum(std::int64_t sum) { return sum > INT_MAX ? INT_MAX : static_cast<int>(sum); }

template <class Body>
void for_each_box(const list* l, Body&& body) {
  for (const list_element* e = l->first; e; e = e->next) body(*static_cast<box*>(e->data));
}
