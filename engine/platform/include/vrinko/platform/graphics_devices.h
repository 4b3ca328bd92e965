#pragma once
// Whether the machine has a device a hardware OpenGL driver could draw with, told from the device
// folder alone, without loading any driver. Asking SDL for an accelerated renderer on a machine
// with none (a virtual display, a container, a server) loads the software rasteriser to find out
// it is one: on Mesa that is llvmpipe with LLVM, some 55 MiB resident for the whole run (and its
// share of opening the window), only to be put aside for our own drawing path.
#include <filesystem>

namespace vrinko {

enum class GraphicsDevices {
  None,     // no device a GPU driver opens: any OpenGL here is a software rasteriser
  Some,     // a DRM node or a vendor's device: OpenGL may be on a graphics card
  Unknown,  // not a system whose devices we know how to read (ask OpenGL itself)
};

// Looks in `devices` (the system's device folder) for DRM nodes (dri/card*, dri/renderD*) and the
// vendor driver's control device (nvidiactl, nvidia0...), which every hardware OpenGL driver on
// Linux opens. Elsewhere, or when the folder cannot be read, Unknown.
GraphicsDevices graphicsDevices(const std::filesystem::path& devices = "/dev");

}  // namespace vrinko
