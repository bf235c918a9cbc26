// Whether a device folder holds the nodes pads need, on folders written here.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/input/PadDevices.h"
#include "tools/fixture/TempFolder.h"

TEST(PadDevices, InputFolderOrRawHidNodesMeanPadsCanBeLookedFor) {
  const fixture::TempFolder devices("pad_devices");
  const std::string folder = devices.Path();
  EXPECT_FALSE(HasInputDeviceNodes(folder + "/missing"));
  devices.Write("null", "");
  devices.Write("hid/x", "");
  devices.Write("inputs", "");
  EXPECT_FALSE(HasInputDeviceNodes(folder));
  devices.Write("hidraw0", "");
  EXPECT_TRUE(HasInputDeviceNodes(folder));
  std::filesystem::remove(folder + "/hidraw0");
  std::filesystem::create_directories(folder + "/input");
  EXPECT_TRUE(HasInputDeviceNodes(folder));
}
