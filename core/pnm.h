// Portable anymap input and output: P1..P6 read into an 8-bit grey pixmap
// from a file, from standard input ("-") or through the conversion command
// that the file name's suffix picks; raw PGM, PBM and PPM written.
// Conversion commands run without a shell: the table's command words plus
// the file name as one argument, their output read through a pipe up to the
// end of the page, then the pipe closed and the command waited for, on every
// ending; a command whose output ends with the page must have succeeded, a
// command that fails ends the run like a bad file.
#pragma once

#include <cstdio>

#include "core/pixel.h"

// The command of the first suffix found anywhere in the name, or null.
const char* testsuffix(const char* name);
// Next header or plain-data character with comments removed; EOF at the end.
int read_char(std::FILE* f);
// Reads one page into p (new buffer owned by the caller) or ends the run.
void readpgm(const char* name, pixmap* p, int verbose);
// Reads one anymap (magic, header, pixels) from an open stream into p
// without closing it; readpgm's work after it has chosen the input.
void read_pnm(std::FILE* f, pixmap* p, int verbose);
int writepgm(const char* name, pixmap* p);
int writepbm(const char* name, pixmap* p);  // packs p's buffer in place
int writeppm(const char* name, pixmap* p);
