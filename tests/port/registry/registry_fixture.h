// A registry made afresh for each test, with a few of the game layer's kinds of feature
// before the frontend's own.
#pragma once

#include <gtest/gtest.h>

#include "port/registry/feature_values.h"
#include "port/registry/game_registry.h"
#include "port/registry/port_features.h"
#include "shared/feature_list.h"

namespace registryfixture {

// Builds the state a registry test starts from: a new game, six hand-made features and a stage
// choice, then the port's own features on top. Order matters in SetUp, as the training aids are
// named after the features are listed and LoadFeatures runs last, over the finished list. The game
// is one shared object, so it is emptied on both sides of a test.
inline bool training = false;
inline bool TrainingOn() { return training; }

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    velcor::TheGame() = velcor::Game{};
    auto& features = velcor::TheGame().features;
    features.push_back({"widescreen", "Display", "Widescreen", "Wider.",
                        recomp::kFeatureLauncherToggle | recomp::kFeatureEnhanced, {}});
    features.push_back({"skip_intro", "Game", "Skip intro", "Sooner.", recomp::kFeatureEnhanced, {}});
    features.push_back({"frame_meter", "Training mode", "Frame meter", "Frames.", 0, {}});
    features.push_back({"training_mode", "Modes", "Training", "Run-only.", recomp::kFeatureSession, {}});
    features.push_back({"survival", "Modes", "Survival", "One of.", recomp::kFeatureOneOf, {}});
    features.push_back({"ring_out", "Modes", "Ring out", "One of.", recomp::kFeatureOneOf, {}});
    features.push_back({"stage", "Stages", "Stage", "Other page.", recomp::kFeatureOneOf, {"Own", "Harbour"}});
    port::RegisterPortFeatures();
    velcor::TrainingAids({"frame_meter"});
    // A test may have turned this on, and a plain global outlives the fixture, so it is put back
    // here.
    training = false;
    velcor::LoadFeatures("", "");
  }
  void TearDown() override {
    velcor::TheGame() = velcor::Game{};
    velcor::LoadFeatures("", "");
  }
};

}  // namespace registryfixture
