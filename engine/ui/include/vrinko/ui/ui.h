#pragma once
// The whole interface toolkit in one include.
#include "vrinko/ui/event_system.h"
#include "vrinko/input/input.h"
#include "vrinko/ui/pointer_events.h"
#include "vrinko/ui/button.h"
#include "vrinko/ui/canvas.h"
#include "vrinko/ui/canvas_space.h"
#include "vrinko/ui/graphic.h"
#include "vrinko/ui/input_field.h"
#include "vrinko/ui/layout.h"
#include "vrinko/ui/rect_transform.h"
#include "vrinko/ui/ui_layout_pass.h"
