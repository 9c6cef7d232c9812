/*
 * Turns a feature list into tab-separated text and back. ParseFeatureList finds each field by its
 * position, so it and FeatureListText must keep the same order of fields. Nothing is escaped on
 * the way, so keys, pages, labels and help must hold no tab or line break, and choices no "|"
 * either.
 */
#include "shared/feature_list.h"

namespace recomp {

namespace {

// Splits at every separator; empty pieces count.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Stops at the first character that is no digit: "18x" gives 18, an empty field or "-4" gives 0.
int32_t LeadingFlags(std::string_view field) {
  uint32_t flags = 0;
  for (char c : field) {
    if (c < '0' || c > '9') break;
    flags = flags * 10 + uint32_t(c - '0');
  }
  return int32_t(flags);
}

}  // namespace

std::string FeatureListText(const std::vector<FeatureInfo>& list) {
  std::string text;
  for (const FeatureInfo& f : list) {
    if (f.flags & kFeatureSession) continue;
    text += f.key + '\t' + f.page + '\t' + std::to_string(f.flags) + '\t' + f.label + '\t' + f.help;
    if (!f.choices.empty()) {
      text += '\t';
      for (size_t i = 0; i < f.choices.size(); ++i) {
        if (i) text += '|';
        text += f.choices[i];
      }
    }
    text += '\n';
  }
  return text;
}

std::vector<FeatureInfo> ParseFeatureList(std::string_view text) {
  std::vector<FeatureInfo> list;
  for (std::string_view line : Split(text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> fields = Split(line, '\t');
    // The piece after the last line break is an empty line with one field, so it is dropped here
    // like any line with fewer than five.
    if (fields.size() < 5) continue;
    FeatureInfo f;
    f.key = fields[0];
    f.page = fields[1];
    f.flags = LeadingFlags(fields[2]);
    f.label = fields[3];
    f.help = fields[4];
    if (fields.size() > 5 && !fields[5].empty()) {
      std::vector<std::string_view> choices = Split(fields[5], '|');
      // A closing "|" adds no choice. Split returns at least one piece, so back() is valid.
      if (choices.back().empty()) choices.pop_back();
      f.choices.assign(choices.begin(), choices.end());
    }
    list.push_back(std::move(f));
  }
  return list;
}

}  // namespace recomp
