// Word pitch: whether the page is monospaced and which gap is a word space.
#pragma once

extern int monospaced;
extern int pitch_mono;
extern int pitch_prop;

void measure_pitch();
