/*
 * Works out feature values from the stored texts and the preset, and changes those texts in the
 * Ini; saving is left to the caller. An empty text means that the preset decides, so SetFeature
 * fills in the empty texts before it leaves a preset, and SetPreset empties them again.
 * FeatureValues settles conflicts while reading, so a value may differ from its stored text.
 */
#include "shared/presets.h"

#include <cctype>
#include <limits>

namespace recomp {

namespace {

constexpr const char* kSection = "features";

bool SameGroup(const FeatureInfo& a, const FeatureInfo& b) {
  return (a.flags & kFeatureOneOf) && (b.flags & kFeatureOneOf) && a.page == b.page;
}

}  // namespace

int32_t LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t n = 0;
  // This is 2147483648. Holding n there after each digit keeps n * 10 within 64 bits however long
  // the text is; "-2147483648" still fits, while the positive side ends at 2147483647.
  constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    if (n > kLimit) n = kLimit;
  }
  if (negative) return int32_t(-n);
  return int32_t(n < kLimit ? n : kLimit - 1);
}

bool SettingOff(std::string_view text) {
  return text == "0" || text == "no" || text == "off" || text == "false";
}

std::string Preset(const Ini& ini) {
  std::string preset = ini.get(kSection, "preset");
  return preset.empty() ? "pure" : preset;
}

std::vector<int32_t> FeatureValues(const Ini& ini, const std::vector<FeatureInfo>& list) {
  bool enhanced = Preset(ini) == "enhanced";
  std::vector<int32_t> values(list.size(), 0);
  for (size_t i = 0; i < list.size(); ++i) {
    const FeatureInfo& f = list[i];
    if (f.flags & kFeatureSession) continue;
    std::string text = ini.get(kSection, f.key);
    int32_t value;
    if (text.empty()) {
      value = (f.flags & kFeatureEnhanced) && enhanced ? 1 : 0;
    } else if (SettingOff(text)) {
      value = 0;
    } else {
      value = LeadingNumber(text);
      // A text that is not off counts as on even without a positive number: "yes" and "-3" give 1.
      if (value < 1) value = 1;
    }
    if (f.choices.empty()) {
      if (value != 0) value = 1;
    } else if (value >= int64_t(f.choices.size())) {
      // With three choices the valid values are 0 to 2, so a stored 3 falls back to 0.
      value = 0;
    }
    if (value != 0 && (f.flags & kFeatureOneOf)) {
      // Only earlier features are looked at, so the first one of a group that is not 0 wins.
      for (size_t j = 0; j < i; ++j) {
        if (values[j] != 0 && SameGroup(list[j], f)) {
          value = 0;
          break;
        }
      }
    }
    values[i] = value;
  }
  return values;
}

void SetFeature(Ini& ini, const std::vector<FeatureInfo>& list, size_t index, int32_t value) {
  if (index >= list.size() || (list[index].flags & kFeatureSession)) return;
  if (Preset(ini) != "custom") {
    // Read before anything is changed: under "custom" an empty text gives 0, so what the preset
    // turned on must be stored first.
    std::vector<int32_t> values = FeatureValues(ini, list);
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].flags & kFeatureSession) continue;
      if (ini.get(kSection, list[i].key).empty()) ini.set(kSection, list[i].key, std::to_string(values[i]));
    }
    ini.set(kSection, "preset", "custom");
  }
  const FeatureInfo& chosen = list[index];
  ini.set(kSection, chosen.key, std::to_string(value));
  if (value == 0 || !(chosen.flags & kFeatureOneOf)) return;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i == index || !SameGroup(list[i], chosen)) continue;
    if (!SettingOff(ini.get(kSection, list[i].key))) ini.set(kSection, list[i].key, "0");
  }
}

void SetPreset(Ini& ini, const std::vector<FeatureInfo>& list, std::string_view name) {
  ini.set(kSection, "preset", name);
  if (name == "custom") return;
  for (const FeatureInfo& f : list) {
    // Features without a text are skipped, so no line is added for a key that has none.
    if (!ini.get(kSection, f.key).empty()) ini.set(kSection, f.key, "");
  }
}

}  // namespace recomp
