// The pattern database: learnt character images that supplement the rules.
// Only the matching entry point exists yet.
#pragma once

#include "core/box.h"

// The database's code for the box, NOT_RECOGNIZED when none. Not built yet:
// it names nothing and leaves the box alone.
charcode ocr_db(box* b);
