#include "vrinko/platform/graphics_devices.h"

#include <string>
#include <system_error>

namespace vrinko {

namespace {
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

GraphicsDevices graphicsDevices(const std::filesystem::path& devices) {
#if defined(__linux__)
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(devices, ec)) return GraphicsDevices::Unknown;
  // The proprietary driver opens its own devices, not DRM nodes, for OpenGL.
  for (fs::directory_iterator it(devices, ec), end; !ec && it != end; it.increment(ec))
    if (startsWith(it->path().filename().string(), "nvidia")) return GraphicsDevices::Some;
  if (ec) return GraphicsDevices::Unknown;
  const fs::path dri = devices / "dri";
  const bool hasDri = fs::exists(dri, ec);
  if (ec) return GraphicsDevices::Unknown;
  if (!hasDri) return GraphicsDevices::None;
  // by-path/ and the like only link to the nodes themselves.
  for (fs::directory_iterator it(dri, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (startsWith(name, "card") || startsWith(name, "renderD")) return GraphicsDevices::Some;
  }
  return ec ? GraphicsDevices::Unknown : GraphicsDevices::None;
#else
  (void)devices;
  return GraphicsDevices::Unknown;
#endif
}

}  // namespace vrinko
