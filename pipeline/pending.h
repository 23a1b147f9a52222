// Pipeline passes that are not built yet; each keeps its final name and
// signature and does nothing.
#pragma once

#include "core/pixel.h"
