#include "pipeline/pitch.h"

// Placeholder: the pitch is not measured yet.
int monospaced = 0;
int pitch_mono = 0;
int pitch_prop = 0;
void measure_pitch() {}
