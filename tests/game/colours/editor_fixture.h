// The colour editor's tests: the colour fixture's program image with the editor started on the
// model viewer of a small board, driven by player 1's input words frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/colours/colour_editor.h"
#include "game/colours/editor_state.h"
#include "game/colours/palette_files.h"
#include "game/modes/model_viewer.h"
#include "tests/game/colours/colour_fixture.h"

namespace velcor::testing {

// Player 1's input word.
inline constexpr uint16_t kR = 0x001, kL = 0x002, kD = 0x004, kU = 0x008;
inline constexpr uint16_t kLP = 0x010, kMP = 0x020, kHP = 0x040;
inline constexpr uint16_t kLK = 0x080, kMK = 0x100, kHK = 0x200;

// Where the fixture's work RAM says player 1's live colours are.
inline constexpr uint32_t kLiveColours = 0x900400;

class EditorTest : public ColourTest {
 protected:
  void SetUp() override {
    ColourTest::SetUp();
    ASSERT_TRUE(colours::RomAsExpected());
    ram[0x84D1] = uint8_t(kLiveColours >> 16);
    ram[0x84D2] = uint8_t(kLiveColours >> 8);
    ram[0x84D3] = uint8_t(kLiveColours);
    colours::SeedEditorRandom(7);
    colours::StartEditor(*board);
    ASSERT_TRUE(colours::Editor().running);
  }
  void TearDown() override {
    colours::ForgetEditor();
    EndModel();
    ColourTest::TearDown();
  }

  // One editor frame with player 1 holding input.
  void Frame(uint16_t input = 0) {
    board->input1 = input;
    colours::EditorBeforeFrame(*board);
    ++frames;
  }
  // Runs (input, frames) pairs in order.
  void Run(std::initializer_list<std::pair<uint16_t, int>> steps) {
    for (const auto& [input, count] : steps)
      for (int i = 0; i < count; ++i) Frame(input);
  }
  // Each input word for one frame, with a frame of nothing after it.
  void Tap(const std::vector<uint16_t>& inputs) {
    for (uint16_t input : inputs) Run({{input, 1}, {0, 1}});
  }
  void ToRow(int row) {
    while (colours::Editor().row != row) Tap({kD});
  }
  static uint16_t Twelve(uint16_t word) { return word & 0x0FFF; }
  uint16_t Own(int set, int line, int index) const { return Twelve(Word(At(0, set, line, index))); }
  uint16_t Live(int line, int index) { return board->Read16(kLiveColours + 32 * line + 2 * index); }
  std::filesystem::path File() const { return Palettes() / "Character 1.txt"; }

  int frames = 0;
};

}  // namespace velcor::testing
