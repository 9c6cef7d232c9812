/*
 * Checks the embedded fonts and the text measuring and shortening built on them. The text tests
 * run on the UiFrame fixture, which loads the fonts and sets scale 1 before each test, and they
 * measure inside a frame. Expected widths come from text_size itself rather than from fixed pixel
 * numbers, so fit_start is held to the same measure that the tests use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "launcher/ui/ui.h"
#include "tests/launcher/ui/ui_frame.h"

namespace {

// One character but three bytes in UTF-8, so the tests skip it by its size() and not by 1.
const std::string kEllipsis = "\xE2\x80\xA6";

TEST(UiBlob, HoldsTheTwoTrueTypeFaces) {
  for (const char* name : {"font_regular", "font_semibold"}) {
    std::span<const uint8_t> data = ui::blob(name);
    ASSERT_GT(data.size(), 100000u) << name;
    // A TrueType file starts with the version 0x00010000.
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(data[1], 1);
    EXPECT_EQ(data[2], 0);
    EXPECT_EQ(data[3], 0);
  }
  EXPECT_NE(ui::blob("font_regular").data(), ui::blob("font_semibold").data());
  // An unknown or empty name gives an empty span, not a failure.
  EXPECT_TRUE(ui::blob("font_bold").empty());
  EXPECT_TRUE(ui::blob("").empty());
}

using UiText = UiFrame;

TEST_F(UiText, LoadsRegularAsTheDefaultAndSemiBoldSecond) {
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  ASSERT_EQ(atlas->Fonts.Size, 2);
  EXPECT_EQ(atlas->Fonts[0], ui::font(ui::Font::Regular));
  EXPECT_EQ(atlas->Fonts[1], ui::font(ui::Font::SemiBold));
  EXPECT_EQ(atlas->Sources[0].FontDataSize, static_cast<int>(ui::blob("font_regular").size()));
  EXPECT_EQ(atlas->Sources[1].FontDataSize, static_cast<int>(ui::blob("font_semibold").size()));
  EXPECT_EQ(atlas->Sources[0].OversampleH, 2);
  EXPECT_EQ(atlas->Sources[1].OversampleV, 2);
  ui::load_fonts();  // again: the atlas is emptied first
  EXPECT_EQ(atlas->Fonts.Size, 2);
}

TEST_F(UiText, SizesFollowFontSizeAndScale) {
  frame([] {
    ImVec2 regular = ui::text_size("Controllers", ui::Font::Regular, 14);
    ImVec2 bold = ui::text_size("Controllers", ui::Font::SemiBold, 14);
    ImVec2 big = ui::text_size("Controllers", ui::Font::Regular, 28);
    EXPECT_GT(bold.x, regular.x);
    EXPECT_NEAR(big.x, 2 * regular.x, 1);
    ImVec2 wrapped = ui::text_size("one two three four five six", ui::Font::Regular, 14, 60);
    EXPECT_LE(wrapped.x, 60);
    EXPECT_GT(wrapped.y, regular.y * 1.5f);
  });
  // Sizes are given unscaled: at scale 2, text of size 14 measures about 28 pixels high.
  ui::apply_style(2);
  frame([] {
    EXPECT_NEAR(ui::text_size("x", ui::Font::Regular, 14).y, 28, 1);
  });
}

TEST_F(UiText, FitStartKeepsTheEndOfWhatDoesNotFit) {
  frame([] {
    const std::string path = "/home/player/games/arcade/sets/trvnu.zip";
    auto width = [](const std::string& s) { return ui::text_size(s.c_str(), ui::Font::Regular, 14).x; };
    EXPECT_EQ(ui::fit_start(path, ui::Font::Regular, 14, width(path)), path);
    EXPECT_EQ(ui::fit_start(path, ui::Font::Regular, 14, 1000), path);
    // The width is exactly that of the expected result, so this also checks that a text just as
    // wide as the limit counts as fitting.
    EXPECT_EQ(ui::fit_start(path, ui::Font::Regular, 14, width(kEllipsis + "sets/trvnu.zip")),
              kEllipsis + "sets/trvnu.zip");
    // With no room at all the ellipsis still comes back, although it is wider than the limit; an
    // empty text fits in 0 and stays empty.
    EXPECT_EQ(ui::fit_start(path, ui::Font::Regular, 14, 0), kEllipsis);
    EXPECT_EQ(ui::fit_start("", ui::Font::Regular, 14, 0), "");
  });
}

TEST_F(UiText, FitStartNeverSplitsACharacter) {
  frame([] {
    // Mixes characters of one, two and three bytes, so a cut at a plain byte offset would often
    // land inside one.
    const std::string path = "/m\xC3\xBCsica/\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0/\xC3\xA9t\xC3\xA9.zip";
    float full = ui::text_size(path.c_str(), ui::Font::Regular, 14).x;
    // Stops short of the full width, because from there on the path comes back whole, without the
    // ellipsis this loop expects.
    for (float w = 0; w < full; w += 1) {
      std::string fit = ui::fit_start(path, ui::Font::Regular, 14, w);
      ASSERT_EQ(fit.rfind(kEllipsis, 0), 0u) << w;
      std::string rest = fit.substr(kEllipsis.size());
      ASSERT_TRUE(path.ends_with(rest)) << w;
      // A lone ellipsis may be wider than w, so the width limit holds only once some of the path
      // is kept.
      if (!rest.empty()) {
        // UTF-8 continuation bytes have the form 10xxxxxx; the kept part must not begin with one.
        EXPECT_NE(static_cast<unsigned char>(rest[0]) & 0xC0, 0x80) << w;
        EXPECT_LE(ui::text_size(fit.c_str(), ui::Font::Regular, 14).x, w);
      }
      // One character more would not fit.
      size_t more = path.size() - rest.size();
      if (more == 0) continue;
      // Steps back to the first byte of the previous character: with ".zip" kept, it passes the
      // second byte of the two-byte letter before it and stops on the first.
      do --more; while (more > 0 && (static_cast<unsigned char>(path[more]) & 0xC0) == 0x80);
      const std::string longer = kEllipsis + path.substr(more);
      EXPECT_GT(ui::text_size(longer.c_str(), ui::Font::Regular, 14).x, w) << w;
    }
  });
}

TEST_F(UiText, FitStartOfAVeryLongTextKeepsItsEnd) {
  frame([] {
    std::string path(1 << 20, 'a');
    path += "/trvnu.zip";
    const std::string fit = ui::fit_start(path, ui::Font::Regular, 14, 300);
    EXPECT_EQ(fit.rfind(kEllipsis, 0), 0u);
    EXPECT_TRUE(fit.ends_with("/trvnu.zip"));
    EXPECT_LE(ui::text_size(fit.c_str(), ui::Font::Regular, 14).x, 300);
    // About a million bytes go in, but only the few that fit in 300 pixels may come out.
    EXPECT_LT(fit.size(), 200u);
  });
}

}  // namespace
