#pragma once
#include "vrinko/b/b.h"
