/*
 * Checks the widget kit's frame-driven state without an ImGui context: begin_frame sets the time
 * step, animate moves a keyed value by it, and animating tells whether more frames are wanted.
 * This state outlives a test, so the tests that use it first call settle and take keys of their
 * own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "launcher/ui/ui.h"

namespace {

// Lets every requested frame run out.
void settle() {
  for (int i = 0; i < 100; ++i) ui::begin_frame(1.0f / 60);
}

TEST(UiAnimation, FirstCallTakesTheTargetThenGlides) {
  settle();
  const unsigned key = 0xA0000001;
  EXPECT_EQ(ui::animate(key, 5, 10), 5);
  EXPECT_FALSE(ui::animating());

  ui::begin_frame(0.05f);
  float v = ui::animate(key, 1, 10);
  // The gap to the target shrinks by exp(-time * speed): 0.05 s at speed 10 leaves about 61% of
  // the 4 between 5 and 1, so v is near 3.43.
  EXPECT_NEAR(v, 5 + (1 - 5) * (1 - std::exp(-0.05f * 10)), 1e-5);
  EXPECT_TRUE(ui::animating());

  // Keeps moving until it lies within 0.002 of the target, then sits on it.
  int frames = 0;
  do {
    ui::begin_frame(0.05f);
    v = ui::animate(key, 1, 10);
  } while (ui::animating() && ++frames < 1000);
  EXPECT_EQ(v, 1);
  ui::begin_frame(0.05f);
  EXPECT_EQ(ui::animate(key, 1, 10), 1);
  EXPECT_FALSE(ui::animating());
}

TEST(UiAnimation, FrameTimeIsCapped) {
  settle();
  const unsigned slow = 0xA0000002, capped = 0xA0000003;
  ui::animate(slow, 0, 5);
  ui::animate(capped, 0, 5);
  ui::begin_frame(0.1f);
  float a = ui::animate(slow, 1, 5);
  ui::begin_frame(30);  // a long pause
  float b = ui::animate(capped, 1, 5);
  // Both values cover the same distance, though one frame took 0.1 s and the other 30 s; uncapped,
  // the second would already be at 1.
  EXPECT_FLOAT_EQ(a, b);
  EXPECT_LT(b, 1);
}

TEST(UiAnimation, SetValueStoresAndKeepsDrawing) {
  settle();
  const unsigned key = 0xA0000004;
  ui::set_value(key, 0.25f);
  EXPECT_TRUE(ui::animating());
  ui::begin_frame(1.0f / 60);
  EXPECT_GT(ui::animate(key, 1, 20), 0.25f);  // glides from the stored value
}

TEST(UiAnimation, RequestedFramesKeepTheLargestCount) {
  settle();
  EXPECT_FALSE(ui::animating());
  ui::request_frames(3);
  // The smaller, later request must not cut the three frames short.
  ui::request_frames(1);
  for (int i = 0; i < 3; ++i) {
    ui::begin_frame(1.0f / 60);
    EXPECT_TRUE(ui::animating()) << i;
  }
  ui::begin_frame(1.0f / 60);
  EXPECT_FALSE(ui::animating());
}

TEST(UiAnimation, EaseOutIsClamped) {
  struct Case {
    float t, want;
  };
  const Case cases[] = {{-1, 0}, {0, 0}, {0.5f, 0.875f}, {1, 1}, {3, 1}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ui::ease_out(c.t), c.want) << c.t;
}

}  // namespace
