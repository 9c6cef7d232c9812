// The picture as the player sees it: the game's picture with the HUD and the status line.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "port/menu/font5x7.h"
#include "port/port.h"
#include "port/registry/frontend_services.h"
#include "runtime/board/machine.h"
#include "tests/port/menu/blend_reference.h"
#include "tests/runtime/board/machine_fixture.h"

namespace {

using testdraw::BlendByChannel;

// Gives a port a machine with a known picture, calls Shown and compares the result with one worked
// out here pixel by pixel. Picture sets the row width and the pixels, and WithStatus draws the
// expected status line over them. The HUD boxes and the slow motion are set through free functions
// outside the port, so TearDown puts them back for the next test.
class Shown : public ::testing::Test {
 protected:
  void SetUp() override {
    port_.machine = std::make_unique<velcor::Machine>(set_);
    Picture(384);
  }
  void TearDown() override {
    velcor::SetHud({});
    velcor::SetBoxes({});
    velcor::SetSlowMotion(1);
  }
  void Picture(int rowWidth) {
    velcor::Machine& m = *port_.machine;
    m.rowWidth = rowWidth;
    m.picture.resize(size_t(rowWidth) * 224);
    // The product is cut to 32 bits and shifted, so neighbouring pixels differ and the top byte is
    // 0; a picture drawn one pixel off would not match.
    for (size_t i = 0; i < m.picture.size(); i++) m.picture[i] = uint32_t(i * 2654435761u) >> 8;
  }
  // The machine's picture with the status text centred in rows 211 to 222 over a darkened band.
  std::vector<uint32_t> WithStatus(const std::string& text) const {
    const velcor::Machine& m = *port_.machine;
    const int width = m.rowWidth, n = int(text.size());
    std::vector<uint32_t> want(m.picture.begin(), m.picture.begin() + width * 224);
    // A character takes 6 columns, 5 of glyph and 1 of gap. "STOPPED  frame 1234" has 19, so in
    // 384 pixels it starts at (384 - 114) / 2 = 135.
    const int x0 = (width - 6 * n) / 2;
    for (int y = 211; y <= 222; y++)
      for (int x = x0 - 3; x < x0 + 6 * n + 3; x++)
        want[size_t(y * width + x)] = BlendByChannel(want[size_t(y * width + x)], 0xDC1E1614);
    for (int i = 0; i < n; i++)
      for (int c = 0; c < 5; c++)
        for (int b = 0; b < 8; b++)
          if (port::Glyph(static_cast<unsigned char>(text[size_t(i)]))[c] >> b & 1)
            want[size_t((213 + b) * width + x0 + 6 * i + c)] = 0xFFFFFFFF;
    return want;
  }

  velcor::RomSet set_ = velcor::testing::TinySet();
  port::Port port_;
};

TEST_F(Shown, RunningAtFullSpeedShowsThePicture) {
  std::vector<uint32_t> out;
  port_.Shown(out);
  EXPECT_EQ(out, std::vector<uint32_t>(port_.machine->picture.begin(),
                                       port_.machine->picture.begin() + 384 * 224));
}

TEST_F(Shown, StatusLine) {
  std::vector<uint32_t> out;
  port_.stopped = true;
  port_.frame = 1234;
  port_.Shown(out);
  EXPECT_EQ(out, WithStatus("STOPPED  frame 1234"));

  // Centred on column 256 of a 512-pixel row.
  Picture(512);
  port_.stopped = false;
  velcor::SetSlowMotion(4);
  port_.Shown(out);
  EXPECT_EQ(out, WithStatus("SPEED 1/4"));
}

// The HUD goes under the status line.
TEST_F(Shown, HudBeforeTheStatusLine) {
  velcor::SetBoxes({{0, 200, 384, 24, 10, 20, 30, 255}});
  port_.stopped = true;
  std::vector<uint32_t> out;
  port_.Shown(out);
  // Row 205 is above the status band, so the box shows alone: 10, 20, 30 become 0x0A, 0x14, 0x1E
  // from the low byte up.
  EXPECT_EQ(out[size_t(205 * 384 + 10)], 0xFF1E140Au);
  // Row 212 is inside the band but above the first glyph row, 213, so no letter can cover this
  // pixel.
  EXPECT_EQ(out[size_t(212 * 384 + 150)], BlendByChannel(0xFF1E140A, 0xDC1E1614));
}

}  // namespace
