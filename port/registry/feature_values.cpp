#include "port/registry/feature_values.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "port/outputs/not_saved.h"
#include "port/registry/game_registry.h"
#include "shared/ini.h"
#include "shared/presets.h"

namespace velcor {

namespace {

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

struct Values {
  std::string path;
  // The settings file was there but could not be read: it is not written over in this run
  // (launcher.ini beside it is still kept up to date).
  bool locked = false;
  std::unordered_map<std::string, int32_t, KeyHash, std::equal_to<>> values;
  std::unordered_set<std::string, KeyHash, std::equal_to<>> aids;
};

Values& State() {
  static Values values;
  return values;
}

const GameFeature* FindFeature(std::string_view key) {
  for (const GameFeature& f : TheGame().features) {
    if (key == f.key) return &f;
  }
  return nullptr;
}

// A value brought into the feature's choices: a switch is 0 or 1, a choice 0 to N-1.
int32_t InRange(const GameFeature& f, int32_t value) {
  if (f.choices.empty()) return value != 0 ? 1 : 0;
  return std::clamp(value, 0, int32_t(f.choices.size()) - 1);
}

// --features: NAME (on), -NAME (off) or NAME=N, separated by commas; later items win.
void ApplyFeaturesText(Values& s, std::string_view text) {
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = recomp::Trimmed(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (item.empty()) continue;
    std::string_view key = item;
    int32_t value = 1;
    if (size_t eq = item.find('='); eq != std::string_view::npos) {
      key = item.substr(0, eq);
      value = recomp::LeadingNumber(item.substr(eq + 1));
    } else if (item.front() == '-') {
      key = item.substr(1);
      value = 0;
    }
    if (const GameFeature* f = FindFeature(key)) value = InRange(*f, value);
    s.values.insert_or_assign(std::string(key), value);
  }
}

}  // namespace

void LoadFeatures(const std::string& settingsPath, std::string_view featuresText) {
  Values& s = State();
  s.path = settingsPath;
  s.locked = false;
  s.values.clear();
  s.aids.clear();
  for (const GameFeature& f : TheGame().features) {
    if (f.flags & recomp::kFeatureTrainingAid) s.aids.insert(f.key);
  }
  recomp::Ini ini(settingsPath);
  if (!settingsPath.empty()) ini.load();
  if (ini.unreadable()) {
    s.locked = true;
    std::fprintf(stderr, "%s: feature changes are not saved in this run\n",
                 ini.unreadable_why().c_str());
  }
  std::vector<recomp::FeatureInfo> list = FeatureList();
  std::vector<int32_t> values = recomp::FeatureValues(ini, list);
  for (size_t i = 0; i < list.size(); ++i) s.values.insert_or_assign(list[i].key, values[i]);
  ApplyFeaturesText(s, featuresText);
}

const std::string& SettingsPath() { return State().path; }

int32_t FeatureSetting(std::string_view key) {
  const Values& s = State();
  auto it = s.values.find(key);
  return it == s.values.end() ? 0 : it->second;
}

int32_t FeatureValue(std::string_view key) {
  int32_t value = FeatureSetting(key);
  if (value == 0) return 0;
  bool (*trainingOn)() = TheGame().training_on;
  if (trainingOn && State().aids.contains(key) && !trainingOn()) return 0;
  return value;
}

bool FeatureOn(std::string_view key) { return FeatureValue(key) != 0; }

void SetFeatureValue(std::string_view key, int32_t value) {
  Values& s = State();
  if (const GameFeature* f = FindFeature(key)) value = InRange(*f, value);
  const bool changed = FeatureSetting(key) != value;
  s.values.insert_or_assign(std::string(key), value);
  if (value != 0) {
    const GameFeature* chosen = nullptr;
    for (const GameFeature& f : TheGame().features) {
      if ((f.flags & recomp::kFeatureOneOf) && key == f.key) {
        chosen = &f;
        break;
      }
    }
    if (chosen) {
      for (const GameFeature& f : TheGame().features) {
        if ((f.flags & recomp::kFeatureOneOf) && key != f.key && std::strcmp(f.page, chosen->page) == 0)
          s.values.insert_or_assign(f.key, 0);
      }
    }
  }
  if (s.path.empty()) return;

  std::vector<recomp::FeatureInfo> list = FeatureList();
  std::string message;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].key != key) continue;
    // A value that did not change, or one of this run only, loses nothing; why a locked file is
    // not written was said at start.
    const bool lost = changed && !(list[i].flags & recomp::kFeatureSession);
    if (s.locked) {
      if (lost) port::MarkNotSaved();
      continue;
    }
    // Worked out from the file as it is under its lock: a preset turned into values must not
    // undo what another program wrote since.
    recomp::Ini ini(s.path);
    auto change = [&](recomp::Ini& file) { recomp::SetFeature(file, list, i, value); };
    if (!ini.save_changes(message, change) && lost) port::SayNotSaved(message);
  }
  for (const recomp::FeatureInfo& f : list) {
    if (f.key != key || !(f.flags & recomp::kFeatureLauncherToggle)) continue;
    std::filesystem::path launcherPath = std::filesystem::path(s.path).parent_path() / "launcher.ini";
    std::error_code ec;
    if (!std::filesystem::exists(launcherPath, ec)) continue;
    recomp::Ini launcher(launcherPath);
    auto change = [&](recomp::Ini& file) { file.set("video", key, value != 0 ? "1" : "0"); };
    if (!launcher.save_changes(message, change) && changed) port::SayNotSaved(message);
  }
}

void SetFeature(std::string_view key, bool on) { SetFeatureValue(key, on ? 1 : 0); }

void EndSessionFeatures() {
  Values& s = State();
  for (const GameFeature& f : TheGame().features) {
    if (f.flags & recomp::kFeatureSession) s.values.insert_or_assign(f.key, 0);
  }
}

}  // namespace velcor
