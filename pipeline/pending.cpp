#include "pipeline/pending.h"
