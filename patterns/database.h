// The pattern database: learnt character images that supplement the rules.
// A database is a directory holding the list file "db.lst" (one pattern per
// line: image file name and code or quoted text) and one PBM image per
// pattern. load_db fills the job's pattern list from it, ocr_db names an
// unrecognised box after the nearest pattern and, with the extend mode, asks
// the user on the terminal what the box is; store_db appends a taught box to
// the directory.
// Loaded pattern boxes and their images belong to the pattern list; free_db
// releases them at the end of the job. Taught page boxes stay owned by the
// job's box list (the two lists share them).
#pragma once

#include <cstdio>

#include "core/box.h"
#include "core/job.h"

// Loads directory + "db.lst" and its images into the job's pattern list.
// 0 after loading, 1 when db.lst cannot be opened.
int load_db();

// Appends the box to the database on disk: a new image file and a db.lst
// line. 0 stored; 1 db.lst not writable; 2 no memory; -1 the copy failed;
// 3 every image name tried exists (nothing is overwritten or appended).
int store_db(box* b);

// Difference of a pattern box (on its pixmap p1) and a box (on p2), sampled
// on a grid of the pattern: 0 equal .. 100.
int distance2(const pixmap* p1, const box* pattern, const pixmap* p2, const box* b, int cs);

// The code of the nearest pattern (within distance 5) for the box,
// NOT_RECOGNIZED when none; with the extend mode an unnamed box goes to the
// learning dialogue on standard input.
charcode ocr_db(box* b);

// The learning dialogue for one box, answers read from the stream: the code
// typed (a text answer gives PICTURE and the box's object text), or
// NOT_RECOGNIZED when the user gives none. A kept answer sets the box's code
// and appends the box to the pattern list (and with "2" to the disk).
charcode learn_box(box* b, std::FILE* answers);

// Releases the patterns load_db made for this job and the pattern list.
void free_db(job_record* job);
