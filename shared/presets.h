// Section "features" of the settings file: the presets "pure", "enhanced" and "custom", how a
// stored text becomes a feature's value, and how one change is written back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/feature_list.h"
#include "shared/ini.h"

namespace recomp {

// The decimal number at the start of the text (white space skipped, optional sign), 0 when
// there is none; held within 32 bits.
int32_t LeadingNumber(std::string_view text);

// "0", "no", "off" or "false", exactly.
bool SettingOff(std::string_view text);

// The stored preset, "pure" when none is stored.
std::string Preset(const Ini& ini);

// One value per feature of the list, in its order.
std::vector<int32_t> FeatureValues(const Ini& ini, const std::vector<FeatureInfo>& list);

// Writes feature index's value, first turning a preset into explicit values. In memory only.
void SetFeature(Ini& ini, const std::vector<FeatureInfo>& list, size_t index, int32_t value);

// Makes name the preset; unless it is "custom", every stored feature text is emptied.
void SetPreset(Ini& ini, const std::vector<FeatureInfo>& list, std::string_view name);

}  // namespace recomp
