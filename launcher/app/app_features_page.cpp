// The Features page: the preset, a search over the game's features, and one card per page of
// the features the search leaves, each feature a switch or a choice written to settings.ini.
#include <string>
#include <vector>

#include "launcher/app/app.h"
#include "launcher/app/feature_search.h"
#include "launcher/ui/ui.h"
#include "shared/presets.h"

void App::features_page(float width) {
  // The game writes the same files while it runs: the page shows its values but takes no edits.
  const ui::Disabled no_edits(process.running);
  const ui::Palette& colours = ui::palette();
  std::string intro = description.features_intro && *description.features_intro
                          ? std::string(description.features_intro)
                          : launcher::default_features_intro(description.pure_phrase);
  ui::page_head(description.features_title, intro.c_str(), width);

  if (description.shows_presets) {
    int index = launcher::preset_index(recomp::Preset(settings_ini));
    std::vector<std::string> items = launcher::preset_items(description.pure_phrase);
    if (ui::dropdown("##preset", items, index, 280)) set_preset(launcher::preset_name(index));
    ui::gap(26);
  }

  if (!features_message.empty()) {
    ui::text(features_message.c_str(), ui::Font::Regular, 14, colours[ui::kError], width);
    return;
  }
  if (features.empty()) {
    ui::text("No optional features yet.", ui::Font::Regular, 14, colours[ui::kTextDim], width);
    return;
  }

  if (focus_search || ImGui::IsKeyChordPressed(ImGuiMod_Ctrl | ImGuiKey_F) ||
      ImGui::IsKeyChordPressed(ImGuiMod_Super | ImGuiKey_F)) {
    // The field takes the typing at once, not only the navigation focus.
    ImGui::SetKeyboardFocusHere();
    focus_search = false;
  }
  // The kit scales the box's width; the content width is already in pixels.
  ui::search_box("##search", search, sizeof search, "Search features", width / ui::scale());

  launcher::FeatureView view = launcher::filter_features(features, search);
  if (!view.words.empty()) {
    ui::gap(8);
    std::string count = launcher::match_count_text(view.shown, features.size());
    ui::text(count.c_str(), ui::Font::Regular, 12.5f, colours[ui::kTextDim]);
  }
  ui::gap(20);

  std::vector<int32_t> values = recomp::FeatureValues(settings_ini, features);
  for (const launcher::FeatureGroup& group : view.groups) {
    std::string heading = launcher::upper_ascii(group.page);
    ui::heading(heading.c_str());
    ui::Card card = ui::begin_card(width);
    for (size_t index : group.features) {
      const recomp::FeatureInfo& feature = features[index];
      ImGui::PushID(feature.key.c_str());
      if (feature.choices.empty()) {
        ui::Row row = ui::begin_row(card, feature.label.c_str(), feature.help.c_str(), 42, 24);
        if (ui::toggle("##on", values[index] != 0)) set_feature(index, values[index] == 0 ? 1 : 0);
        ui::end_row(row);
      } else {
        ui::Row row = ui::begin_row(card, feature.label.c_str(), feature.help.c_str(), 190, 36);
        int choice = values[index];
        if (ui::dropdown("##choice", feature.choices, choice, 190)) set_feature(index, choice);
        ui::end_row(row);
      }
      ImGui::PopID();
    }
    ui::end_card(card);
    ui::gap(24);
  }
}
