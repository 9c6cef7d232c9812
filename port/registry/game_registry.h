// What the game layer offers the frontend: features, actions, the menu pages they stand on and
// the hooks the frontend calls around frames, states and the window. Filled once at start,
// only read from the first frame on.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "shared/feature_list.h"

namespace velcor {

class Machine;
struct Archive;

// A switch (no choices: values 0 and 1) or a choice (values 0 to N-1). Texts are constants
// that live as long as the program.
struct GameFeature {
  const char* key;
  const char* page;
  const char* label;
  const char* help;
  int32_t flags = 0;  // recomp::kFeature... bits
  std::vector<const char*> choices = {};
};

struct GameAction {
  const char* key;
  const char* page;
  const char* label;
  const char* help;
  void (*run)(Machine&) = nullptr;
  int32_t command_key = 0;  // 0: none; n: the frontend's command key n runs it
};

struct GamePage {
  const char* name;
  const char* parent;  // "" for a top page
  const char* help;
  bool first_page_link = false;  // the menu's first page links to it
};

struct Game {
  std::vector<GameFeature> features;
  std::vector<GameAction> actions;
  std::vector<GamePage> pages;
  void (*before_frame)(Machine&) = nullptr;
  void (*after_frame)(Machine&) = nullptr;
  void (*state)(Archive&) = nullptr;
  int (*picture_width)() = nullptr;
  bool (*busy)() = nullptr;
  bool (*training_on)() = nullptr;
};

// The one registry, made empty on first use.
Game& TheGame();

// Marks every feature with one of these keys as a training aid.
void TrainingAids(std::span<const char* const> keys);
void TrainingAids(std::initializer_list<const char*> keys);

// A copy of every feature, in registration order.
std::vector<recomp::FeatureInfo> FeatureList();

}  // namespace velcor
