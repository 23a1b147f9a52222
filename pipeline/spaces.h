// Space and line-break boxes between words and lines.
#pragma once

#include "core/pixel.h"

int list_insert_spaces(pixmap* page, int spacewidth);
