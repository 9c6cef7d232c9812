// The current value of every feature, loaded at start from the settings file and --features,
// saved at once when the user changes one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velcor {

// Gives every registered feature its value: the settings file's section "features" first,
// then the comma-separated features text on top (saved nowhere).
void LoadFeatures(const std::string& settingsPath, std::string_view featuresText);

const std::string& SettingsPath();

// The value, 0 without one; a training aid reads 0 while training mode is off.
int32_t FeatureValue(std::string_view key);
bool FeatureOn(std::string_view key);
// The value as chosen, whatever training mode says.
int32_t FeatureSetting(std::string_view key);

// Changes the value (brought into the feature's choices), keeps the one-of rule and writes it to the settings file (and a launcher
// toggle to launcher.ini beside it, when that exists).
void SetFeatureValue(std::string_view key, int32_t value);
void SetFeature(std::string_view key, bool on);

// Sets every run-only feature to 0, saving nothing.
void EndSessionFeatures();

}  // namespace velcor
