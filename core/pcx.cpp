#include "core/pcx.h"

// Placeholder: the PCX reader and BMP writer are not built yet.
void readpcx(const char*, pixmap*, int) {}
void writebmp(const char*, pixmap, int) {}
