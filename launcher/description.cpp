/*
 * Describes this game to the launcher and turns the player's choices into the game program's
 * command line. A single Description is built on first use and holds texts, toggles and function
 * pointers for checking, finding and starting the game. For a start, arguments_for reads the
 * chosen path and toggle states from the launcher's ini, packs them into StartInputs and lets the
 * description's own builder write the options. Many of its texts are plain pointers, so the
 * strings behind them must live as long as the record does.
 */
#include "launcher/description.h"

#include <system_error>

#include "launcher/launcher_files.h"
#include "shared/rom_list.h"
#include "shared/rom_set.h"
#include "shared/trvn_roms.h"

namespace launcher {

namespace fs = std::filesystem;

namespace {

// The game this port is made for, as the player sees it named.
constexpr const char* kGameTitle = "Torvane";

// Every toggle after the built-in fullscreen one.
constexpr const char* kToggleText =
    "widescreen | Widescreen | Fights are shown and played in 16:9, with more of the stage on "
    "each side.";

constexpr int kSearchFolders = 8;

// Strips spaces only, not tabs or line feeds. The result is a view into the caller's text and is
// valid no longer than that text.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The Game page's introduction, naming the set with its version.
const std::string& GameFileHelp() {
  // Static because the description keeps only this string's c_str(); a local string would leave
  // that pointer dangling.
  static const std::string help =
      std::string("Choose your own copy of the game: the arcade ROM set trvnu (") + kGameTitle +
      ", " + trvn::kSetVersion +
      "). Only this version works. The set stays where it is: the launcher only reads it.\n\n"
      "While playing, Esc or F1 on the keyboard, or the left stick's click (or Start and Select "
      "together) on a gamepad, opens the in-game menu: training mode and the other modes, save "
      "states, speed, and every feature.";
  return help;
}

const std::vector<ToggleText>& ParsedToggles() {
  // Toggles point at the characters of these strings, so the vector must stay unchanged once the
  // description is built. Adding to it later could move the strings and break the pointers.
  static const std::vector<ToggleText> toggles = parse_toggles(kToggleText);
  return toggles;
}

Description MakeDescription() {
  Description d;
  d.subtitle = "native port";
  d.uses_game_file = true;
  d.features_title = "Features";
  d.features_intro = nullptr;
  d.shows_presets = true;
  d.pure_phrase = "in the arcade";
  d.game_file_title = "ROM SET";
  d.game_file_help = GameFileHelp().c_str();
  d.no_game_file_text = "None chosen. Drop trvnu.zip or its folder here, or choose the zip.";
  d.not_set_up_text =
      "The game isn't set up yet. Open the launcher (without --play) once to choose your ROM "
      "set.";
  d.file_filter_name = "ROM set (zip)";
  d.file_filter_pattern = "zip";
  d.game_file_key = "rom";
  d.check = check_rom_set;
  d.check_on_worker = false;
  d.find_game_file = find_rom_set;
  d.arguments = game_arguments;
  d.keeps_saves = true;
  d.mute_option = "--mute";
  d.preset_on_game_page = false;
  // Must stay first: game_arguments gives fullscreen an option of its own and lists features from
  // index 1 on.
  d.toggles.push_back({"fullscreen", "Full screen", "F11 switches while playing.", false, nullptr});
  for (const ToggleText& t : ParsedToggles())
    d.toggles.push_back({t.name.c_str(), t.label.c_str(), t.help.c_str(), false, nullptr});
  d.controls = port::BindingTable();
  d.keys_title = "WHILE PLAYING";
  d.key_help.push_back(
      {"Keys",
       "Esc, F1, the left stick's click, or Start and Select together: the in-game menu "
       "(training mode and the other modes, save states, coin, cheats, quit)   P / O: stop, one "
       "frame on   - / =: speed   Backspace: start over (training)   F5 / F9: save and load a "
       "state   F6 / F7: slot   F2: operator's test switch   F11: full screen. On a gamepad: "
       "right stick's click stops the game and starts it again, left trigger goes on a frame "
       "while it is stopped, left shoulder starts over. (A key or button given to the game "
       "above does only that.)"});
  return d;
}

// The description's toggle of this name, or null.
const Toggle* FindToggle(const Description& description, std::string_view name) {
  for (const Toggle& t : description.toggles)
    if (name == t.name) return &t;
  return nullptr;
}

// On, and every toggle it requires on too; a loop of requirements counts as off.
bool ToggleOnByName(const Description& description, const recomp::Ini& launcher_ini,
                    std::string_view name, int depth) {
  const Toggle* toggle = FindToggle(description, name);
  // A chain without repeats can't be longer than the number of toggles, so a greater depth proves
  // a loop. With two toggles requiring each other, depths 0 to 2 go on and depth 3 returns false.
  // A required name that isn't in the description also counts as off.
  if (!toggle || depth > int(description.toggles.size())) return false;
  if (!toggle_value(launcher_ini, *toggle)) return false;
  if (!toggle->required) return true;
  return ToggleOnByName(description, launcher_ini, toggle->required, depth + 1);
}

}  // namespace

const Description& describe() {
  // Built once, even if several threads ask at the same time, and never changed, so callers may
  // keep the reference.
  static const Description description = MakeDescription();
  return description;
}

std::vector<ToggleText> parse_toggles(std::string_view text) {
  std::vector<ToggleText> toggles;
  while (true) {
    // The last record has no separator after it: end is then npos, and substr takes all the
    // remaining text.
    size_t end = text.find("||");
    std::string_view record = text.substr(0, end);
    size_t first = record.find('|');
    size_t second = first == std::string_view::npos ? first : record.find('|', first + 1);
    if (second != std::string_view::npos) {
      ToggleText t;
      t.name = TrimBlanks(record.substr(0, first));
      t.label = TrimBlanks(record.substr(first + 1, second - first - 1));
      // Only the first two bars divide a record, so help may contain single bars: "a | A | x | y"
      // has the help "x | y". A double bar can't appear in any field, as it ends the record.
      t.help = TrimBlanks(record.substr(second + 1));
      if (!t.name.empty()) toggles.push_back(std::move(t));
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 2);
  }
  return toggles;
}

Check check_rom_set(const std::string& path) {
  Check result;
  std::error_code ec;
  // The status starts as 2, so the failing paths only need to fill in the message. An error while
  // looking up the path counts as missing.
  if (path.empty() || !fs::exists(path, ec)) {
    result.message = "It isn't there any more.";
    return result;
  }
  velcor::RomSet set;
  std::string error;
  // The loaded set is dropped on return; loading it in full is the test itself, so this costs as
  // much as a real load.
  if (velcor::LoadRomSet(path, trvn::ParsedRomLists(), set, error)) {
    result.status = 0;
    result.message = std::string(kGameTitle) + " (" + trvn::kSetVersion + ")";
  } else {
    result.message = "Not usable: " + error + ". This port needs the set trvnu (" + kGameTitle +
                     ", " + trvn::kSetVersion +
                     "); other versions and regions of the game will not work.";
  }
  return result;
}

std::string find_rom_folder(const std::string& start, Check (*check)(const std::string& path)) {
  if (start.empty()) return "";
  fs::path folder = start;
  for (int i = 0; i < kSearchFolders; ++i) {
    fs::path rom = folder / "rom";
    std::error_code ec;
    // The folder test comes first, so check is called only for folders that exist. A "rom" folder
    // that fails the check doesn't end the search, which goes on in the parent.
    if (fs::is_directory(rom, ec) && check(rom.string()).status != 2) return rom.string();
    fs::path parent = folder.parent_path();
    // The top is reached when a root returns itself or a relative path runs out of parents. A
    // trailing separator in start uses up one step, as the parent of "/a/b/" is "/a/b".
    if (parent == folder || parent.empty()) break;
    folder = parent;
  }
  return "";
}

std::string find_rom_set(const std::string& start) { return find_rom_folder(start, check_rom_set); }

std::vector<std::string> game_arguments(const StartInputs& inputs) {
  std::vector<std::string> args = {
      "--rom",      inputs.path,
      "--eeprom",   (inputs.data_folder / "saves" / "eeprom.bin").string(),
      "--settings", (inputs.data_folder / "settings.ini").string(),
  };
  // An empty toggle_on means every toggle is off; calling an empty std::function would throw.
  auto on = [&](const std::string& name) { return inputs.toggle_on && inputs.toggle_on(name); };
  if (on("fullscreen")) args.push_back("--fullscreen");
  const Description& description = describe();
  std::string features;
  // Every toggle after fullscreen is written out, on or off, so the game is told each state:
  // "widescreen" when on, "-widescreen" when off. The names come from describe(), their states
  // from the caller's toggle_on.
  for (size_t i = 1; i < description.toggles.size(); ++i) {
    if (!features.empty()) features += ",";
    std::string name = description.toggles[i].name;
    features += on(name) ? name : "-" + name;
  }
  if (!features.empty()) {
    args.push_back("--features");
    args.push_back(features);
  }
  return args;
}

std::vector<std::string> arguments_for(const Description& description,
                                       const recomp::Ini& launcher_ini,
                                       const fs::path& data_folder) {
  StartInputs inputs;
  inputs.path = launcher_ini.get("game", description.game_file_key);
  inputs.data_folder = data_folder;
  // Captures both parameters by reference, so the arguments function may call toggle_on only
  // during this call and must not keep it.
  inputs.toggle_on = [&description, &launcher_ini](const std::string& name) {
    return ToggleOnByName(description, launcher_ini, name, 0);
  };
  std::vector<std::string> args;
  if (description.arguments) args = description.arguments(inputs);
  // Added after the builder's options, and only when the description names a mute option. A
  // description without a builder can therefore still yield this one option.
  if (description.mute_option && muted(launcher_ini)) args.push_back(description.mute_option);
  return args;
}

std::vector<std::string> arguments_for(const recomp::Ini& launcher_ini,
                                       const fs::path& data_folder) {
  return arguments_for(describe(), launcher_ini, data_folder);
}

}  // namespace launcher
