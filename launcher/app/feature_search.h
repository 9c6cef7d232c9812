// What the Features page shows: the search over the feature list, the pages the visible
// features fall on, and the preset choice's items.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shared/feature_list.h"

namespace launcher {

// The text with its ASCII letters in lower case; other bytes as they are.
std::string lower_ascii(std::string_view text);
std::string upper_ascii(std::string_view text);

// The search text lower-cased and split at white space; blanks only give no words.
std::vector<std::string> search_words(std::string_view search);

// Label, help, page, key and each choice, joined by line feeds and lower-cased.
std::string feature_search_text(const recomp::FeatureInfo& feature);

// Every word occurs somewhere in the feature's search text; true when there are no words.
bool feature_matches(const recomp::FeatureInfo& feature, const std::vector<std::string>& words);

struct FeatureGroup {
  std::string page;
  std::vector<size_t> features;  // indices into the list, in list order
};

struct FeatureView {
  std::vector<std::string> words;
  std::vector<bool> visible;  // one per feature of the list
  size_t shown = 0;           // how many are visible
  std::vector<FeatureGroup> groups;  // pages in order of first visible occurrence
};

FeatureView filter_features(const std::vector<recomp::FeatureInfo>& features,
                            std::string_view search);

// "No features match." or "3 of 57 features".
std::string match_count_text(size_t shown, size_t total);

// The preset dropdown: item texts, the index a stored preset shows, the name an item writes.
std::vector<std::string> preset_items(std::string_view pure_phrase);
int preset_index(std::string_view preset);
const char* preset_name(int index);

// The page's introduction when the description brings none.
std::string default_features_intro(std::string_view pure_phrase);

}  // namespace launcher
