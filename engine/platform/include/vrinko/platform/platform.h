#pragma once
// Module platform: the operating system's side of the engine, behind SDL-free headers.
//
// Provides: starting the platform layer once per process (startPlatform), the window (Window:
// opening it, full screen, its size) and the event pump (Window::pollEvents), which turns the
// platform's events into RawInput records and WindowEvents. SDL stays in this module's back-end
// files (src/); the render back end finds the native window by Window::id().
// Depends on: core.
#include "vrinko/platform/raw_input.h"
#include "vrinko/platform/window.h"
