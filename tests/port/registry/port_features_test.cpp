/*
 * Checks how stored choice numbers become the window size, scaling and picture shape the frontend
 * uses. Values arrive through LoadFeatures in the first test and through SetFeatureValue in the
 * second, and the port functions then read them.
 */
#include "port/registry/port_features.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/port/registry/registry_fixture.h"
#include "tests/temp_folder.h"

namespace {

class PortFeatures : public registryfixture::RegistryTest {};

// A number out of range depends on its source: window_size=9 in the file falls back to choice 0
// and gives 3, while in the features text it is clamped to choice 4 and gives 6.
TEST_F(PortFeatures, WindowSizeFromEveryKindOfValue) {
  testfiles::TempFolder folder;
  std::string settings = (folder / "settings.ini").string();
  struct Case {
    const char* name;
    const char* file;
    const char* features;
    int height;
  } cases[] = {
      {"default", "", "", 3},
      {"second choice", "window_size=1", "", 2},
      {"last choice", "window_size=4", "", 6},
      {"file past the last choice reads as the first", "window_size=9", "", 3},
      {"features past the last choice", "", "window_size=9", 6},
      {"features below the first choice", "", "window_size=-1", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // preset=custom lets the file's own values count.
    testfiles::WriteFile(settings, std::string("[features]\npreset=custom\n") + c.file + "\n");
    velcor::LoadFeatures(settings, c.features);
    EXPECT_EQ(port::WindowSize(), c.height);
  }
}

TEST_F(PortFeatures, DisplayChoicesAreClamped) {
  struct Case {
    // One number goes to all three features, though their ranges differ: 3 is clamped to 2 for
    // scaling and shape but is a valid window size choice, giving 5.
    int32_t value;
    port::Scaling scaling;
    port::Shape shape;
    int height;
  } cases[] = {
      {-1, port::Scaling::Sharp, port::Shape::FourByThree, 3},
      {0, port::Scaling::Sharp, port::Shape::FourByThree, 3},
      {1, port::Scaling::WholePixels, port::Shape::SquarePixels, 2},
      {2, port::Scaling::Smooth, port::Shape::Fill, 4},
      {3, port::Scaling::Smooth, port::Shape::Fill, 5},
      {9, port::Scaling::Smooth, port::Shape::Fill, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    velcor::SetFeatureValue("display_scaling", c.value);
    velcor::SetFeatureValue("display_shape", c.value);
    velcor::SetFeatureValue("window_size", c.value);
    EXPECT_EQ(port::DisplayScaling(), c.scaling);
    EXPECT_EQ(port::DisplayShape(), c.shape);
    EXPECT_EQ(port::WindowSize(), c.height);
  }
}

}  // namespace
