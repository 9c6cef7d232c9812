// Features as both programs see them, and the tab-separated text in which the game program
// hands its list to the launcher.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace recomp {

// Flag bits of a feature.
constexpr int32_t kFeatureEnhanced = 0x2;         // on under the preset "enhanced"
constexpr int32_t kFeatureOneOf = 0x4;            // at most one of these per page is not 0
constexpr int32_t kFeatureSession = 0x8;          // this run only: never stored nor listed
constexpr int32_t kFeatureLauncherToggle = 0x10;  // the launcher's own toggle
constexpr int32_t kFeatureTrainingAid = 0x20;     // reads 0 while training mode is off

struct FeatureInfo {
  std::string key;
  std::string page;
  std::string label;
  std::string help;
  int32_t flags = 0;
  std::vector<std::string> choices = {};  // none: an on/off switch

  bool operator==(const FeatureInfo&) const = default;
};

// One line per feature: key, page, flags in decimal, label, help and, with choices, the
// choices joined by "|", separated by tabs. Session features are left out.
std::string FeatureListText(const std::vector<FeatureInfo>& list);

std::vector<FeatureInfo> ParseFeatureList(std::string_view text);

}  // namespace recomp
