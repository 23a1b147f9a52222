// PCX page input (1 or 8 bits, raw or run-length coded, several planes) and
// the 8-bit BMP debug images with their tinted palette.
#pragma once

#include "core/pixel.h"

void readpcx(const char* name, pixmap* p, int verbose);
void writebmp(const char* name, pixmap p, int verbose);
