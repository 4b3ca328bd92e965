#include "vrinko/a/a.h"
#include "vrinko/b/b.h"
