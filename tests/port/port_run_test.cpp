// The run state in this process: options, stepping, fast-forward, pulses, input sources,
// states and run-ahead on the test cartridge.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "game/spare_machines.h"
#include "port/command_line.h"
#include "port/outputs/not_saved.h"
#include "port/port.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_registry.h"
#include "runtime/board/machine.h"
#include "tests/port/forget_run.h"
#include "tests/port/run_program.h"
#include "tests/temp_folder.h"

namespace {

using testfiles::ReadFile;
using testfiles::TempFolder;
using testfiles::WriteFile;

// ---- Options

port::ReadResult Read(port::Options& o, std::vector<std::string> args) {
  // Options are read from the second argument on, so the program's name must stand first.
  args.insert(args.begin(), "trvn");
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must not grow or move from here on.
  for (std::string& a : args) argv.push_back(a.data());
  // What the reader says about odd values is caught and dropped; only the result and the options
  // count.
  testing::internal::CaptureStderr();
  port::ReadResult result = port::ReadOptions(int(argv.size()), argv.data(), o);
  testing::internal::GetCapturedStderr();
  return result;
}

TEST(ReadOptions, ValuesAndDefaults) {
  port::Options o;
  EXPECT_EQ(Read(o, {}), port::ReadResult::Run);
  EXPECT_EQ(o.rom_path, "rom");
  EXPECT_EQ(o.sound_test_every, 30);
  EXPECT_EQ(o.auto_players, 2);
  // Low above high is an empty range, so nothing is watched by default.
  EXPECT_GT(o.watch_low, o.watch_high);

  // Values are read leniently: "12x" gives 12 and a CPU speed of 0 is raised to 1. Parts left out
  // get defaults, so "--auto 9" sets only the seed and a test switch without an end stays on to
  // the last frame.
  EXPECT_EQ(Read(o, {"--shot-every", "5", "--frames", "12x", "--cpu-speed", "0", "--auto", "9",
                     "--test-switch", "40", "--present-size", "800x600", "--sound-test", "7:1"}),
            port::ReadResult::Run);
  EXPECT_EQ(o.shot_every, 5u);
  EXPECT_EQ(o.shot_prefix, "shot_");
  EXPECT_EQ(o.frame_limit, 12u);
  EXPECT_EQ(o.cpu_speed, 1);
  EXPECT_TRUE(o.auto_on);
  EXPECT_EQ(o.auto_seed, 9u);
  EXPECT_EQ(o.auto_from, 0u);
  EXPECT_EQ(o.auto_players, 2);
  EXPECT_EQ(o.test_switch_from, 40u);
  EXPECT_EQ(o.test_switch_to, UINT64_MAX);
  EXPECT_EQ(o.present_width, 800);
  EXPECT_EQ(o.present_height, 600);
  EXPECT_EQ(o.sound_test_seed, 7u);
  EXPECT_EQ(o.sound_test_every, 1);

  // Reads into the same options again, so each value must replace the earlier one: "many" has no
  // digits and turns the frame limit from 12 to 0. "3:" gives an empty prefix, unlike "5", which
  // keeps "shot_".
  EXPECT_EQ(Read(o, {"--shot-every", "3:", "--auto", "1:20:1", "--test-switch", "4:9",
                     "--present-size", "640", "--frames", "many", "--rom"}),
            port::ReadResult::Run);
  EXPECT_EQ(o.shot_prefix, "");
  EXPECT_EQ(o.auto_from, 20u);
  EXPECT_EQ(o.auto_players, 1);
  EXPECT_EQ(o.test_switch_to, 9u);
  EXPECT_EQ(o.present_height, 0);
  EXPECT_EQ(o.frame_limit, 0u);
  EXPECT_EQ(o.rom_path, "");  // a value option at the end takes ""
}

// The later option wins. "--watch" itself sets the CPU mode to "blocks", which a "--cpu" after it
// replaces, but one before it is lost. A single address is a range with equal ends.
TEST(ReadOptions, WatchAndCpuInOrder) {
  port::Options a;
  Read(a, {"--watch", "ff8000", "--cpu", "native"});
  EXPECT_EQ(a.watch_low, 0xFF8000u);
  EXPECT_EQ(a.watch_high, 0xFF8000u);
  EXPECT_EQ(a.cpu_mode, "native");
  port::Options b;
  Read(b, {"--cpu", "native", "--watch", "ff8000-ff80ff"});
  EXPECT_EQ(b.watch_high, 0xFF80FFu);
  EXPECT_EQ(b.cpu_mode, "blocks");
}

// The unknown option is never reached when it comes after "--list-features", but ends the reading
// with Usage when it comes first.
TEST(ReadOptions, ListFeaturesStopsReading) {
  port::Options o;
  EXPECT_EQ(Read(o, {"--frames", "3", "--list-features", "--bogus"}),
            port::ReadResult::ListFeatures);
  EXPECT_EQ(Read(o, {"--bogus", "--list-features"}), port::ReadResult::Usage);
}

// The text splits at its first colon, so "100:a:b" keeps "a:b". Without a colon there is no name,
// even when the number fits the frame.
TEST(FrameArgument, OnlyAtItsFrame) {
  EXPECT_EQ(port::FrameArgument("100:a.bin", 100), "a.bin");
  EXPECT_EQ(port::FrameArgument("100:a:b", 100), "a:b");
  EXPECT_EQ(port::FrameArgument("100:a.bin", 99), std::nullopt);
  EXPECT_EQ(port::FrameArgument("100", 100), std::nullopt);
  EXPECT_EQ(port::FrameArgument("", 0), std::nullopt);
  EXPECT_EQ(port::FrameArgument("x:a.bin", 0), "a.bin");  // no number reads as 0
  EXPECT_EQ(port::FrameArgument("100:", 100), "");        // an empty name is still a name
}

// Whatever follows the last slash of the EEPROM path is replaced by the state's name. "/data/"
// ends in a slash, so all of it stays as the folder.
TEST(StatePath, BesideTheEepromFile) {
  port::Port p;
  EXPECT_EQ(p.StatePath(3), "state3.bin");
  p.options.eeprom_path = "eeprom.bin";
  EXPECT_EQ(p.StatePath(1), "state1.bin");
  p.options.eeprom_path = "saves/eeprom.bin";
  EXPECT_EQ(p.StatePath(9), "saves/state9.bin");
  p.options.eeprom_path = "/data/";
  EXPECT_EQ(p.StatePath(2), "/data/state2.bin");
}

// ---- Runs on the test cartridge

class PortRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string zip = runprogram::CartridgeZip();
    // Skipping leaves SetUp at once and the test body doesn't run, but TearDown still does, so it
    // must cope with a run that never started.
    if (zip.empty()) GTEST_SKIP() << "the test cartridge is not built";
    // The registry and both speed switches are global, so what another test left there would
    // change this run.
    velcor::TheGame() = velcor::Game{};
    velcor::SetFastForward(false);
    velcor::SetSlowMotion(1);
    // Only options are set here. Init waits for Start, so that a test can still set its movie,
    // keys or other options.
    port_.options.rom_path = zip;
    port_.options.cpu_mode = "interp";
  }
  void TearDown() override {
    // The run leaves global state behind that outlives port_, so it is cleared before the next
    // test.
    port_testing::ForgetRun();
    velcor::LoadFeatures("", "");
    velcor::SetFastForward(false);
  }
  void Start() {
    std::string message;
    // This assertion leaves only Start; a test whose Init failed would still go on.
    ASSERT_TRUE(port_.Init(message)) << message;
  }
  // The board's whole saved state.
  std::vector<uint8_t> Board() {
    std::vector<uint8_t> bytes;
    // The archive writes into bytes while Serialize runs, so two boards can be compared byte by
    // byte.
    auto ar = velcor::Archive::Saving(bytes);
    port_.machine->Serialize(ar);
    return bytes;
  }

  TempFolder folder_;
  port::Port port_;
};

// One tick of fast-forward runs up to 120 frames. The limit cuts the first tick at 50; with 0,
// which means no limit, the second runs in full: 50 + 120 = 170.
TEST_F(PortRun, FastForwardStopsAtTheFrameLimit) {
  Start();
  port_.options.frame_limit = 50;
  velcor::SetFastForward(true);
  EXPECT_TRUE(port_.Tick());
  EXPECT_EQ(port_.frame, 50u);
  port_.options.frame_limit = 0;
  EXPECT_TRUE(port_.Tick());
  EXPECT_EQ(port_.frame, 170u);
  EXPECT_TRUE(port_.machine->samples.empty());  // the sound of those frames is dropped
}

// A counter outside the test, because the hook's lambda captures nothing.
int gFramesLeft = 0;

TEST_F(PortRun, FastForwardThatEndsMidTick) {
  Start();
  // The count falls to 0 before the fifth frame. That frame still runs, and then the tick ends at
  // 5 instead of 120.
  gFramesLeft = 5;
  velcor::TheGame().before_frame = [](velcor::Machine&) {
    if (--gFramesLeft == 0) velcor::SetFastForward(false);
  };
  velcor::SetFastForward(true);
  EXPECT_TRUE(port_.Tick());
  EXPECT_EQ(port_.frame, 5u);
}

// Gives the hook, which captures nothing, a way to reach the run under test.
port::Port* gQuitting = nullptr;

// Quit ends the loops after the pass; the fast-forward pass itself runs on.
TEST_F(PortRun, QuitDuringFastForwardEndsOnlyThePass) {
  Start();
  gQuitting = &port_;
  velcor::TheGame().before_frame = [](velcor::Machine&) {
    if (gQuitting->frame == 3) gQuitting->MenuAct(port::Menu::Action::Quit);
  };
  velcor::SetFastForward(true);
  EXPECT_TRUE(port_.Tick());
  EXPECT_TRUE(port_.quit);
  EXPECT_EQ(port_.frame, 120u);
}

TEST_F(PortRun, KeysStopAndStep) {
  // Each entry is a tick number and a key: p at tick 0, o at tick 2.
  port_.options.keys_script = "0:p,2:o";
  Start();
  EXPECT_FALSE(port_.Tick());  // tick 0: stopped before any frame
  EXPECT_TRUE(port_.stopped);
  // Stopped but not stuck, because the key for tick 2 is still to come.
  EXPECT_FALSE(port_.Stuck());
  EXPECT_FALSE(port_.Tick());
  EXPECT_TRUE(port_.Tick());  // tick 2: one frame on
  EXPECT_EQ(port_.frame, 1u);
  EXPECT_FALSE(port_.Tick());
  EXPECT_EQ(port_.frame, 1u);
  EXPECT_TRUE(port_.Stuck());  // nothing left that could start it again
}

// A command still to come can switch fast-forward on, which runs frames while stopped: the
// run is not stopped for good until it has passed.
TEST_F(PortRun, ACommandStillToComeCanStartAStoppedRun) {
  // The final 4 is the number that "k4" presses, while "cgo" calls the action by its name. Both
  // must reach the same command.
  velcor::TheGame().actions.push_back(
      {"go", "Game", "Go", "", [](velcor::Machine&) { velcor::SetFastForward(true); }, 4});
  for (const char* keys : {"0:p,3:cgo", "0:p,3:k4"}) {
    SCOPED_TRACE(keys);
    // The first script leaves fast-forward on, and as it is global the second run would start with
    // it.
    velcor::SetFastForward(false);
    port::Port p;
    p.options.rom_path = port_.options.rom_path;
    p.options.cpu_mode = "interp";
    p.options.keys_script = keys;
    // Ends the fast-forward pass at frame 7; without it the tick would run 120 frames.
    p.options.frame_limit = 7;
    std::string message;
    ASSERT_TRUE(p.Init(message)) << message;
    for (int i = 0; i < 3; i++) {
      EXPECT_FALSE(p.Tick());
      EXPECT_FALSE(p.Stuck()) << "tick " << i;
    }
    EXPECT_TRUE(p.Tick());  // tick 3: the command switches fast-forward on
    EXPECT_EQ(p.frame, 7u);
  }
}

// Each '-' at tick 0 halves the speed, from 1 to 2 to 4. One tick in four then runs a frame, so 8
// ticks give 2, and '=' takes one step back.
TEST_F(PortRun, SpeedKeysSlowTheTicks) {
  port_.options.keys_script = "0:-,0:-";
  Start();
  int ran = 0;
  // Tick returns whether a frame ran, so adding the results counts those ticks.
  for (int i = 0; i < 8; i++) ran += port_.Tick();
  EXPECT_EQ(port_.menu.SlowBy(), 4);
  EXPECT_EQ(ran, 2);
  port_.Key('=', 0);
  EXPECT_EQ(port_.menu.SlowBy(), 2);
}

TEST_F(PortRun, PulsesAndTestSwitch) {
  port_.options.test_switch_from = 3;
  // The end is left out: 3 to 5 holds the switch in frames 3 and 4.
  port_.options.test_switch_to = 5;
  Start();
  // The pulse begins with the next frame and lasts six, which the list of coin bits below shows.
  port_.MenuAct(port::Menu::Action::Coin);
  std::vector<int> coin, test;
  for (int i = 0; i < 8; i++) {
    port_.RunFrame();
    // Bit 11 is 0x800, the coin bit of player 1's word.
    coin.push_back(port_.machine->input1 >> 11 & 1);
    test.push_back(port_.machine->test);
  }
  EXPECT_EQ(coin, (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(test, (std::vector<int>{0, 0, 0, 1, 1, 0, 0, 0}));
  // Eight frames have run and the range from the options is over, so the switch can only come from
  // the menu now.
  port_.MenuAct(port::Menu::Action::TestSwitch);
  port_.RunFrame();
  EXPECT_EQ(port_.machine->test, 1);
}

TEST_F(PortRun, ReplayedInputGetsNoPulses) {
  // A movie line is the frame number in decimal, then both players' words in hex.
  WriteFile(folder_ / "m.txt", "0 0011 0022\n");
  for (bool movie : {true, false}) {
    SCOPED_TRACE(movie ? "movie" : "made-up input");
    port::Port run;
    run.options = port_.options;
    // The two sources exclude each other here: the first run has only the movie, the second only
    // made-up input.
    run.options.movie_path = movie ? (folder_ / "m.txt").string() : "";
    run.options.auto_on = !movie;
    run.options.auto_from = 1000;  // the words stay 0 until then
    std::string message;
    ASSERT_TRUE(run.Init(message)) << message;
    run.RunFrame();
    for (port::Menu::Action action : {port::Menu::Action::Coin, port::Menu::Action::Player2Start,
                                      port::Menu::Action::TestSwitch}) {
      // The menu is opened for each action, since the refusal has to leave it open with the reason
      // on show.
      run.menu.Open(true);
      run.MenuAct(action);
      EXPECT_TRUE(run.menu.IsOpen());
      EXPECT_EQ(run.menu.menu.message, "Not while a movie or made-up input plays.");
    }
    run.menu.Close();
    // Eight frames are more than a pulse lasts, so one that was queued despite the message would
    // show in the words.
    for (int i = 0; i < 8; i++) {
      run.RunFrame();
      EXPECT_EQ(run.machine->input1, movie ? 0x11 : 0);
      EXPECT_EQ(run.machine->input2, movie ? 0x22 : 0);
      EXPECT_FALSE(run.machine->test);
    }
  }
}

TEST_F(PortRun, MovieWordsHoldUntilTheNextEntry) {
  WriteFile(folder_ / "m.txt", "0 0011 0022\n10 0001 0000\n");
  port_.options.movie_path = (folder_ / "m.txt").string();
  Start();
  // Frames 0 to 9 take the first line. Frame 10, the eleventh to run, takes the second.
  for (int i = 0; i < 10; i++) {
    port_.RunFrame();
    EXPECT_EQ(port_.machine->input1, 0x11);
    EXPECT_EQ(port_.machine->input2, 0x22);
  }
  port_.RunFrame();
  EXPECT_EQ(port_.machine->input1, 0x01);
  EXPECT_EQ(port_.machine->input2, 0);
}

// A movie whose lines are out of order replays by frame; recording the replay keeps only the
// frames where the words change.
TEST_F(PortRun, MovieOutOfOrderReplaysByFrameAndRecordsItsChanges) {
  // Frame 0 is given twice and the later line wins, so 0044 counts and 0011 doesn't.
  WriteFile(folder_ / "m.txt", "10 0001 0000\n0 0011 0022\n5 0011 0022\n3 0003 0000\n0 0044 0000\n");
  port_.options.movie_path = (folder_ / "m.txt").string();
  port_.options.record_path = (folder_ / "r.txt").string();
  Start();
  // In order of frames: 0x44 for 0 to 2, 3 for 3 and 4, 0x11 for 5 to 9, then 1 from frame 10 on.
  const uint16_t expected[12] = {0x44, 0x44, 0x44, 3, 3, 0x11, 0x11, 0x11, 0x11, 0x11, 1, 1};
  for (uint16_t words : expected) {
    port_.RunFrame();
    EXPECT_EQ(port_.machine->input1, words) << port_.frame;
  }
  std::string recorded = (folder_ / "again.txt").string();
  // Saved to a path of its own while the run is still going, so the result can be read without
  // ending it.
  ASSERT_TRUE(port_.recording.Save(recorded));
  EXPECT_EQ(ReadFile(recorded),
            "# velcor input movie: frame player1 player2 (pressed bits, hex)\n"
            "0 0044 0000\n"
            "3 0003 0000\n"
            "5 0011 0022\n"
            "10 0001 0000\n");
}

// A coin and a player-2 start given from the menu while recording are part of the movie, so
// that replaying it gives the board the same words.
TEST_F(PortRun, MenuPulsesAreRecordedAndReplayed) {
  port_.options.record_path = (folder_ / "r.txt").string();
  Start();
  std::vector<std::pair<uint16_t, uint16_t>> seen;
  for (int i = 0; i < 20; i++) {
    // Called before the frame runs, so the pulse is already in the words of frame 2. It ends
    // before the start pulse at frame 10.
    if (i == 2) port_.MenuAct(port::Menu::Action::Coin);
    if (i == 10) port_.MenuAct(port::Menu::Action::Player2Start);
    port_.RunFrame();
    seen.emplace_back(port_.machine->input1, port_.machine->input2);
  }
  // The coin goes into player 1's word and the second start into player 2's.
  EXPECT_EQ(seen[2].first, 0x800);
  EXPECT_EQ(seen[10].second, 0x400);
  const std::string recorded = (folder_ / "again.txt").string();
  ASSERT_TRUE(port_.recording.Save(recorded));

  port::Port replay;
  replay.options = port_.options;
  // The options are copied from the recording run, so its record path has to go or the replay
  // would record as well.
  replay.options.record_path.clear();
  replay.options.movie_path = recorded;
  std::string message;
  ASSERT_TRUE(replay.Init(message)) << message;
  for (int i = 0; i < 20; i++) {
    replay.RunFrame();
    // Compares every frame, so a pulse that starts late or is a frame short in the movie fails
    // too.
    EXPECT_EQ(std::make_pair(replay.machine->input1, replay.machine->input2), seen[size_t(i)])
        << "frame " << i;
  }
}

// Player 2's word must be 0 in every frame. Player 1's only has to be something else once in 200
// frames, so that the test doesn't pass on a run without input.
TEST_F(PortRun, MadeUpInputForOnePlayer) {
  port_.options.auto_on = true;
  port_.options.auto_seed = 77;
  port_.options.auto_players = 1;
  Start();
  bool any = false;
  for (int i = 0; i < 200; i++) {
    port_.RunFrame();
    any = any || port_.machine->input1 != 0;
    EXPECT_EQ(port_.machine->input2, 0);
  }
  EXPECT_TRUE(any);
}

TEST_F(PortRun, StateThatCannotLoadLeavesTheBoardAlone) {
  Start();
  for (int i = 0; i < 100; i++) port_.RunFrame();
  std::string good = (folder_ / "good.bin").string();
  std::string message;
  ASSERT_TRUE(port_.SaveState(good, message)) << message;
  // The board's part of the file comes right after the 8-byte header and has this length. It is
  // used below to find a field from the end of that part and to cut the part out.
  const size_t machineSize = Board().size();
  // Moves the board on from the saved one, so that even a partly loaded state would show as a
  // change.
  for (int i = 0; i < 50; i++) port_.RunFrame();
  std::string state = ReadFile(good);

  std::vector<uint8_t> before = Board();
  uint32_t hash = port_.StateHash();
  std::string version = state;
  // Byte 4 lies in the header, after the four-letter tag. Only the version is wrong then and the
  // rest is a good state.
  version[4] = 4;
  // The 68000's fields: the machine section follows the 8-byte header, its M68K section the
  // MACH tag; a7 and PC, then cycles, wait cycles, wait PC and SP, flag and waiting.
  constexpr size_t kA7 = 8 + 8 + 60, kPc = 8 + 8 + 68, kCycles = kPc + 14;
  // Returns a changed copy and leaves the good state as it is. The 8 bytes are copied because an
  // offset such as 98 isn't aligned for a 64-bit write.
  auto patched = [&state](std::initializer_list<std::pair<size_t, uint64_t>> fields) {
    std::string s = state;
    for (auto [at, value] : fields) std::memcpy(&s[at], &value, 8);
    return s;
  };
  uint64_t a7 = 0, pc = 0;
  // Four bytes go into a zeroed 64-bit variable, which gives the right number only on a
  // little-endian machine.
  std::memcpy(&a7, &state[kA7], 4);
  std::memcpy(&pc, &state[kPc], 4);
  // Cycles near 2^64 wrap the line's end; a wait of 2^63 cycles never ends. Either would
  // freeze the game.
  std::string wrapping = patched({{kCycles, ~uint64_t(0) - 100}});
  std::memcpy(&wrapping[8 + machineSize - 82], &wrapping[kCycles], 8);  // line end with them
  // The wait's PC and SP lie side by side, so one 64-bit value sets both: PC in the low half, a7
  // in the high half. They equal the current registers, so the wait looks like one in progress.
  std::string waiting = patched({{kCycles + 8, uint64_t(1) << 63}, {kCycles + 16, pc | a7 << 32}});
  waiting[kCycles + 28] = 1;
  // From crude to subtle: no bytes, a cut header, a header alone, the last byte gone, a wrong
  // version, a wrong tag, and two files of full length whose values can't be true.
  for (std::string bytes : {std::string(), state.substr(0, 7), state.substr(0, 8),
                            state.substr(0, state.size() - 1), version, "XXXX" + state.substr(4),
                            wrapping, waiting}) {
    WriteFile(folder_ / "bad.bin", bytes);
    std::string bad = (folder_ / "bad.bin").string();
    EXPECT_FALSE(port_.LoadState(bad, message)) << bytes.size();
    EXPECT_EQ(message, bad + " is not a state this build wrote");
    // A refused file must not leave a single byte of the board changed, so the bad values have to
    // be found before anything is kept.
    EXPECT_EQ(Board(), before) << bytes.size();
    EXPECT_EQ(port_.StateHash(), hash);
  }
  std::string none = (folder_ / "none.bin").string();
  // A file that can't be opened has its own message, apart from the one for bad contents.
  EXPECT_FALSE(port_.LoadState(none, message));
  EXPECT_EQ(message, "cannot read " + none);
  EXPECT_EQ(Board(), before);

  // The good one still loads, and puts back frame 100's board (the game layer's sections
  // follow it).
  ASSERT_TRUE(port_.LoadState(good, message));
  std::vector<uint8_t> loaded = Board();
  const auto end = state.begin() + 8 + std::ptrdiff_t(machineSize);
  EXPECT_EQ(std::vector<uint8_t>(loaded.begin(), loaded.end()),
            std::vector<uint8_t>(state.begin() + 8, end));
}

TEST_F(PortRun, SaveThatCannotWriteSaysSo) {
  Start();
  port_.RunFrame();
  std::string message;
  // The folders don't exist and saving doesn't create them, so the system's reason ends the
  // message.
  std::string path = (folder_ / "no/such/state1.bin").string();
  EXPECT_FALSE(port_.SaveState(path, message));
  EXPECT_EQ(message, "cannot write " + path + ": No such file or directory");
}

// The menu's Save state onto a slot it cannot write stays open with the reason, says it once on
// standard error and ends the run with 1; a failed load loses nothing and says only the menu's
// line.
TEST_F(PortRun, AMenuSaveThatFailsStaysOpenWithItsMessageAndIsSaid) {
  Start();
  port_.RunFrame();
  // Set after Start, so here it only decides where the slots' files lie: slot 1 becomes state1.bin
  // in the test's folder.
  port_.options.eeprom_path = (folder_ / "eeprom.bin").string();
  const std::string slot = (folder_ / "state1.bin").string();
  // A folder at the slot's path can be neither written nor read as a state, so both actions fail.
  std::filesystem::create_directory(slot);
  const struct {
    port::Menu::Action action;
    std::string shown;
    std::string said;
  } cases[] = {
      {port::Menu::Action::SaveState, "cannot write " + slot + ": it is not a regular file",
       "cannot write " + slot + ": it is not a regular file\n"},
      {port::Menu::Action::LoadState, "Nothing is kept in slot 1.", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // The mark for something not saved is global. Without this the failed save of the first case
    // would still count in the second.
    port::ForgetNotSaved();
    port_.menu.Open(true);
    ::testing::internal::CaptureStderr();
    port_.MenuAct(c.action);
    // The same action again: the menu shows its message both times, but standard error gets it
    // once.
    port_.MenuAct(c.action);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
    EXPECT_TRUE(port_.menu.IsOpen());
    EXPECT_EQ(port_.menu.menu.message, c.shown);
    EXPECT_EQ(port::SomethingNotSaved(), !c.said.empty());
  }
  port::ForgetNotSaved();
}

TEST_F(PortRun, RunAheadKeepsOnlyTheRealFrame) {
  Start();
  port::Port plain;
  plain.options.rom_path = port_.options.rom_path;
  plain.options.cpu_mode = "interp";
  std::string message;
  ASSERT_TRUE(plain.Init(message));
  // This setting is global and both runs would follow it, so the loop switches it before each
  // RunFrame: 2 for port_, 0 for plain.
  velcor::SetFeatureValue("run_ahead", 2);
  // Makes sure that the setting takes effect; otherwise the test would compare two plain runs and
  // pass.
  ASSERT_EQ(velcor::FeatureValue("run_ahead"), 2);
  std::vector<uint8_t> a, b;
  for (int i = 0; i < 120; i++) {
    velcor::SetFeatureValue("run_ahead", 2);
    port_.RunFrame();
    velcor::SetFeatureValue("run_ahead", 0);
    plain.RunFrame();
    // The frames run ahead must add no sound. Both lists are emptied after the comparison, so each
    // round looks at one frame.
    ASSERT_EQ(port_.machine->samples, plain.machine->samples) << i;
    port_.machine->samples.clear();
    plain.machine->samples.clear();
  }
  EXPECT_EQ(port_.frame, 120u);
  std::vector<uint8_t> mine = Board();
  std::vector<uint8_t> theirs;
  auto ar = velcor::Archive::Saving(theirs);
  plain.machine->Serialize(ar);
  // After 120 frames the whole boards are equal, so each frame run ahead was taken back
  // completely.
  EXPECT_EQ(mine, theirs);
}

// The machine's picture, which Shown presents: row width x 224 pixels.
std::vector<uint32_t> Picture(const port::Port& p) {
  const std::vector<uint32_t>& all = p.machine->picture;
  // The machine's buffer can be longer than what is shown, so only 224 rows are copied.
  return {all.begin(), all.begin() + std::ptrdiff_t(p.machine->rowWidth) * 224};
}

void RunASpare(velcor::Machine& m) {
  // Static, so the spare machine lives on between the frames in which the hook calls this.
  static velcor::Spare spare;
  velcor::RunSpare(m, spare, [](velcor::Machine&) {}, nullptr, nullptr);
}

// One row of the run-ahead table. A null set means that no condition has to be switched.
struct AheadCase {
  const char* name;
  int32_t run_ahead;
  int shows;                       // how many frames past the real one the shown picture is
  void (*set)(port::Port&, bool);  // switches the condition on or off
};

// The first two rows run ahead and show 1 or 2 frames on. In all the others run-ahead is asked for
// as well, but the condition holds it back, so 0 is expected.
const AheadCase kAheadCases[] = {
    {"one frame", 1, 1, nullptr},
    {"two frames", 2, 2, nullptr},
    {"stopped", 2, 0, [](port::Port& p, bool on) { p.stopped = on; }},
    {"menu speed 1/2", 1, 0, [](port::Port& p, bool on) { p.menu.SetSlowBy(on ? 2 : 1); }},
    {"slow motion", 2, 0, [](port::Port&, bool on) { velcor::SetSlowMotion(on ? 3 : 1); }},
    {"fast-forward", 2, 0, [](port::Port&, bool on) { velcor::SetFastForward(on); }},
    {"a spare machine ran", 2, 0,
     [](port::Port&, bool on) { velcor::TheGame().after_frame = on ? RunASpare : nullptr; }},
    {"busy", 1, 0,
     [](port::Port&, bool on) { velcor::TheGame().busy = on ? +[] { return true; } : nullptr; }},
};

// Run-ahead shows the picture of the frames it ran ahead with the held input words, or, where
// it stands aside, the real frame's.
TEST_F(PortRun, RunAheadShowsTheFramesAhead) {
  const int kWarm = 60, kEach = 2;
  // Eight cases of two frames after 60 make 76 the last real frame. The 2 more are pictures that
  // run-ahead could show from there, so the plain run goes to 78.
  const int kLast = kWarm + kEach * int(std::size(kAheadCases)) + 2;
  auto start = [&](port::Port& p) {
    p.options.rom_path = port_.options.rom_path;
    p.options.cpu_mode = "interp";
    std::string message;
    ASSERT_TRUE(p.Init(message)) << message;
    // Both runs hold the same words, so their frames match and the frames run ahead get the input
    // that the plain run really had.
    p.input1 = 0x0011;  // right and light punch held
    p.input2 = 0x0004;  // down held
  };

  // A plain run's pictures; the cartridge animates, so each frame's picture is new.
  port::Port plain;
  // An assertion inside the lambda leaves only the lambda, so this wrapper is needed to stop the
  // test when Init fails.
  ASSERT_NO_FATAL_FAILURE(start(plain));
  velcor::SetFeatureValue("run_ahead", 0);
  // Starts with one empty picture, so that pictures[f] is what stands after frame f.
  std::vector<std::vector<uint32_t>> pictures(1);
  for (int f = 1; f <= kLast; f++) {
    plain.RunFrame();
    pictures.push_back(Picture(plain));
  }
  // If two neighbours were equal, showing the wrong frame could go unnoticed, so that is ruled out
  // first.
  for (int f = kWarm; f < kLast; f++)
    ASSERT_TRUE(pictures[f] != pictures[f + 1]) << "frame " << f;

  ASSERT_NO_FATAL_FAILURE(start(port_));
  while (port_.frame < uint64_t(kWarm)) port_.RunFrame();
  for (const AheadCase& c : kAheadCases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < kEach; i++) {
      // The condition and the setting hold for this one frame only and are undone right after it,
      // so the cases don't mix.
      if (c.set) c.set(port_, true);
      velcor::SetFeatureValue("run_ahead", c.run_ahead);
      port_.RunFrame();
      velcor::SetFeatureValue("run_ahead", 0);
      if (c.set) c.set(port_, false);
      // In the first case the frame is 61 and 1 is added, so picture 62 must show; a case with 0
      // must show its own frame.
      EXPECT_TRUE(Picture(port_) == pictures[port_.frame + c.shows]) << "frame " << port_.frame;
    }
  }
}

}  // namespace

namespace {

// States damaged at random places either load or leave the board as it was; the board runs on
// after either.
TEST_F(PortRun, DamagedStatesNeverBreakTheRun) {
  Start();
  for (int i = 0; i < 60; i++) port_.RunFrame();
  std::string path = (folder_ / "s.bin").string();
  std::string message;
  ASSERT_TRUE(port_.SaveState(path, message));
  std::string state = ReadFile(path);
  // This generator needs a start that isn't 0, or it would give only 0. As the start is fixed,
  // each run damages the same places.
  uint64_t x = 0x2545F4914F6CDD1Dull;
  for (int round = 0; round < 40; round++) {
    std::string bytes = state;
    for (int k = 0; k < 4; k++) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      // Never below 8, so the header stays whole and the file isn't refused for its tag or version
      // alone.
      size_t at = 8 + x % (bytes.size() - 8);
      bytes[at] = char(x >> 32);
    }
    WriteFile(path, bytes);
    std::vector<uint8_t> before = Board();
    // Damage that loads is accepted, and the board then holds the changed values. Only a refusal
    // must leave it untouched.
    if (!port_.LoadState(path, message)) {
      EXPECT_EQ(Board(), before) << round;
    }
    // Runs on after both outcomes, so a bad value that was let in has a chance to do harm. The
    // next round starts from the board this leaves.
    for (int i = 0; i < 3; i++) port_.RunFrame();
  }
}

}  // namespace
