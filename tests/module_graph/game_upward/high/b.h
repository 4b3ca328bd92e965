#pragma once
#include "game/low/a.h"
