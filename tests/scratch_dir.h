#pragma once
// A scratch folder for the running test: one per process and test, since ctest runs every test
// in a process of its own and many at once; and one plain folder even for a parameterised test,
// whose name carries a "/" (a nested folder that removing the outer one would leave behind).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace vrinko::testing {

inline std::filesystem::path scratchDir(const std::string& prefix) {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return std::filesystem::temp_directory_path() / (prefix + "_" + std::to_string(::getpid()) + "_" + name);
}

}  // namespace vrinko::testing
