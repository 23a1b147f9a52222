// The weighted candidate list of a box: setac records one opinion about a
// box (composed with the box's modifier, ordered by weight, at most nine
// distinct codes), testac asks how strongly a code was proposed.
#pragma once

#include "core/box.h"

// Records the candidate; always 0. Slot 0 also becomes the box's code c.
int setac(box* b, charcode code, int weight);

// The weight of that exact code among the candidates, 0 when absent.
int testac(box* b, charcode code);
