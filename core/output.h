// Debug listings of boxes on standard error and the debug images.
#pragma once

#include "core/pixel.h"

int output_list(pixmap* page, const char* char_list);
int write_img(const char* name, pixmap* ppo, pixmap* page, int options);
