/*
 * Checks the registry in which a game enters its features and hooks, and the feature list made
 * from it. TheGame() gives one object for the whole process, which TrainingAids changes in place
 * and FeatureList reads. The list ends with the frontend's own features, and it must survive being
 * turned into text and parsed again.
 */
#include "port/registry/game_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/feature_list.h"
#include "tests/port/registry/registry_fixture.h"

namespace {

class FilledRegistry : public registryfixture::RegistryTest {};

TEST(GameRegistry, StartsEmpty) {
  velcor::Game game;
  EXPECT_TRUE(game.features.empty());
  EXPECT_TRUE(game.actions.empty());
  EXPECT_TRUE(game.pages.empty());
  EXPECT_FALSE(game.before_frame || game.after_frame || game.state || game.picture_width || game.busy ||
               game.training_on);
  // Each call has to return the same object, or what one caller registers would not reach another.
  EXPECT_EQ(&velcor::TheGame(), &velcor::TheGame());
}

// The training-aid flag 0x20 is added to the flags already there, so 2 becomes 0x22. A key used
// twice is marked in both places, and an unknown key changes nothing.
TEST(GameRegistry, TrainingAidsMarkEveryFeatureOfTheirKeys) {
  struct Case {
    const char* name;
    std::vector<const char*> keys;
    std::vector<int32_t> flags;
  } cases[] = {
      {"unknown key", {"nothing"}, {0, 2, 0}},
      {"every feature of the key", {"a"}, {0x20, 2, 0x20}},
      {"flags added to", {"b", "nothing"}, {0, 0x22, 0}},
      {"none", {}, {0, 2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    velcor::Game game;
    game.features = {{"a", "P", "A", "", 0, {}}, {"b", "P", "B", "", 2, {}}, {"a", "Q", "A2", "", 0, {}}};
    velcor::TheGame() = game;
    velcor::TrainingAids(std::span<const char* const>(c.keys));
    std::vector<int32_t> flags;
    for (const auto& f : velcor::TheGame().features) flags.push_back(f.flags);
    EXPECT_EQ(flags, c.flags);
  }
  // This test has no fixture to clean up after it, so it empties the shared registry itself.
  velcor::TheGame() = velcor::Game{};
}

TEST_F(FilledRegistry, FeatureListCopiesEveryFeatureInOrder) {
  std::vector<recomp::FeatureInfo> list = velcor::FeatureList();
  std::vector<std::string> keys;
  for (const auto& f : list) keys.push_back(f.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"widescreen", "skip_intro", "frame_meter", "training_mode", "survival",
                                            "ring_out", "stage", "run_ahead", "display_scaling", "display_shape",
                                            "window_size"}));
  EXPECT_EQ(list[2].flags, recomp::kFeatureTrainingAid);
  EXPECT_EQ(list[6], (recomp::FeatureInfo{"stage", "Stages", "Stage", "Other page.", 4, {"Own", "Harbour"}}));
  // The order is that of the stored numbers, not of the sizes: 0 stands for 3x, which makes it the
  // default.
  EXPECT_EQ(list[10].choices, (std::vector<std::string>{"3x", "2x", "4x", "5x", "6x"}));
}

TEST_F(FilledRegistry, FrontendFeaturesAreListedLastWithFlagsZero) {
  // Goes through text and back, so the checks below also cover what the written form keeps.
  std::vector<recomp::FeatureInfo> listed =
      recomp::ParseFeatureList(recomp::FeatureListText(velcor::FeatureList()));
  // Must stop the test: with fewer than four entries, the unsigned size minus 4 below would wrap
  // to a huge index.
  ASSERT_GE(listed.size(), 4u);
  struct Expected {
    const char* key;
    const char* page;
    const char* label;
    size_t choices;
  } expected[] = {
      {"run_ahead", "Game", "Run-ahead", 3},
      {"display_scaling", "Display", "Scaling", 3},
      {"display_shape", "Display", "Picture shape", 3},
      {"window_size", "Display", "Window size", 5},
  };
  for (size_t i = 0; i < 4; ++i) {
    // Counted from the end, so features the game adds in front do not shift the four expected
    // rows.
    const recomp::FeatureInfo& f = listed[listed.size() - 4 + i];
    EXPECT_EQ(f.key, expected[i].key);
    EXPECT_EQ(f.page, expected[i].page);
    EXPECT_EQ(f.label, expected[i].label);
    EXPECT_EQ(f.flags, 0);
    EXPECT_EQ(f.choices.size(), expected[i].choices);
    EXPECT_FALSE(f.help.empty());
  }
}

}  // namespace
