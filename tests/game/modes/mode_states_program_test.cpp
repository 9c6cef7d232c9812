// Saved states and the modes, in the game program on the test cartridge: a state plays the same
// in any run, and one that ends a mode leaves nothing of it behind (its characters, stage,
// camera, video settings). Compared by the hash logs of a saving and a loading run.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "tests/port/run_program.h"
#include "tests/temp_folder.h"

namespace {

using testfiles::ReadFile;
using testfiles::TempFolder;

struct ModeCase {
  const char* name;
  const char* features;
  const char* start;  // the action that starts the mode
  bool saved;         // whether states hold the mode (a loaded state ends the model viewer)
};

const ModeCase kModes[] = {
    {"survival", "", "survival_start", true},
    {"ring out", "", "ringout_start", true},
    {"endless battle on one stage", "endless_stage=2", "endless_start", true},
    {"endless battle on scrolling stages", "endless_stage=1", "endless_start", true},
    {"stage viewer", "", "viewer_start", true},
    {"model viewer", "", "model_start", false},
};

// How many lines of two hash logs of the same length differ.
size_t Differing(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

class ModeStates : public ::testing::Test {
 protected:
  void SetUp() override {
    zip_ = runprogram::CartridgeZip();
    if (zip_.empty()) GTEST_SKIP() << "the test cartridge is not built";
  }
  // The hash log's lines after frame from, of a run with the features and the arguments.
  std::vector<std::string> Hashes(const std::string& features, std::vector<std::string> args,
                                  int from) {
    args.insert(args.begin(), {"--headless", "--rom", zip_, "--hash-log", "hash.txt"});
    if (!features.empty()) args.insert(args.end(), {"--features", features});
    runprogram::Result r = runprogram::RunTrvn(folder_.path(), args);
    EXPECT_EQ(r.code, 0) << r.err;
    std::istringstream log(ReadFile(folder_ / "hash.txt"));
    std::vector<std::string> lines;
    int n = 0;
    for (std::string line; std::getline(log, line);)
      if (++n > from) lines.push_back(line);
    return lines;
  }

  TempFolder folder_;
  std::string zip_;
};

class ModeStatesOfOneMode : public ModeStates, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeStatesOfOneMode, AStateInTheModePlaysTheSameInARunThatNeverStartedIt) {
  const ModeCase& c = GetParam();
  const std::vector<std::string> saving =
      Hashes(c.features,
             {"--frames", "900", "--keys", std::string("10:c") + c.start, "--state-save",
              "600:mode.bin"},
             600);
  const std::vector<std::string> loading =
      Hashes(c.features, {"--frames", "900", "--state-load", "600:mode.bin"}, 600);
  ASSERT_EQ(saving.size(), 300u);
  ASSERT_EQ(loading.size(), 300u);
  EXPECT_EQ(Differing(loading, saving), 0u);
}

std::string ModeName(const ::testing::TestParamInfo<ModeCase>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}

std::vector<ModeCase> SavedModes() {
  std::vector<ModeCase> saved;
  for (const ModeCase& c : kModes)
    if (c.saved) saved.push_back(c);
  return saved;
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeStatesOfOneMode, ::testing::ValuesIn(SavedModes()), ModeName);

// Made-up input plays on into ordinary fights, where the mode's characters, stage and camera
// would show. One run saves the state for every mode of the same features.
class ModeStatesOfOneFeatureSet : public ModeStates,
                                  public ::testing::WithParamInterface<const char*> {};

TEST_P(ModeStatesOfOneFeatureSet, AStateFromOutsideTheModesEndsTheModeAndWhatItChose) {
  const std::string features = GetParam();
  const std::vector<std::string> saving =
      Hashes(features, {"--frames", "3000", "--auto", "2", "--state-save", "300:plain.bin"}, 300);
  ASSERT_EQ(saving.size(), 2700u);
  int modes = 0;
  for (const ModeCase& c : kModes) {
    if (features != c.features) continue;
    SCOPED_TRACE(c.name);
    ++modes;
    const std::vector<std::string> loading =
        Hashes(features,
               {"--frames", "3000", "--auto", "2", "--keys", std::string("10:c") + c.start,
                "--state-load", "300:plain.bin"},
               300);
    ASSERT_EQ(loading.size(), 2700u);
    EXPECT_EQ(Differing(loading, saving), 0u);
  }
  EXPECT_GT(modes, 0);
}

std::string FeatureSetName(const ::testing::TestParamInfo<const char*>& info) {
  static const char* const kNames[] = {"None", "EndlessOnOneStage", "EndlessOnScrollingStages"};
  return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(Features, ModeStatesOfOneFeatureSet,
                         ::testing::Values("", "endless_stage=2", "endless_stage=1"),
                         FeatureSetName);

}  // namespace
