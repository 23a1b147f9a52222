#include "core/box.h"

#include <cstdlib>
// Placeholder bodies.
box* malloc_box(const box*) { return nullptr; }
void free_box(box* b) { if (b) std::free(b->object); std::free(b); }
void free_box_data(void* data) { free_box(static_cast<box*>(data)); }
int copybox(const pixmap*, int, int, int, int, pixmap*, std::size_t) { return 1; }
