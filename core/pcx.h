// PCX page input (1 or 8 bits per pixel and plane, raw or run-length coded,
// one to four planes) into an 8-bit grey pixmap, and the 8-bit BMP debug
// images whose palette shows the two top grey bits and the drawing marks.
// Every failure prints an "ERROR pcx L<n>: " message and ends the run.
#pragma once

#include <cstdio>

#include "core/pixel.h"

// The next byte of the stream; sets the module's read error flag when the
// stream reports end of file or a read error after the read.
int read_b(std::FILE* f);

// Reads the page into p (a new malloc'd buffer owned by the caller) or ends
// the run with status 1. Pixels the file does not fill are paper (255).
void readpcx(const char* name, pixmap* p, int verbose);

// Writes one byte per pixel of p as an uncompressed 8-bit BMP with the
// tinted 256-entry palette, or ends the run with status 1. An image wider or
// taller than 65535 pixels is not written: a warning on standard error says so.
void writebmp(const char* name, pixmap p, int verbose);

// Palette entry i of the debug BMP as blue, green, red.
struct bmp_colour {
  unsigned char blue, green, red;
};
bmp_colour bmp_palette_entry(int i);
