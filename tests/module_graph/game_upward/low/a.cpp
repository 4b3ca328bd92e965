#include "game/low/a.h"
#include "game/high/b.h"
