// The game program run as a user runs it: its arguments, exit codes, messages and files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/port/run_program.h"
#include "tests/temp_folder.h"
#include "translated/native_code.h"

namespace {

using runprogram::CartridgeZip;
using runprogram::RunTrvn;
using testfiles::ReadFile;
using testfiles::TempFolder;
using testfiles::WriteFile;

const char* const kUsage =
    "Torvane\n"
    "  --rom PATH             the ROM set (trvnu): a folder with its files, or its zip\n"
    "  --eeprom FILE          where the board's settings memory is kept\n"
    "  --cpu MODE             native (translated code), blocks (the interpreter run the same way),\n"
    "                         interp (the interpreter, an instruction at a time), check\n"
    "  --sound SIDE           driver (the sound program as ordinary code), z80 (the program itself),\n"
    "                         check (both, every write to the chip compared)\n"
    "  --sound-test SEED[:N]  every N frames (30) a command to the sound side: each song in turn, placed\n"
    "                         some made-up way, and the other commands (with --sound check)\n"
    "  --scale N              window size, times 224 lines (else the Display page's)\n"
    "  --fullscreen  --mute  --unthrottled\n"
    "  --headless             no window, no sound, as fast as it goes\n"
    "  --frames N             stop after N frames\n"
    "  --shot-every N:PFX     write PFX<frame>.png every N frames\n"
    "  --hash-log FILE        a line per frame with a hash of the game's state\n"
    "  --hash-picture         ... of the picture only (to compare runs whose timing is not the same)\n"
    "  --hash-game            ... without the Z80 and its own memory (to compare --sound driver and z80)\n"
    "  --renderer sdl|gpu     how the picture gets to the window: SDL's GPU API unless said (or not there)\n"
    "  --present-test F.png   (headless) the run's last picture drawn by the GPU path, no window, as the\n"
    "                         Display page has it (896x672 at 4:3)\n"
    "  --present-size WxH     ... in a window this big\n"
    "  --cpu-speed N          the 68000 N times as fast as the board's: the game is never short of time\n"
    "  --movie FILE           replay an input movie\n"
    "  --record FILE          record an input movie\n"
    "  --auto SEED[:FROM[:N]] made-up input (from frame FROM; for N players, 2 unless said)\n"
    "  --test-switch FROM:TO  the operator's test switch held from frame FROM to TO\n"
    "  --record-entries FILE  add the places reached by computed jumps to FILE (for tools/recomp)\n"
    "  --state-save F:FILE  --state-load F:FILE   at frame F\n"
    "  --features A,B         switch optional features on (--list-features lists them; -NAME: off)\n"
    "  --settings FILE        settings.ini with the player's feature choices\n"
    "  --poke A=B,...         write byte B at RAM address A after every frame (hex)\n"
    "  --dump-ram F:FILE      write work RAM after frame F (and FILE.video, .objects, .regs)\n"
    "  --check-rewrites       run every rewritten routine and its original, and report differences\n"
    "  --no-rewrites          run the game's own routines where the sources have rewrites\n"
    "  --trace LOW-HIGH:FILE  those bytes of work RAM after every frame, appended to FILE\n"
    "  --watch LOW[-HIGH]     report the 68000's writes to these addresses (hex), with who made them\n"
    "  --keys TICK:KEY,...    keys pressed at those ticks of the screen: p (stop/go), o (a frame on),\n"
    "                         - and = (speed), k1.. (the game's command keys), cNAME (a command),\n"
    "                         fNAME=N (a feature set)\n"
    "  --stats                speed, at the end\n"
    "  --audio-dump FILE      write the sound to a WAV file\n";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

uint32_t Le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint32_t Be32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
         uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}

// ---- Arguments that never reach the board.

struct UsageCase {
  std::vector<std::string> args;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
  for (const std::string& a : c.args) *os << a << ' ';
}

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageTest, PrintsTheUsageTextAndEndsWith2) {
  TempFolder folder;
  runprogram::Result r = RunTrvn(folder.path(), GetParam().args);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, kUsage);
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageTest,
    ::testing::Values(UsageCase{{"--bogus"}}, UsageCase{{"rom.zip"}}, UsageCase{{"-headless"}},
                      UsageCase{{"--headless", "--frames", "10", "extra"}},
                      // The stray argument comes first: --list-features is never reached.
                      UsageCase{{"stray", "--list-features"}},
                      // --menu is an option but not in the usage text; its value is taken.
                      UsageCase{{"--menu", "1:a", "--nothing"}}));

TEST(ListFeatures, PrintsTheListBeforeAnyRomIsRead) {
  TempFolder folder;
  for (auto args : {std::vector<std::string>{"--list-features"},
                    std::vector<std::string>{"--rom", "/no/such/set", "--list-features", "--bogus"}}) {
    runprogram::Result r = RunTrvn(folder.path(), args);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_THAT(lines, ::testing::Contains(::testing::StartsWith("run_ahead\tGame\t0\tRun-ahead\t")));
    EXPECT_THAT(lines, ::testing::Contains(::testing::StartsWith("window_size\tDisplay\t0\t")));
  }
}

struct StartFailure {
  std::vector<std::string> args;  // {} stands for the folder, {cartridge} for the test set
  std::string message;            // after "Torvane: "
  bool needs_cartridge = false;
};

void PrintTo(const StartFailure& c, std::ostream* os) {
  for (const std::string& a : c.args) *os << a << ' ';
}

class StartFailureTest : public ::testing::TestWithParam<StartFailure> {};

TEST_P(StartFailureTest, EndsWith1AndTheMessage) {
  TempFolder folder;
  WriteFile(folder / "damaged.zip", "PK this is not an archive at all");
  std::vector<std::string> args = {"--headless", "--frames", "5"};
  for (std::string a : GetParam().args) {
    if (a.find("{}") != std::string::npos) a.replace(a.find("{}"), 2, folder.path().string());
    if (a == "{cartridge}") a = CartridgeZip();
    args.push_back(a);
  }
  if (GetParam().needs_cartridge && CartridgeZip().empty())
    GTEST_SKIP() << "the test cartridge is not built";
  std::string message = GetParam().message;
  if (message.find("{}") != std::string::npos)
    message.replace(message.find("{}"), 2, folder.path().string());
  runprogram::Result r = RunTrvn(folder.path(), args);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Torvane: " + message + "\n");
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailureTest,
    ::testing::Values(
        StartFailure{{"--rom", "{}/missing.zip"}, "there is no {}/missing.zip"},
        StartFailure{{"--rom", "{}/damaged.zip"}, "{}/damaged.zip is not a zip file"},
        StartFailure{{"--rom", "{cartridge}", "--cpu", "fast"},
                     "--cpu: native, blocks, interp or check",
                     true},
        StartFailure{
            {"--rom", "{cartridge}", "--sound", "loud"}, "--sound: driver, z80 or check", true},
        StartFailure{{"--rom", "{cartridge}", "--movie", "{}/none.txt"},
                     "cannot read the movie {}/none.txt",
                     true},
        // A movie that is a folder cannot be read either.
        StartFailure{{"--rom", "{cartridge}", "--movie", "{}"}, "cannot read the movie {}", true}));

// ---- Runs of the test cartridge.

class CartridgeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    zip_ = CartridgeZip();
    if (zip_.empty()) GTEST_SKIP() << "the test cartridge is not built";
  }
  runprogram::Result Go(std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--rom", zip_});
    return RunTrvn(folder_.path(), args);
  }
  std::string File(const std::string& name) { return ReadFile(folder_ / name); }
  bool Exists(const std::string& name) { return std::filesystem::exists(folder_ / name); }

  TempFolder folder_;
  std::string zip_;
};

TEST_F(CartridgeRun, HashLogHasALinePerFrame) {
  runprogram::Result r = Go({"--frames", "600", "--hash-log", "hash.txt"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  std::vector<std::string> lines = Lines(File("hash.txt"));
  ASSERT_EQ(lines.size(), 600u);
  std::regex line("([0-9]+) [0-9a-f]{8}");
  for (size_t i = 0; i < lines.size(); i++) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, line)) << lines[i];
    EXPECT_EQ(m[1], std::to_string(i + 1));
  }
  // The game moves: the hashes are not all the same.
  EXPECT_NE(lines[100].substr(lines[100].find(' ')), lines[500].substr(lines[500].find(' ')));
}

TEST_F(CartridgeRun, RunsExactlyTheFramesAskedFor) {
  Go({"--frames", "1", "--hash-log", "one.txt"});
  EXPECT_EQ(Lines(File("one.txt")).size(), 1u);
}

TEST_F(CartridgeRun, ScreenshotsEveryNFrames) {
  std::filesystem::create_directory(folder_ / "shots");
  EXPECT_EQ(Go({"--frames", "120", "--shot-every", "50:shots/s_"}).code, 0);
  EXPECT_EQ(Go({"--frames", "30", "--shot-every", "30"}).code, 0);
  for (const char* name : {"shots/s_000050.png", "shots/s_000100.png", "shot_000030.png"}) {
    std::string png = File(name);
    ASSERT_GT(png.size(), 33u) << name;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(Be32(png, 16), 384u);
    EXPECT_EQ(Be32(png, 20), 224u);
  }
  EXPECT_FALSE(Exists("shots/s_000150.png"));
  EXPECT_FALSE(Exists("shots/s_000000.png"));
}

TEST_F(CartridgeRun, AudioDumpIsAWavOfTheRunsSound) {
  EXPECT_EQ(Go({"--frames", "600", "--audio-dump", "sound.wav"}).code, 0);
  std::string wav = File("sound.wav");
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le32(wav, 16), 16u);
  EXPECT_EQ(Le32(wav, 20), 1u | 2u << 16);  // PCM, two channels
  EXPECT_EQ(Le32(wav, 24), 24038u);
  EXPECT_EQ(Le32(wav, 28), 96152u);
  EXPECT_EQ(Le32(wav, 32), 4u | 16u << 16);
  EXPECT_EQ(wav.substr(36, 4), "data");
  uint32_t data = Le32(wav, 40);
  EXPECT_EQ(Le32(wav, 4), data + 36);
  EXPECT_EQ(wav.size(), 44u + data);
  // About 403 stereo samples a frame.
  EXPECT_EQ(data % 4, 0u);
  EXPECT_NEAR(double(data) / 4 / 600, 24038.0 / 59.637, 1.0);
  // And the cartridge plays something.
  bool sound = false;
  for (size_t i = 44; i < wav.size() && !sound; i++) sound = wav[i] != 0;
  EXPECT_TRUE(sound);
}

TEST_F(CartridgeRun, TheSoundDriverPlaysTheTuneAndRepeatsItself) {
  // The 68000 sends the tune at frame 30: the driver plays it from the sound program's tables.
  for (const char* name : {"a.wav", "b.wav"})
    EXPECT_EQ(Go({"--sound", "driver", "--frames", "180", "--audio-dump", name}).code, 0);
  const std::string a = File("a.wav"), b = File("b.wav");
  ASSERT_GT(a.size(), 44u);
  EXPECT_EQ(a, b);
  int loudest = 0;
  for (size_t i = 44; i + 1 < a.size(); i += 2)
    loudest = std::max(loudest, std::abs(int(int16_t(uint8_t(a[i]) | uint8_t(a[i + 1]) << 8))));
  EXPECT_GT(loudest, 4000);
}

TEST_F(CartridgeRun, TwoSoundCommandsOfOneFrameBothReachTheDriver) {
  // Light punch (a tone, 0x0D) and medium kick (the drum, 0x40) pressed in the same frame: the
  // driver takes one command at a time, the second waits its turn.
  WriteFile(folder_ / "m.txt", "200 0110 0000\n201 0000 0000\n");
  const runprogram::Result r =
      Go({"--sound", "driver", "--frames", "210", "--movie", "m.txt", "--watch", "618001"});
  EXPECT_EQ(r.code, 0);
  const std::string said = r.out + r.err;
  EXPECT_NE(said.find("writes 0D to 618001"), std::string::npos) << said;
  EXPECT_NE(said.find("writes 40 to 618001"), std::string::npos) << said;
}

TEST_F(CartridgeRun, TheSoundCheckReportsTheFirstDifferenceAndEndsWith3) {
  // The cartridge's own Z80 program is not the driver: their first writes differ.
  runprogram::Result r = Go({"--sound", "check", "--frames", "60"});
  EXPECT_EQ(r.code, 3);
  EXPECT_THAT(r.err,
              ::testing::StartsWith("sound driver differs from the Z80 at chip write 0 (frame "));
  EXPECT_THAT(r.err, ::testing::HasSubstr("\n  Z80 stereo "));
}

TEST_F(CartridgeRun, ASoundProgramWithoutTheDriversTextRefusesTheDriverSides) {
  // The set's loose files, the version text of the sound program changed by one letter.
  const std::filesystem::path set = folder_ / "trvnu";
  std::filesystem::copy(std::filesystem::path(zip_).parent_path() / "trvnu", set);
  {
    std::fstream sound(set / "kx7.01a", std::ios::in | std::ios::out | std::ios::binary);
    sound.seekp(0x16);
    sound.put('X');
  }
  for (const char* side : {"driver", "check"}) {
    runprogram::Result r = RunTrvn(
        folder_.path(), {"--headless", "--rom", set.string(), "--sound", side, "--frames", "5"});
    EXPECT_EQ(r.code, 1) << side;
    EXPECT_EQ(r.err,
              "Torvane: --sound: this game's sound program is not one there is a driver for\n");
  }
  EXPECT_EQ(RunTrvn(folder_.path(), {"--headless", "--rom", set.string(), "--frames", "5"}).code,
            0);
}

TEST_F(CartridgeRun, RecordedMovieReplaysTheSameRun) {
  EXPECT_EQ(Go({"--frames", "400", "--auto", "7", "--record", "movie.txt", "--hash-log", "a.txt"}).code, 0);
  std::vector<std::string> movie = Lines(File("movie.txt"));
  ASSERT_GT(movie.size(), 2u);
  EXPECT_EQ(movie[0], "# velcor input movie: frame player1 player2 (pressed bits, hex)");
  EXPECT_TRUE(std::regex_match(movie[1], std::regex("0 [0-9a-f]{4} [0-9a-f]{4}")));
  EXPECT_EQ(Go({"--frames", "400", "--movie", "movie.txt", "--hash-log", "b.txt"}).code, 0);
  EXPECT_EQ(File("a.txt"), File("b.txt"));
  EXPECT_EQ(Lines(File("b.txt")).size(), 400u);
}

TEST_F(CartridgeRun, MadeUpInputRepeatsWithItsSeed) {
  Go({"--frames", "300", "--auto", "12345", "--hash-log", "a.txt"});
  Go({"--frames", "300", "--auto", "12345", "--hash-log", "b.txt"});
  Go({"--frames", "300", "--hash-log", "still.txt"});
  EXPECT_EQ(File("a.txt"), File("b.txt"));
  EXPECT_NE(File("a.txt"), File("still.txt"));
}

TEST_F(CartridgeRun, PokesAndRamDump) {
  EXPECT_EQ(Go({"--frames", "12", "--poke", "FF8000=12,FF8001=34", "--dump-ram", "10:dump"}).code, 0);
  std::string ram = File("dump");
  ASSERT_EQ(ram.size(), 65536u);
  EXPECT_EQ(uint8_t(ram[0x8000]), 0x12);
  EXPECT_EQ(uint8_t(ram[0x8001]), 0x34);
  EXPECT_EQ(File("dump.video").size(), 196608u);
  EXPECT_EQ(File("dump.objects").size(), 16384u);
  std::string regs = File("dump.regs");
  ASSERT_EQ(regs.size(), 140u);
  // CPS-A register 1 is set at reset and again by the program; it is never 0 once running.
  EXPECT_NE(uint8_t(regs[2]) | uint8_t(regs[3]) << 8, 0);
}

TEST_F(CartridgeRun, TraceAppendsTheBytesAfterEveryFrame) {
  EXPECT_EQ(Go({"--frames", "5", "--poke", "FF8000=AB", "--trace", "8000-8003:trace.bin",
                "--hash-log", "h.txt"}).code, 0);
  std::string trace = File("trace.bin");
  ASSERT_EQ(trace.size(), 20u);
  for (int i = 0; i < 5; i++) EXPECT_EQ(uint8_t(trace[4 * i]), 0xAB);
  // A range whose end is below its start opens the file and writes nothing.
  EXPECT_EQ(Go({"--frames", "3", "--trace", "8003-8000:empty.bin"}).code, 0);
  EXPECT_TRUE(Exists("empty.bin"));
  EXPECT_EQ(File("empty.bin").size(), 0u);
}

// Straight to the title: the cartridge's flow reaches its title (game-mode word 0x10, its
// step past 13) long before frame 1200 and stays there, and the shot shows it. The way there is
// not shown: fast-forward drops the sound of the frames it runs, so the sound dump holds only
// the frames from the title on.
TEST_F(CartridgeRun, SkipIntroReachesTheTitle) {
  runprogram::Result r =
      Go({"--frames", "1200", "--features", "skip_intro", "--shot-every", "1200:title_", "--trace",
          "8000-8005:modes.bin", "--audio-dump", "sound.wav"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  const std::string modes = File("modes.bin");
  ASSERT_EQ(modes.size(), 1200u * 6);
  int title = -1;
  for (int f = 0; f < 1200 && title < 0; f++) {
    const size_t at = size_t(f) * 6;
    if (Be32(modes, at) >> 16 == 0x10 &&
        (uint8_t(modes[at + 4]) << 8 | uint8_t(modes[at + 5])) > 13)
      title = f + 1;
  }
  EXPECT_GT(title, 0);
  EXPECT_LT(title, 600);
  EXPECT_EQ(modes.substr(modes.size() - 6, 2), std::string("\x00\x10", 2)) << "still the title";
  const std::string wav = File("sound.wav");
  ASSERT_GE(wav.size(), 44u);
  // A frame's 262 lines of 512 Z80 cycles, at the sound chip's rate.
  const double samplesPerFrame = 262 * 512 * 24038.0 / 8e6;
  const long shown = std::lround(double(wav.size() - 44) / 4 / samplesPerFrame);
  EXPECT_NEAR(shown, 1200 - title, 3) << "frames shown";
  EXPECT_EQ(File("title_001200.png").substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// The report's form follows the tables the program holds: a build with translated code runs
// native by default and says what ran in the interpreters.
TEST_F(CartridgeRun, TestSwitchRunAndStats) {
  runprogram::Result r = Go({"--frames", "200", "--test-switch", "50:100", "--stats"});
  EXPECT_EQ(r.code, 0);
  const std::string first = "200 frames in [0-9]+\\.[0-9]{2} s: [0-9]+ a second ";
  const std::string form =
      velcor::HasNativeCode() || velcor::HasZ80Code()
          ? first + "\\(cpu: native\\)\nsound driver: [0-9]+ instructions had no translation\n"
                    "[0-9]+ instructions had no translation and ran in the interpreter \\(about "
                    "[0-9]+\\.[0-9]{3}% of the run\\)\n"
          : first + "\\(cpu: interp\\)\n";
  EXPECT_TRUE(std::regex_match(r.err, std::regex(form))) << r.err;
}

// The sound side's default: in native the driver plays the sound and the Z80 runs no
// instruction, unless entries are recorded; --sound z80 always runs the Z80.
TEST_F(CartridgeRun, NativeDefaultsToTheSoundDriverUnlessEntriesAreRecorded) {
  struct Case {
    std::vector<std::string> args;
    bool z80_runs;
  };
  const Case cases[] = {
      {{}, false},
      {{"--record-entries", "entries.txt"}, true},
      {{"--sound", "z80"}, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--cpu", "native", "--frames", "60", "--stats"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    runprogram::Result r = Go(args);
    EXPECT_EQ(r.code, 0) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        r.err, m, std::regex("\nsound driver: ([0-9]+) instructions had no translation\n")))
        << r.err;
    EXPECT_EQ(std::stoull(m[1]) > 0, c.z80_runs) << r.err;
  }
}

TEST_F(CartridgeRun, EepromKeepsTheBootCounterBetweenRuns) {
  auto counter = [&] {
    std::string e = File("eeprom.bin");
    EXPECT_EQ(e.size(), 128u);
    if (e.size() != 128) return -1;
    EXPECT_EQ(uint8_t(e[0]) | uint8_t(e[1]) << 8, 0x5456);  // the cartridge's mark in word 0
    return uint8_t(e[2]) | uint8_t(e[3]) << 8;
  };
  Go({"--frames", "120", "--eeprom", "eeprom.bin"});
  EXPECT_EQ(counter(), 1);
  Go({"--frames", "120", "--eeprom", "eeprom.bin"});
  EXPECT_EQ(counter(), 2);
  // A file of another length is not taken, and is left as it is; with it gone, the board starts
  // fresh and counts 1 again.
  WriteFile(folder_ / "eeprom.bin", std::string(127, '\0'));
  Go({"--frames", "120", "--eeprom", "eeprom.bin"});
  EXPECT_EQ(File("eeprom.bin"), std::string(127, '\0'));
  std::filesystem::remove(folder_ / "eeprom.bin");
  Go({"--frames", "120", "--eeprom", "eeprom.bin"});
  EXPECT_EQ(counter(), 1);
}

// The cartridge counts its boot in the EEPROM after a few frames; a shorter run writes nothing
// to it, and then the file is left alone (or not made).
TEST_F(CartridgeRun, EepromFileIsWrittenOnlyWhenTheRunChangedIt) {
  struct Case {
    bool file_before;
    const char* frames;
    int counter;  // the boot counter in the file afterwards; 0 for the file as it was
  };
  std::string kept(128, '\xFF');
  kept.replace(0, 4, "\x56\x54\x07\x00", 4);  // the cartridge's mark and 7 boots
  // A whole second, a year ago: what the file system keeps exactly.
  const std::filesystem::file_time_type past = std::chrono::floor<std::chrono::seconds>(
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365));
  for (const Case& c : {Case{true, "2", 0}, Case{false, "2", 0}, Case{true, "120", 8},
                        Case{false, "120", 1}}) {
    SCOPED_TRACE(std::string(c.file_before ? "a file, " : "no file, ") + c.frames + " frames");
    std::filesystem::path path = folder_ / "eeprom.bin";
    std::filesystem::remove(path);
    if (c.file_before) {
      WriteFile(path, kept);
      std::filesystem::last_write_time(path, past);
    }
    EXPECT_EQ(Go({"--frames", c.frames, "--eeprom", "eeprom.bin"}).code, 0);
    if (c.counter == 0) {
      EXPECT_EQ(Exists("eeprom.bin"), c.file_before);
      if (!c.file_before) continue;
      EXPECT_EQ(File("eeprom.bin"), kept);
      EXPECT_EQ(std::filesystem::last_write_time(path), past);
    } else {
      std::string e = File("eeprom.bin");
      ASSERT_EQ(e.size(), 128u);
      EXPECT_EQ(uint8_t(e[2]) | uint8_t(e[3]) << 8, c.counter);
      EXPECT_GT(std::filesystem::last_write_time(path), past);
    }
  }
}

TEST_F(CartridgeRun, StateSavedAtAFrameLoadsIntoAnotherRun) {
  Go({"--frames", "600", "--hash-log", "a.txt", "--state-save", "300:state.bin"});
  std::string state = File("state.bin");
  ASSERT_GT(state.size(), 8u);
  EXPECT_EQ(state.substr(0, 4), "2SPC");
  EXPECT_EQ(Le32(state, 4), 5u);
  // Another run, different until frame 300 (player 1 holds right for 150 frames, then lets
  // go), loads it before frame 301.
  WriteFile(folder_ / "right.txt", "0 0001 0000\n150 0000 0000\n");
  runprogram::Result r = Go({"--frames", "600", "--movie", "right.txt", "--hash-log", "b.txt",
                             "--state-load", "300:state.bin"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  std::vector<std::string> a = Lines(File("a.txt")), b = Lines(File("b.txt"));
  ASSERT_EQ(a.size(), 600u);
  ASSERT_EQ(b.size(), 600u);
  EXPECT_NE(a[199], b[199]);
  for (size_t i = 300; i < 600; i++) EXPECT_EQ(a[i], b[i]) << "frame " << i + 1;
}

TEST_F(CartridgeRun, StateThatCannotLoadLeavesTheRunAsItWas) {
  Go({"--frames", "400", "--hash-log", "plain.txt", "--state-save", "300:state.bin"});
  std::string state = File("state.bin");
  std::string version = state;
  version[4] = 6;
  std::string tag = state;
  tag[0] = 'X';
  struct Damaged {
    std::string name, bytes;
  };
  for (const Damaged& d : {Damaged{"cut.bin", state.substr(0, state.size() / 2)},
                           Damaged{"short.bin", state.substr(0, 7)}, Damaged{"empty.bin", ""},
                           Damaged{"version.bin", version}, Damaged{"tag.bin", tag},
                           Damaged{"head.bin", state.substr(0, 8)}}) {
    WriteFile(folder_ / d.name, d.bytes);
    runprogram::Result r =
        Go({"--frames", "400", "--hash-log", "h.txt", "--state-load", "200:" + d.name});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, d.name + " is not a state this build wrote\n");
    EXPECT_EQ(File("h.txt"), File("plain.txt")) << d.name;
  }
  runprogram::Result r = Go({"--frames", "400", "--hash-log", "h.txt", "--state-load", "200:none.bin"});
  EXPECT_EQ(r.err, "cannot read none.bin\n");
  EXPECT_EQ(File("h.txt"), File("plain.txt"));
}

TEST_F(CartridgeRun, AStateAtAFrameWithAnEmptyFileNameSaysItCannot) {
  runprogram::Result r = Go({"--frames", "10", "--state-save", "5:"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "cannot write \n");
  r = Go({"--frames", "10", "--state-load", "5:"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "cannot read \n");
}

TEST_F(CartridgeRun, RunAheadShowsTheSameGame) {
  Go({"--frames", "600", "--auto", "5", "--hash-log", "off.txt"});
  Go({"--frames", "600", "--auto", "5", "--hash-log", "one.txt", "--features", "run_ahead=1"});
  Go({"--frames", "600", "--auto", "5", "--hash-log", "two.txt", "--features", "run_ahead=2"});
  EXPECT_EQ(Lines(File("off.txt")).size(), 600u);
  EXPECT_EQ(File("off.txt"), File("one.txt"));
  EXPECT_EQ(File("off.txt"), File("two.txt"));
}

TEST_F(CartridgeRun, EntriesFilesMergeRunAfterRun) {
  runprogram::Result r = Go({"--frames", "100", "--record-entries", "entries.txt"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(std::regex_match(
      r.err, std::regex("entries: [1-9][0-9]* new \\([0-9]+ in entries.txt\\)\n"
                        "entries: [0-9]+ new \\([0-9]+ in entries.txt.z80\\)\n")))
      << r.err;
  std::vector<std::string> lines = Lines(File("entries.txt"));
  ASSERT_GT(lines.size(), 1u);
  EXPECT_EQ(lines[0], "# Places the game's code was seen to reach in ways the translator cannot follow");
  for (size_t i = 1; i < lines.size(); i++) {
    EXPECT_TRUE(std::regex_match(lines[i], std::regex("[0-9A-F]{6}"))) << lines[i];
    if (i > 1) {
      EXPECT_LT(lines[i - 1], lines[i]);
    }
  }
  std::string before = File("entries.txt"), z80 = File("entries.txt.z80");
  // The same run again reaches nothing new: both files stay and nothing is said.
  r = Go({"--frames", "100", "--record-entries", "entries.txt"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(File("entries.txt"), before);
  EXPECT_EQ(File("entries.txt.z80"), z80);
}

TEST_F(CartridgeRun, MenuScriptWritesTheEnlargedPicture) {
  // Down only moves the selection: the menu is still open when the picture is made.
  EXPECT_EQ(Go({"--frames", "20", "--menu", "10:d:menu.png"}).code, 0);
  std::string png = File("menu.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(Be32(png, 16), 896u);
  EXPECT_EQ(Be32(png, 20), 672u);
  // The menu is drawn on it: another selected row makes another picture.
  EXPECT_EQ(Go({"--frames", "20", "--menu", "10:dd:menu2.png"}).code, 0);
  EXPECT_NE(File("menu2.png"), png);
}

TEST_F(CartridgeRun, MenuScriptSavesInTheChosenSlot) {
  // Down past the link to the alternative modes and twice more to the slot, right to slot 2,
  // up twice to Save state, confirm.
  EXPECT_EQ(Go({"--frames", "20", "--menu", "10:dddruua"}).code, 0);
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "state2.bin"));
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "state1.bin"));
}

TEST_F(CartridgeRun, StoppedRunEndsWhenNoKeyCanStartItAgain) {
  // Stopped at the first tick, with no frame limit: nothing could go on.
  runprogram::Result r = Go({"--keys", "0:p", "--hash-log", "h.txt"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(File("h.txt"), "");
  // Two single frames asked for later, then nothing more.
  r = Go({"--keys", "0:p,2:o,5:o", "--hash-log", "h.txt"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(Lines(File("h.txt")).size(), 2u);
  // p again goes on to the frame limit.
  r = Go({"--frames", "20", "--keys", "0:p,4:p", "--hash-log", "h.txt"});
  EXPECT_EQ(Lines(File("h.txt")).size(), 20u);
}

}  // namespace

// ---- Started with no arguments

namespace {

// A copy of trvn in a folder of its own, with a stand-in launcher beside it that notes its
// arguments, and a home folder for the preference folder.
class HandOver : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef TRVN_HAS_SDL
    GTEST_SKIP() << "a build without SDL has no launcher to hand over to";
#endif
    std::filesystem::copy_file(runprogram::TrvnPath(), folder_ / "trvn");
    std::filesystem::create_directories(folder_ / "share/Torvane");
    setenv("XDG_DATA_HOME", (folder_ / "share").c_str(), 1);
  }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }
  void Launcher() {
    WriteFile(folder_ / "trvn-launcher",
              "#!/bin/sh\necho \"$@\" > '" + (folder_ / "started.tmp").string() + "'\nmv '" +
                  (folder_ / "started.tmp").string() + "' '" + (folder_ / "started").string() +
                  "'\n");
    std::filesystem::permissions(folder_ / "trvn-launcher", std::filesystem::perms::owner_all);
  }
  std::string Started() {
    for (int i = 0; i < 500 && !std::filesystem::exists(folder_ / "started"); i++) usleep(10000);
    return ReadFile(folder_ / "started");
  }
  runprogram::Result RunCopy() { return RunTrvn(folder_.path(), {}, (folder_ / "trvn").string()); }
  TempFolder folder_;
};

TEST_F(HandOver, StartsTheLauncherBesideIt) {
  Launcher();
  EXPECT_EQ(RunCopy().code, 0);
  EXPECT_EQ(Started(), "\n");
}

TEST_F(HandOver, AsksTheLauncherToPlayWhenItNamesARomSet) {
  Launcher();
  WriteFile(folder_ / "share/Torvane/launcher.ini", "[game]\nrom=/somewhere/trvnu.zip\n");
  EXPECT_EQ(RunCopy().code, 0);
  EXPECT_EQ(Started(), "--play\n");
}

}  // namespace

namespace {

TEST_F(HandOver, WithoutALauncherTheGameStartsAndSaysHowToStartIt) {
  runprogram::Result r = RunCopy();
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "Torvane: there is no rom\n\nStart the game with its launcher (trvn-launcher), which "
            "passes it your ROM set.\n");
}

}  // namespace
