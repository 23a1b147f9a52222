// Zoning: a page of several columns or blocks is cut recursively along the
// widest empty bands between its boxes (an X-Y cut) into final zones; the
// text lines of each final zone are appended to the line table in the order
// the zones are reached (first part of every cut before the second).
#pragma once

#include "core/pixel.h"

// Finds the lines of the zone (columns x..x+w-1, rows y..y+h-1) zone by zone;
// depth counts the cuts above it. 0, or -1 when depth exceeds the guard.
int detect_lines2(pixmap* page, int x, int y, int w, int h, int depth);
