// Telling from the device folder whether OpenGL could be on a graphics card.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "store/temp_dir.h"
#include "vrinko/platform/graphics_devices.h"

namespace vrinko {
namespace {

namespace fs = std::filesystem;

struct DeviceCase {
  const char* name;
  std::vector<const char*> files;    // created empty (device nodes need no more to be found)
  std::vector<const char*> folders;  // created empty
  GraphicsDevices expected;
};

class GraphicsDeviceFolder : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(GraphicsDeviceFolder, TellsWhetherAGpuDriverCouldDraw) {
  const DeviceCase& c = GetParam();
  storetest::TempDir dev;
  ASSERT_FALSE(dev.path().empty());
  for (const char* f : c.folders) fs::create_directories(dev.path() / f);
  for (const char* f : c.files) {
    fs::create_directories((dev.path() / f).parent_path());
    std::ofstream(dev.path() / f).put('\0');
  }
#if defined(__linux__)
  EXPECT_EQ(graphicsDevices(dev.path()), c.expected);
#else
  EXPECT_EQ(graphicsDevices(dev.path()), GraphicsDevices::Unknown);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GraphicsDeviceFolder,
    ::testing::Values(
        // A container or a virtual display: the usual devices, none of a graphics card.
        DeviceCase{"NoDri", {"null", "zero", "tty0", "fb0"}, {"shm", "pts"}, GraphicsDevices::None},
        DeviceCase{"EmptyDri", {"null"}, {"dri"}, GraphicsDevices::None},
        // Links to the nodes without the nodes themselves are no device.
        DeviceCase{"OnlyLinkFolders", {"dri/by-path/pci-0000:00:02.0-card"}, {}, GraphicsDevices::None},
        DeviceCase{"DrmCard", {"dri/card0"}, {}, GraphicsDevices::Some},
        DeviceCase{"RenderNodeOnly", {"dri/renderD128"}, {}, GraphicsDevices::Some},
        DeviceCase{"VendorDriver", {"nvidiactl", "nvidia0"}, {}, GraphicsDevices::Some}),
    [](const ::testing::TestParamInfo<DeviceCase>& i) { return std::string(i.param.name); });

TEST(GraphicsDevices, AnUnreadableFolderIsUnknownNotNone) {
  // Not knowing must not turn a graphics card off.
  storetest::TempDir dev;
  ASSERT_FALSE(dev.path().empty());
  EXPECT_EQ(graphicsDevices(dev.path() / "missing"), GraphicsDevices::Unknown);
  std::ofstream(dev.path() / "plain").put('\0');
  EXPECT_EQ(graphicsDevices(dev.path() / "plain"), GraphicsDevices::Unknown);
}

}  // namespace
}  // namespace vrinko
