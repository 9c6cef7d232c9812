/*
 * Holds the registry as one object, marks features in it by key and copies them out in the form
 * the frontend takes.
 */
#include "port/registry/game_registry.h"

#include <cstring>

namespace velcor {

Game& TheGame() {
  static Game game;
  return game;
}

void TrainingAids(std::span<const char* const> keys) {
  // Only features already registered are reached, so this has to run after they are added. A key
  // that matches none is passed over.
  for (GameFeature& f : TheGame().features) {
    for (const char* key : keys) {
      if (std::strcmp(f.key, key) == 0) f.flags |= recomp::kFeatureTrainingAid;
    }
  }
}

void TrainingAids(std::initializer_list<const char*> keys) {
  TrainingAids(std::span<const char* const>(keys.begin(), keys.size()));
}

std::vector<recomp::FeatureInfo> FeatureList() {
  std::vector<recomp::FeatureInfo> list;
  list.reserve(TheGame().features.size());
  for (const GameFeature& f : TheGame().features) {
    recomp::FeatureInfo info{f.key, f.page, f.label, f.help, f.flags, {}};
    info.choices.assign(f.choices.begin(), f.choices.end());
    list.push_back(std::move(info));
  }
  return list;
}

}  // namespace velcor
