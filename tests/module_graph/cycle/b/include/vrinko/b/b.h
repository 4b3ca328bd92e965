#pragma once
#include "vrinko/a/a.h"
