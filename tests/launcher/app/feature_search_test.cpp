/*
 * Checks the feature search and the preset texts of a settings page. A search string is cut into
 * lower-case words, and filter_features keeps a feature when each word occurs somewhere in its
 * texts. The resulting view holds one visible flag per input feature, the number shown, and page
 * groups that refer to features by their index in the input. The preset helpers turn names into
 * list positions and back, so their order has to agree.
 */
#include "launcher/app/feature_search.h"

#include <gtest/gtest.h>

namespace {

using recomp::FeatureInfo;

// The tests name these features by position, so a new entry belongs at the end. The two "Play"
// entries sit apart at 2 and 4 on purpose, to show that grouping gathers features that are not
// neighbours.
std::vector<FeatureInfo> sample_features() {
  return {
      {"training_mode", "Training", "Training mode", "Practice against a dummy.", 0, {}},
      {"hitboxes", "Training", "Hit boxes", "Shows the boxes.", 2, {}},
      {"input_delay", "Play", "Input delay", "Frames of delay.", 0, {"Off", "1 frame", "2 frames"}},
      {"free_play", "Board", "Free play", "No coins needed.", 0, {}},
      {"turbo", "Play", "Turbo", "Faster game speed.", 0, {}},
  };
}

// Turns the flags into a rising list of indices, which is easier to compare and to read in a
// failure.
std::vector<size_t> visible_indices(const launcher::FeatureView& view) {
  std::vector<size_t> out;
  for (size_t i = 0; i < view.visible.size(); ++i) {
    if (view.visible[i]) out.push_back(i);
  }
  return out;
}

TEST(FeatureSearch, WordsAreLowerCasedAndSplitAtWhiteSpace) {
  // Runs of white space, also at either end, must not produce empty words.
  EXPECT_EQ(launcher::search_words("  TRAIN\tMode \n"),
            (std::vector<std::string>{"train", "mode"}));
  EXPECT_TRUE(launcher::search_words(" \t  ").empty());
  EXPECT_TRUE(launcher::search_words("").empty());
  // Only ASCII letters change case; other bytes stay as they are.
  EXPECT_EQ(launcher::search_words("\xC3\x89T\xC3\xA9"), (std::vector<std::string>{"\xC3\x89t\xC3\xA9"}));
}

TEST(FeatureSearch, WhichFeaturesASearchShows) {
  struct Case {
    const char* search;
    std::vector<size_t> visible;
  };
  // The order of words doesn't matter: "mode train" finds feature 0 because both parts occur in
  // its texts, while feature 1 has "train" in its page but no "mode".
  const Case cases[] = {
      {"", {0, 1, 2, 3, 4}},
      {"   ", {0, 1, 2, 3, 4}},
      {"TRAIN mode", {0}},
      {"mode train", {0}},
      {"training", {0, 1}},           // the page matches too
      {"free_play", {3}},             // the key
      {"2 frames", {2}},              // choice labels, words in different fields
      {"frame", {2}},                 // a plain substring
      {"coins board", {3}},           // help and page
      {"zebra", {}},
      {"training zebra", {}},         // every word must occur
      {"\ntraining", {0, 1}},         // the joining line feeds are no words of their own
  };
  for (const Case& c : cases) {
    launcher::FeatureView view = launcher::filter_features(sample_features(), c.search);
    EXPECT_EQ(visible_indices(view), c.visible) << "search \"" << c.search << "\"";
    // The count must agree with the flags, since the two are separate fields of the view.
    EXPECT_EQ(view.shown, c.visible.size()) << "search \"" << c.search << "\"";
  }
}

TEST(FeatureSearch, PagesFollowTheirFirstVisibleFeature) {
  launcher::FeatureView all = launcher::filter_features(sample_features(), "");
  // Pages first appear at features 0, 2 and 3, which gives Training, Play, Board. Feature 4 joins
  // the Play group already there instead of opening a second one.
  ASSERT_EQ(all.groups.size(), 3u);
  EXPECT_EQ(all.groups[0].page, "Training");
  EXPECT_EQ(all.groups[0].features, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(all.groups[1].page, "Play");
  EXPECT_EQ(all.groups[1].features, (std::vector<size_t>{2, 4}));
  EXPECT_EQ(all.groups[2].page, "Board");
  EXPECT_EQ(all.groups[2].features, (std::vector<size_t>{3}));

  // A page whose features are all filtered out has no group at all.
  launcher::FeatureView some = launcher::filter_features(sample_features(), "speed");
  // "speed" occurs just in the help of feature 4, so Play is left with that single index.
  ASSERT_EQ(some.groups.size(), 1u);
  EXPECT_EQ(some.groups[0].page, "Play");
  EXPECT_EQ(some.groups[0].features, (std::vector<size_t>{4}));

  EXPECT_TRUE(launcher::filter_features(sample_features(), "zebra").groups.empty());
  EXPECT_TRUE(launcher::filter_features({}, "").groups.empty());
}

TEST(FeatureSearch, CountLine) {
  EXPECT_EQ(launcher::match_count_text(0, 57), "No features match.");
  EXPECT_EQ(launcher::match_count_text(3, 57), "3 of 57 features");
  EXPECT_EQ(launcher::match_count_text(1, 1), "1 of 1 features");
}

TEST(FeatureSearch, HeadingsAreUpperCasedInAscii) {
  EXPECT_EQ(launcher::upper_ascii("Training mode 2\xC3\xA9"), "TRAINING MODE 2\xC3\xA9");
}

TEST(FeaturePresets, ItemsIndicesAndNames) {
  // The phrase passed in completes the Pure entry. The positions in this list are the indices that
  // preset_index and preset_name use below.
  EXPECT_EQ(launcher::preset_items("in the arcade"),
            (std::vector<std::string>{"Pure: as in the arcade", "Enhanced: recommended", "Custom"}));
  // Names are matched exactly, letter case included.
  EXPECT_EQ(launcher::preset_index("pure"), 0);
  EXPECT_EQ(launcher::preset_index("enhanced"), 1);
  EXPECT_EQ(launcher::preset_index("custom"), 2);
  // Anything else reads like pure.
  EXPECT_EQ(launcher::preset_index("Enhanced"), 0);
  EXPECT_EQ(launcher::preset_index("mine"), 0);
  EXPECT_STREQ(launcher::preset_name(0), "pure");
  EXPECT_STREQ(launcher::preset_name(1), "enhanced");
  EXPECT_STREQ(launcher::preset_name(2), "custom");
  EXPECT_EQ(launcher::default_features_intro("in the arcade"),
            "Pure plays the game exactly as it was in the arcade. Enhanced turns on the "
            "improvements; or pick your own.");
}

}  // namespace
