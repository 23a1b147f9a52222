// Single-box recognition, the engine's entry point for one box of the page:
// trims the box to its ink, looks for an accent, isolates the main shape in
// a scratch image and runs the rule chain, with a bottom-stroke cut and
// retries under the other pixel filters and thresholds while the best
// candidate is weak. Not re-entrant (one static scratch image).
#pragma once

#include <cstddef>

#include "core/box.h"

// Largest trimmed box (in pixels) that is recognised; larger ones are
// pictures. Also the size of the scratch image.
constexpr std::size_t SHAPE_CAPACITY = 20000;

// The code found, NOT_RECOGNIZED, or PICTURE for a box that is too large.
// The pipeline passes level 0; level 1 is the retry without the accent.
// cs must leave the outside value 248 paper in every attempt (cs + 32 <= 248).
charcode whatletter(box* b, int cs, int level);

// Raises the job's pixel filter for a scope and restores the value it had
// on every way out.
struct pixel_filter_raise {
  explicit pixel_filter_raise(int by);
  ~pixel_filter_raise();
  pixel_filter_raise(const pixel_filter_raise&) = delete;
  pixel_filter_raise& operator=(const pixel_filter_raise&) = delete;
  int saved;
};
