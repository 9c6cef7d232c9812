// The window loop's controls applied to a run on the test cartridge.
#include "port/window/controls_pass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "port/outputs/not_saved.h"
#include "port/port.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_registry.h"
#include "tests/port/forget_run.h"
#include "tests/port/run_program.h"
#include "tests/temp_folder.h"

namespace {

constexpr uint16_t kLp = 0x10, kStart = 0x400, kCoin = 0x800, kUp = 8;

class ControlsPass : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string zip = runprogram::CartridgeZip();
    if (zip.empty()) GTEST_SKIP() << "the test cartridge is not built";
    velcor::TheGame() = velcor::Game{};
    velcor::SetSlowMotion(1);
    port_.options.rom_path = zip;
    port_.options.cpu_mode = "interp";
    std::string message;
    ASSERT_TRUE(port_.Init(message)) << message;
    port_.input1 = 0x1234;
    port_.input2 = 0x0567;
  }
  void TearDown() override { port_testing::ForgetRun(); }

  void Pass(uint16_t held1, uint16_t held2, bool startBack = false, bool trigger = false,
            bool service = false) {
    port::DeviceState d;
    d.held[0] = held1;
    d.held[1] = held2;
    d.start_back = startBack;
    d.left_trigger = trigger;
    d.service = service;
    port::ApplyControls(port_, state_, screen_, d);
  }

  port::Port port_;
  port::ControlsState state_;
  port::MenuScreen screen_;
};

TEST_F(ControlsPass, WordsReachTheRunWithoutWhatStartBackHeldOver) {
  Pass(kLp, kUp);
  EXPECT_EQ(port_.input1, kLp);
  EXPECT_EQ(port_.input2, kUp);
  Pass(kStart | kCoin | kLp, 0, true);  // START+BACK opens the menu
  EXPECT_TRUE(port_.menu.IsOpen());
  EXPECT_TRUE(screen_.redraw);
  EXPECT_EQ(screen_.height, 672u);
  EXPECT_EQ(screen_.picture.size(), size_t(screen_.width) * screen_.height);
  EXPECT_EQ(port_.input1, 0);
  Pass(kStart | kCoin | kLp, 0, true);  // held: nothing new
  EXPECT_TRUE(port_.menu.IsOpen());
  Pass(kLp, 0);
  EXPECT_EQ(port_.input1, 0);  // still held since START+BACK
  Pass(0, 0);
  Pass(kLp, 0);
  EXPECT_EQ(port_.input1, kLp);
}

TEST_F(ControlsPass, ServiceAndTestSwitches) {
  Pass(0, 0, false, false, true);
  EXPECT_TRUE(port_.service_held);
  Pass(0, 0);
  EXPECT_FALSE(port_.service_held);
  port::TestSwitchKey(port_);
  EXPECT_TRUE(port_.test_held);
  port::TestSwitchKey(port_);
  EXPECT_FALSE(port_.test_held);
}

TEST_F(ControlsPass, AMovieOrMadeUpInputKeepsOnlyTheWords) {
  for (bool movie : {true, false}) {
    SCOPED_TRACE(movie ? "movie" : "made-up input");
    port_.options.movie_path = movie ? "replay.txt" : "";
    port_.options.auto_on = !movie;
    port_.menu.Close();
    state_ = {};
    Pass(kLp, kUp, false, false, true);
    EXPECT_EQ(port_.input1, 0x1234);
    EXPECT_EQ(port_.input2, 0x0567);
    // The movie does not hold the switches: the keys that work them do nothing.
    EXPECT_FALSE(port_.service_held);
    port::TestSwitchKey(port_);
    EXPECT_FALSE(port_.test_held);
    Pass(kStart | kCoin, 0, true);  // the menu still opens from a pad
    EXPECT_TRUE(port_.menu.IsOpen());
    Pass(0, 0);
  }
  // The left trigger still steps a stopped run.
  port_.menu.Close();
  port_.Key('p', 0);
  ASSERT_TRUE(port_.stopped);
  port_.Key('o', 0);
  int32_t before = port_.single_frames;
  Pass(0, 0, false, true);
  EXPECT_EQ(port_.single_frames, before + 1);
  EXPECT_EQ(port_.input1, 0x1234);
}

// F5 onto a slot it cannot write is a save that failed: said once, and the run ends with 1. F9
// from an empty slot loses nothing: said, and the run ends as usual.
TEST_F(ControlsPass, AStateKeyThatFailsSaysWhy) {
  testfiles::TempFolder folder;
  port_.options.eeprom_path = (folder / "eeprom.bin").string();
  const std::string slot = (folder / "state1.bin").string();
  const struct {
    bool save;
    bool folder_in_the_way;
    std::string said;
    bool not_saved;
  } cases[] = {
      {true, true, "state 1: cannot write " + slot + ": it is not a regular file\n", true},
      {false, false, "state 1: cannot read " + slot + "\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.save ? "F5" : "F9");
    std::filesystem::remove_all(slot);
    if (c.folder_in_the_way) std::filesystem::create_directory(slot);
    port::ForgetNotSaved();
    ::testing::internal::CaptureStderr();
    port::StateKey(port_, c.save);
    port::StateKey(port_, c.save);  // the same again is not said twice
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, c.not_saved ? c.said : c.said + c.said);
    EXPECT_EQ(port::SomethingNotSaved(), c.not_saved);
  }
  port::ForgetNotSaved();
}

}  // namespace
