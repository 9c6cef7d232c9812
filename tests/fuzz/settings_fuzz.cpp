// The settings file with its feature values and presets: read as the game program reads it
// (with a --features list on top), one feature changed as the menu changes it, a preset chosen
// as the launcher chooses it, and the file saved and read back.
//
// The input is the file; a NUL byte, when there is one, ends it and the --features list follows.
// A file that is not text must be left as it is.
#include <algorithm>
#include <string_view>

#include "game/game_entry.h"
#include "port/registry/feature_values.h"
#include "port/registry/game_registry.h"
#include "port/registry/port_features.h"
#include "shared/ini.h"
#include "shared/presets.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using recomp::FeatureInfo;

// Beside what the program registers, a feature of every kind the game layer registers: one-of
// groups, session, enhanced, launcher toggles and training aids, switches and choices.
void RegisterKinds() {
  std::vector<velcor::GameFeature>& f = velcor::TheGame().features;
  f.push_back({"fuzz_switch", "Fuzz", "Switch", "", recomp::kFeatureEnhanced});
  f.push_back({"fuzz_group_a", "Fuzz", "Group A", "", recomp::kFeatureOneOf});
  f.push_back({"fuzz_group_b", "Fuzz", "Group B", "",
               recomp::kFeatureOneOf | recomp::kFeatureEnhanced, {"Off", "One", "Two"}});
  f.push_back({"fuzz_group_c", "Other", "Group C", "",
               recomp::kFeatureOneOf | recomp::kFeatureEnhanced});
  f.push_back({"fuzz_session", "Fuzz", "Session", "", recomp::kFeatureSession});
  f.push_back({"fuzz_toggle", "Fuzz", "Toggle", "", recomp::kFeatureLauncherToggle});
  f.push_back({"fuzz_aid", "Training", "Aid", "", recomp::kFeatureTrainingAid, {"Off", "On", "More"}});
}

const std::vector<FeatureInfo>& List() {
  static const std::vector<FeatureInfo> list = [] {
    velcor::RegisterGame();
    port::RegisterPortFeatures();
    RegisterKinds();
    // A launcher.ini beside the settings, which the toggles are mirrored into.
    fuzz::WriteFile("launcher.ini", nullptr, 0);
    return velcor::FeatureList();
  }();
  return list;
}

int32_t Highest(const FeatureInfo& f) {
  return f.choices.empty() ? 1 : int32_t(f.choices.size()) - 1;
}

bool SameGroup(const FeatureInfo& a, const FeatureInfo& b) {
  return (a.flags & recomp::kFeatureOneOf) && (b.flags & recomp::kFeatureOneOf) && a.page == b.page;
}

// Every value within its feature's choices, session features 0, at most one of a group set.
void CheckValues(const std::vector<FeatureInfo>& list, const std::vector<int32_t>& values) {
  FUZZ_CHECK(values.size() == list.size());
  for (size_t i = 0; i < list.size(); i++) {
    FUZZ_CHECK(values[i] >= 0 && values[i] <= Highest(list[i]));
    if (list[i].flags & recomp::kFeatureSession) FUZZ_CHECK(values[i] == 0);
    for (size_t j = 0; j < i; j++)
      if (SameGroup(list[i], list[j])) FUZZ_CHECK(values[i] == 0 || values[j] == 0);
  }
}

recomp::Ini Read(const std::string& path) {
  recomp::Ini ini(path);
  ini.load();
  return ini;
}

// Saved and read back, the file holds the same lines (less a carriage return that ended one:
// a CR-LF line end) and so the same values.
void CheckSaved(const recomp::Ini& ini, const std::vector<FeatureInfo>& list) {
  FUZZ_CHECK(ini.save());
  recomp::Ini back = Read(ini.path());
  FUZZ_CHECK(back.lines().size() == ini.lines().size());
  for (size_t i = 0; i < ini.lines().size(); i++) {
    std::string_view line = ini.lines()[i];
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    FUZZ_CHECK(back.lines()[i] == line);
  }
  FUZZ_CHECK(recomp::FeatureValues(back, list) == recomp::FeatureValues(ini, list));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<FeatureInfo>& list = List();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t nul = input.find('\0');
  std::string_view file = input.substr(0, nul);
  std::string_view features = nul == std::string_view::npos ? "" : input.substr(nul + 1);
  std::string path = fuzz::WriteFile("settings.ini", data, file.size());

  // Start-up: the values from the file, then the --features list.
  recomp::Ini ini = Read(path);
  const std::vector<int32_t> values = recomp::FeatureValues(ini, list);
  CheckValues(list, values);
  velcor::LoadFeatures(path, features);
  for (size_t i = 0; i < list.size(); i++) {
    int32_t setting = velcor::FeatureSetting(list[i].key);
    FUZZ_CHECK(setting >= 0 && setting <= Highest(list[i]));
    if (features.empty()) FUZZ_CHECK(setting == values[i]);
  }

  // The menu changes one feature: it is saved at once, the others keep their values, and the
  // rest of its one-of group is off.
  size_t hash = std::hash<std::string_view>{}(input);
  const size_t index = hash % list.size();
  const FeatureInfo& chosen = list[index];
  const int32_t value = int32_t(hash / list.size() % uint32_t(Highest(chosen) + 1));
  velcor::SetFeatureValue(chosen.key, value);
  FUZZ_CHECK(velcor::FeatureSetting(chosen.key) == value);

  // A file that is not text is not taken: it reads as no file and is never written over.
  if (!recomp::IsText(file, true)) {
    FUZZ_CHECK(ini.not_text() && ini.lines().empty());
    FUZZ_CHECK(values == recomp::FeatureValues(recomp::Ini(""), list));
    FUZZ_CHECK(fuzz::ReadFile(path) == std::vector<uint8_t>(file.begin(), file.end()));
    FUZZ_CHECK(!ini.save());
    return 0;
  }
  FUZZ_CHECK(!ini.unreadable());
  recomp::Ini changed = Read(path);
  const std::vector<int32_t> after = recomp::FeatureValues(changed, list);
  if (chosen.flags & recomp::kFeatureSession) {
    FUZZ_CHECK(after == values);
  } else {
    for (size_t i = 0; i < list.size(); i++) {
      if (i == index)
        FUZZ_CHECK(after[i] == value);
      else if (!SameGroup(list[i], chosen))
        FUZZ_CHECK(after[i] == values[i]);
      else if (value != 0)
        FUZZ_CHECK(after[i] == 0);
    }
  }
  CheckSaved(changed, list);

  // The launcher chooses a preset: every feature then reads as the preset alone gives it.
  static constexpr const char* kPresets[] = {"pure", "enhanced", "custom", ""};
  const char* preset = kPresets[hash / 7 % 4];
  recomp::SetPreset(changed, list, preset);
  std::vector<int32_t> chosen_values = recomp::FeatureValues(changed, list);
  CheckValues(list, chosen_values);
  if (std::string_view(preset) != "custom") {
    recomp::Ini plain((fuzz::Folder() / "plain.ini").string());
    plain.set("features", "preset", preset);
    FUZZ_CHECK(chosen_values == recomp::FeatureValues(plain, list));
  }
  CheckSaved(changed, list);
  return 0;
}
