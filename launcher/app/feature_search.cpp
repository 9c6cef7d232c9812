/*
 * Filters the feature list by a typed search and handles the names and texts of the presets. The
 * search is split into lower-case words once, then each feature is tested against them by plain
 * substring search in its own lower-cased text. Features that pass are recorded by index in the
 * group of their page, so the result stays meaningful only while the list keeps its order.
 */
#include "launcher/app/feature_search.h"

namespace launcher {

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The order is shared with preset_index and preset_items: position 0, 1 and 2 must mean the same
// preset in all three.
constexpr const char* kPresetNames[] = {"pure", "enhanced", "custom"};

}  // namespace

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return out;
}

std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return out;
}

std::vector<std::string> search_words(std::string_view search) {
  std::vector<std::string> words;
  std::string lower = lower_ascii(search);
  size_t i = 0;
  while (i < lower.size()) {
    while (i < lower.size() && is_space(lower[i])) ++i;
    size_t start = i;
    while (i < lower.size() && !is_space(lower[i])) ++i;
    // Trailing blanks leave i equal to start, and this test keeps an empty word out. "Wide  Screen
    // " gives "wide" and "screen".
    if (i > start) words.push_back(lower.substr(start, i - start));
  }
  return words;
}

std::string feature_search_text(const recomp::FeatureInfo& feature) {
  // Search words hold no white space, so the line feeds stop a word from matching across two
  // fields: "full" ending one and "screen" starting the next don't match "fullscreen".
  std::string text = feature.label + "\n" + feature.help + "\n" + feature.page + "\n" + feature.key;
  for (const std::string& choice : feature.choices) text += "\n" + choice;
  return lower_ascii(text);
}

bool feature_matches(const recomp::FeatureInfo& feature, const std::vector<std::string>& words) {
  if (words.empty()) return true;
  std::string text = feature_search_text(feature);
  // Words may match in different fields and in any order, and parts of words count: "wid" finds
  // "widescreen".
  for (const std::string& word : words) {
    if (text.find(word) == std::string::npos) return false;
  }
  return true;
}

FeatureView filter_features(const std::vector<recomp::FeatureInfo>& features,
                            std::string_view search) {
  FeatureView view;
  view.words = search_words(search);
  view.visible.assign(features.size(), true);
  for (size_t i = 0; i < features.size(); ++i) {
    view.visible[i] = feature_matches(features[i], view.words);
    if (!view.visible[i]) continue;
    ++view.shown;
    FeatureGroup* group = nullptr;
    for (FeatureGroup& g : view.groups) {
      if (g.page == features[i].page) {
        group = &g;
        break;
      }
    }
    // Growing the vector can move the groups, so this pointer is used only within the current pass
    // and looked up again for the next feature.
    if (!group) group = &view.groups.emplace_back(FeatureGroup{features[i].page, {}});
    group->features.push_back(i);
  }
  return view;
}

std::string match_count_text(size_t shown, size_t total) {
  if (shown == 0) return "No features match.";
  return std::to_string(shown) + " of " + std::to_string(total) + " features";
}

std::vector<std::string> preset_items(std::string_view pure_phrase) {
  return {"Pure: as " + std::string(pure_phrase), "Enhanced: recommended", "Custom"};
}

int preset_index(std::string_view preset) {
  if (preset == "enhanced") return 1;
  if (preset == "custom") return 2;
  // Unknown and empty names select the first item, pure.
  return 0;
}

const char* preset_name(int index) {
  return index >= 0 && index < 3 ? kPresetNames[index] : kPresetNames[0];
}

std::string default_features_intro(std::string_view pure_phrase) {
  return "Pure plays the game exactly as it was " + std::string(pure_phrase) +
         ". Enhanced turns on the improvements; or pick your own.";
}

}  // namespace launcher
