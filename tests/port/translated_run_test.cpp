// The game program on the test cartridge in each run mode, with whatever tables the build holds:
// translated routines, the interpreter run block by block and the interpreter alone give the
// same run, and the routines take over instructions that the interpreter runs without them.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "runtime/board/machine.h"
#include "shared/rom_set.h"
#include "shared/trvn_roms.h"
#include "tests/port/run_program.h"
#include "tests/temp_folder.h"
#include "translated/native_code.h"

namespace {

using runprogram::CartridgeZip;
using runprogram::RunTrvn;
using testfiles::ReadFile;
using testfiles::TempFolder;

constexpr int kFrames = 600;

class TranslatedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    zip_ = CartridgeZip();
    if (zip_.empty()) GTEST_SKIP() << "the test cartridge is not built";
  }
  // The sound program runs on the Z80 in every mode: native alone would default to the driver.
  runprogram::Result Go(const std::string& cpu, std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--rom", zip_, "--frames", std::to_string(kFrames),
                               "--cpu", cpu, "--sound", "z80"});
    return RunTrvn(folder_.path(), args);
  }

  TempFolder folder_;
  std::string zip_;
};

// Pictures and sound are the same in every mode. The whole state is the same in native and
// blocks, which stop only at block boundaries; interp stops at the first instruction past a
// target, so its state differs from theirs at the end of a frame that ends inside a block, and
// is the same when the tables are empty.
TEST_F(TranslatedRun, EveryModeGivesTheSameRun) {
  const bool translated = velcor::HasNativeCode() || velcor::HasZ80Code();
  for (const std::string cpu : {"interp", "blocks", "native"}) {
    runprogram::Result r = Go(cpu, {"--hash-log", cpu + "_pictures.txt", "--hash-picture",
                                    "--shot-every", "300:" + cpu + "_", "--audio-dump",
                                    cpu + ".wav"});
    EXPECT_EQ(r.code, 0) << cpu;
    EXPECT_EQ(r.err, "") << cpu;
    if (cpu != "interp" || !translated) {
      EXPECT_EQ(Go(cpu, {"--hash-log", cpu + "_states.txt"}).code, 0) << cpu;
    }
  }
  for (const std::string file : {"_pictures.txt", "_000300.png", "_000600.png", ".wav",
                                 "_states.txt"}) {
    SCOPED_TRACE(file);
    const std::string native = ReadFile(folder_ / ("native" + file));
    EXPECT_FALSE(native.empty());
    EXPECT_TRUE(ReadFile(folder_ / ("blocks" + file)) == native);
    if (file != "_states.txt" || !translated) {
      EXPECT_TRUE(ReadFile(folder_ / ("interp" + file)) == native);
    }
  }
}

// The instructions each processor interprets in the same run without translated code.
struct Interpreted {
  uint64_t m68k = 0, z80 = 0;
};

Interpreted InterpretedWithoutTranslation(const std::string& zip) {
  velcor::RomSet rom;
  std::string message;
  EXPECT_TRUE(velcor::LoadRomSet(zip, trvn::ParsedRomLists(), rom, message)) << message;
  velcor::Machine m(rom);
  for (int i = 0; i < kFrames; i++) m.RunFrame();
  return {m.m68k.interpreted, m.z80.interpreted};
}

TEST_F(TranslatedRun, StatsShowWhatTheRoutinesRan) {
  runprogram::Result r = Go("native", {"--stats"});
  EXPECT_EQ(r.code, 0);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      r.err, m,
      std::regex("600 frames in [0-9]+\\.[0-9]{2} s: [0-9]+ a second \\(cpu: native\\)\n"
                 "sound driver: ([0-9]+) instructions had no translation\n"
                 "([0-9]+) instructions had no translation and ran in the interpreter \\(about "
                 "[0-9]+\\.[0-9]{3}% of the run\\)\n")))
      << r.err;
  const uint64_t z80 = std::stoull(m[1]), m68k = std::stoull(m[2]);
  const Interpreted all = InterpretedWithoutTranslation(zip_);
  if (velcor::HasNativeCode()) {
    EXPECT_LT(m68k, all.m68k);
  } else {
    EXPECT_EQ(m68k, all.m68k);
  }
  if (velcor::HasZ80Code()) {
    EXPECT_LT(z80, all.z80);
  } else {
    EXPECT_EQ(z80, all.z80);
  }
}

}  // namespace
