#include "patterns/database.h"

charcode ocr_db(box*) { return NOT_RECOGNIZED; }
