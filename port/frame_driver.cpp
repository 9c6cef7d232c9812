/*
 * Drives the game frame by frame and does what the options tie to a frame. Tick handles one tick
 * of the screen: it runs the key script, then decides from fast-forward, stop and slow-down
 * whether to call RunFrame. RunFrame settles the input words, loads a state if one is due, runs
 * the machine between the game's hooks and writes the outputs. Key and MenuAct change the state
 * these two read: stops, steps and pulses. Shown and MenuPicture build pictures from the machine's
 * last one.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/game_entry.h"
#include "port/menu/hud.h"
#include "port/menu/menu_model.h"
#include "port/menu/picture_draw.h"
#include "port/outputs/files.h"
#include "port/outputs/not_saved.h"
#include "port/port.h"
#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "port/registry/game_memory.h"
#include "port/registry/game_registry.h"
#include "port/stop_signals.h"
#include "runtime/board/machine.h"
#include "shared/output_files.h"

namespace port {

namespace {

constexpr int kLines = 224;
constexpr int kPulseFrames = 6;
constexpr uint32_t kStatusBand = 0xDC1E1614;  // the menu's panel colour at opacity 220

// Runs every registry action whose key is name, in registration order.
void RunNamedActions(velcor::Machine& m, const std::string& name) {
  for (const velcor::GameAction& a : velcor::TheGame().actions)
    if (a.key && name == a.key && a.run) a.run(m);
}

// The one trace file of the run, opened at its first write.
struct Trace {
  std::FILE* file = nullptr;
  // Both ends are included, as 16-bit offsets into work RAM: FF8000-FF8003 becomes 8000 to 8003, 4
  // bytes a frame.
  uint16_t low = 0, high = 0;
};
Trace& TheTrace() {
  static Trace trace;
  return trace;
}

void WriteBytes(const std::string& path, const void* data, size_t size) {
  std::FILE* f = recomp::OpenOutput(path, "wb");
  if (!f) return;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// Turns a random number into one player's input word. Each bit of 0x3F0 needs a one in two places
// of x, so it is set about a quarter of the time; 0x400 comes about once in 24 words, 0x800 once
// in 96.
uint16_t MadeUpWord(uint64_t x) {
  // Right is 1, left 2, down 4 and up 8, as in RunMenuScript. No entry holds opposite directions:
  // 6 is down and left, 9 up and right.
  static const uint16_t kDirection[12] = {0, 2, 1, 8, 4, 6, 5, 10, 9, 0, 1, 2};
  uint16_t word = uint16_t((((x >> 16) & (x >> 8)) & 0x3F0) | kDirection[x % 12]);
  if (uint32_t(x >> 32) % 24 == 0) word |= 0x400;
  if (uint32_t(x >> 40) % 96 == 0) word |= 0x800;
  return word;
}

// One step of the xorshift generator, so the same seed gives the same input on each run. 0 stays
// 0, so a useful state is never 0.
uint64_t XorShift(uint64_t x) {
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return x;
}

}  // namespace

// Splits F:FILE and gives the path on frame F alone: "100:a.ram" gives "a.ram" at frame 100. Only
// the first colon separates, so the path may hold more.
std::optional<std::string> FrameArgument(const std::string& spec, uint64_t frame) {
  size_t colon = spec.find(':');
  if (spec.empty() || colon == std::string::npos) return std::nullopt;
  if (std::strtoull(spec.c_str(), nullptr, 10) != frame) return std::nullopt;
  return spec.substr(colon + 1);
}

std::string TraceFile(const std::string& spec) {
  size_t colon = spec.find(':');
  return colon == std::string::npos ? spec : spec.substr(colon + 1);
}

// Reads the whole script anew on each tick, so entries may stand in any order and share a tick.
// "10:p,20:o" stops a running game at tick 10 and runs one frame at 20.
void Port::RunKeys() {
  const std::string& keys = options.keys_script;
  size_t at = 0;
  while (at <= keys.size()) {
    size_t colon = keys.find(':', at);
    if (colon == std::string::npos) break;
    uint64_t tick = std::strtoull(keys.c_str() + at, nullptr, 10);
    size_t comma = keys.find(',', colon);
    size_t end = comma == std::string::npos ? keys.size() : comma;
    if (tick == ticks && end > colon + 1) {
      std::string key = keys.substr(colon + 1, end - colon - 1);
      std::string rest = key.substr(1);
      if (key[0] == 'k') {
        Key('k', unsigned(std::atoi(rest.c_str())));
      } else if (key[0] == 'f') {
        size_t equals = rest.find('=');
        if (equals != std::string::npos)
          velcor::SetFeatureValue(rest.substr(0, equals), std::atoi(rest.c_str() + equals + 1));
      } else if (key[0] == 'c') {
        if (machine) RunNamedActions(*machine, rest);
      } else {
        Key(key[0], 0);
      }
    }
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
}

// True when the game is stopped, no single frame is owed and the script has no p, o, c or k still
// to come.
bool Port::Stuck() const {
  if (!stopped || single_frames > 0 || velcor::FastForward()) return false;
  // p and o change stepping, and a command (c, k) can switch fast-forward on; look for one
  // still to come.
  const std::string& keys = options.keys_script;
  size_t at = 0;
  while (true) {
    size_t colon = keys.find(':', at);
    if (colon == std::string::npos) return true;
    uint64_t tick = std::strtoull(keys.c_str() + at, nullptr, 10);
    char key = colon + 1 < keys.size() ? keys[colon + 1] : 0;
    // Tick counts up after RunKeys, so an entry for the present value of ticks has not run yet;
    // hence >= and not >.
    if (tick >= ticks && (key == 'p' || key == 'o' || key == 'c' || key == 'k')) return false;
    size_t comma = keys.find(',', colon);
    if (comma == std::string::npos) return true;
    at = comma + 1;
  }
}

// Returns whether the tick ran the game. ticks counts on while the game is stopped, so the script
// can start it again.
bool Port::Tick() {
  RunKeys();
  ticks++;
  auto limitReached = [&] { return options.frame_limit != 0 && frame >= options.frame_limit; };
  if (velcor::FastForward()) {
    // A frame can switch fast-forward off or reach the limit, so all conditions are tested again
    // before the next one. Clearing the samples drops the sound of these frames instead of letting
    // it pile up.
    for (int i = 0; i < 120 && velcor::FastForward() && !limitReached() && !StopAsked(); i++) {
      RunFrame();
      machine->samples.clear();
    }
    return true;
  }
  // Comes after fast-forward, which therefore runs even a stopped game.
  if (stopped) {
    if (single_frames <= 0) return false;
    single_frames--;
    RunFrame();
    return true;
  }
  // At SlowBy 4 a frame runs on ticks 4, 8, 12; max keeps 0 out of the division.
  if (ticks % uint64_t(std::max(1, menu.SlowBy())) != 0) return false;
  RunFrame();
  return true;
}

void Port::MadeUpInput() {
  int players = options.auto_players;
  for (int i = 0; i < players; i++) {
    auto_state = XorShift(auto_state);
    // A player keeps the last word until the low three bits come up 0, about one frame in eight.
    if ((auto_state & 7) != 0) continue;
    // Stepped again because the number just tested is a multiple of 8: its remainder by 12 could
    // only be 0, 4 or 8, which would leave out most directions.
    auto_state = XorShift(auto_state);
    uint16_t word = MadeUpWord(auto_state);
    if (i == 0) auto1 = word;
    if (i == 1) auto2 = word;
  }
  input1 = auto1;
  input2 = auto2;
}

// Reads F:KEYS[:PICTURE]. "100:dda:m.png" opens the menu before frame 100, presses down twice,
// then 0x10, and writes m.png if no action has closed the menu.
void Port::RunMenuScript() {
  size_t first = options.menu_script.find(':');
  if (first == std::string::npos) return;
  if (std::strtoull(options.menu_script.c_str(), nullptr, 10) != frame) return;
  size_t second = options.menu_script.find(':', first + 1);
  std::string keys = options.menu_script.substr(
      first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  menu.Open(true);
  for (char c : keys) {
    uint16_t word = c == 'd' ? 4 : c == 'l' ? 2 : c == 'r' ? 1 : c == 'u' ? 8 : c == 'a' ? 0x10 : 0;
    MenuAct(menu.Buttons(word));
  }
  if (second != std::string::npos && menu.IsOpen()) {
    std::vector<uint32_t> picture;
    unsigned width = 0, height = 0;
    MenuPicture(picture, width, height);
    menu.menu.Draw(picture.data(), int(width), int(height));
    WritePng(options.menu_script.c_str() + second + 1, picture.data(), width, height);
  }
  menu.Close();
}

void Port::RunFrame() {
  velcor::Machine& m = *machine;
  velcor::ClearSpareRan();

  // When Find gives no entry the last words stay in force, so a movie needs entries only where the
  // input changes.
  if (!options.movie_path.empty()) {
    if (const Movie::Entry* entry = replay.Find(frame)) {
      input1 = entry->words.first;
      input2 = entry->words.second;
    }
  } else if (options.auto_on && frame >= options.auto_from) {
    MadeUpInput();
  }

  if (!options.menu_script.empty()) RunMenuScript();

  // Copies, so that the pulses added below do not stick in input1 and input2.
  uint16_t word1 = input1, word2 = input2;
  if (coin_pulse > 0) {
    word1 |= 0x800;
    coin_pulse--;
  }
  if (start2_pulse > 0) {
    word2 |= 0x400;
    start2_pulse--;
  }
  // The words as the board gets them, so that a coin or start from the menu replays too.
  if (!options.record_path.empty() && (word1 != recorded1 || word2 != recorded2)) {
    recording.Set(frame, {word1, word2});
    recorded1 = word1;
    recorded2 = word2;
  }
  m.input1 = word1;
  m.input2 = word2;
  m.service = service_held;
  bool test;
  if (test_held) {
    test = true;
    if (test_pulse > 0) test_pulse--;
  } else if (test_pulse > 0) {
    test = true;
    test_pulse--;
  } else {
    test = frame >= options.test_switch_from && frame < options.test_switch_to;
  }
  m.test = test;

  if (std::optional<std::string> file = FrameArgument(options.state_load, frame)) {
    std::string message;
    if (!LoadState(*file, message)) std::fprintf(stderr, "%s\n", message.c_str());
  }

  const velcor::Game& game = velcor::TheGame();
  if (game.before_frame) game.before_frame(m);
  m.RunFrame();
  if (options.sound_test_seed != 0) SoundTest();
  if (game.after_frame) game.after_frame(m);
  // From here on frame is the count after this run. So --state-save 100 fires once frame 99 has
  // run and --state-load 100 just before frame 100 runs: the same point of the game.
  frame++;

  AfterFrameOutputs();

  if (hash_log) std::fprintf(hash_log, "%llu %08x\n", static_cast<unsigned long long>(frame),
                             StateHash());
  m.input1 = word1;
  m.input2 = word2;
  RunAhead();

  if (options.shot_every != 0 && frame % options.shot_every == 0) {
    char name[512];
    std::snprintf(name, sizeof name, "%s%06llu.png", options.shot_prefix.c_str(),
                  static_cast<unsigned long long>(frame));
    std::vector<uint32_t> picture;
    Shown(picture);
    WritePng(name, picture.data(), unsigned(m.rowWidth), kLines);
  }
}

// Pokes, the trace, the RAM dump and the state save tied to the frame just run.
void Port::AfterFrameOutputs() {
  velcor::Machine& m = *machine;

  const char* s = options.pokes.c_str();
  while (*s) {
    char* end;
    unsigned long address = std::strtoul(s, &end, 16);
    if (*end != '=') break;
    s = end + 1;
    unsigned long value = std::strtoul(s, &end, 16);
    *velcor::Ram(uint32_t(address)) = uint8_t(value);
    s = end;
    if (*s == ',') s++;
  }

  if (!options.trace.empty()) {
    Trace& t = TheTrace();
    if (!t.file) {
      const char* spec = options.trace.c_str();
      t.low = uint16_t(std::strtoul(spec, nullptr, 16));
      const char* dash = std::strchr(spec, '-');
      t.high = uint16_t(std::strtoul(dash ? dash + 1 : spec, nullptr, 16));
      t.file = recomp::OpenOutput(TraceFile(options.trace), "wb");
    }
    if (t.file && t.high >= t.low) {
      std::fwrite(m.workRam.data() + t.low, 1, size_t(t.high - t.low) + 1, t.file);
      // Flushed each frame, so the file reaches up to this frame even if the run breaks off.
      std::fflush(t.file);
    }
  }

  if (std::optional<std::string> file = FrameArgument(options.dump_ram, frame)) {
    WriteBytes(*file, m.workRam.data(), m.workRam.size());
    WriteBytes(*file + ".video", m.graphicsRam.data(), m.graphicsRam.size());
    WriteBytes(*file + ".objects", m.objectRam.data(), m.objectRam.size());
    std::vector<uint8_t> regs;
    auto put = [&](const uint16_t* words, int count) {
      // Low byte first whatever the host's own order: 0x1234 is written as 34 12.
      for (int i = 0; i < count; i++) {
        regs.push_back(uint8_t(words[i]));
        regs.push_back(uint8_t(words[i] >> 8));
      }
    };
    put(m.cpsA, velcor::CpsA::kCount);
    put(m.cpsB, velcor::CpsB::kCount);
    put(m.outputs, 6);
    WriteBytes(*file + ".regs", regs.data(), regs.size());
  }

  if (std::optional<std::string> file = FrameArgument(options.state_save, frame)) {
    std::string message;
    if (!SaveState(*file, message)) SayNotSaved(message);
  }
}

void Port::Key(char key, unsigned value) {
  switch (key) {
    case '-':
      menu.SetSlowBy(menu.SlowBy() * 2);
      break;
    case '=':
      menu.SetSlowBy(menu.SlowBy() / 2);
      break;
    case 'k':
      if (value != 0 && machine) {
        for (const velcor::GameAction& a : velcor::TheGame().actions)
          if (a.command_key == int32_t(value) && a.run) a.run(*machine);
      }
      break;
    case 'o':
      // The first o only stops the game; each later one grants a frame, which Tick spends.
      if (stopped) single_frames++;
      stopped = true;
      break;
    case 'p':
      stopped = !stopped;
      single_frames = 0;
      break;
    default:
      break;
  }
}

// Actions that are carried out close the menu. A failed save or load returns with the menu open to
// show its message, and None leaves it as it was.
void Port::MenuAct(Menu::Action action) {
  // These three feed the board's inputs, which a movie or made-up input already decides; adding to
  // them would make the run differ.
  bool pulse = action == Menu::Action::Coin || action == Menu::Action::Player2Start ||
               action == Menu::Action::TestSwitch;
  if (pulse && InputReplayed()) {
    menu.SetMessage("Not while a movie or made-up input plays.");
    return;
  }
  std::string message;
  switch (action) {
    case Menu::Action::None:
      return;
    case Menu::Action::SaveState:
      if (SaveState(StatePath(menu.Slot()), message)) {
        menu.Close();
      } else {
        menu.SetMessage(message);
        SayNotSaved(message);
      }
      return;
    case Menu::Action::LoadState:
      if (LoadState(StatePath(menu.Slot()), message)) menu.Close();
      else menu.SetMessage("Nothing is kept in slot " + std::to_string(menu.Slot()) + ".");
      return;
    case Menu::Action::Coin:
      coin_pulse = kPulseFrames;
      break;
    case Menu::Action::Player2Start:
      start2_pulse = kPulseFrames;
      break;
    case Menu::Action::TestSwitch:
      test_pulse = kPulseFrames;
      break;
    case Menu::Action::Reset:
      velcor::EndSessionFeatures();
      machine->Reset();
      break;
    case Menu::Action::GameCommand:
      RunCommand(size_t(menu.command));
      break;
    case Menu::Action::Quit:
      quit = true;
      break;
  }
  menu.Close();
}

void Port::Shown(std::vector<uint32_t>& out) const {
  const velcor::Machine& m = *machine;
  int width = m.rowWidth;
  // A copy, so the HUD and the status line do not get into the machine's own picture.
  out.assign(m.picture.begin(), m.picture.begin() + size_t(width) * kLines);
  DrawHud(out.data(), width, kLines);

  char status[64] = "";
  if (stopped)
    std::snprintf(status, sizeof status, "STOPPED  frame %llu",
                  static_cast<unsigned long long>(frame));
  else if (menu.SlowBy() >= 2)
    std::snprintf(status, sizeof status, "SPEED 1/%d", menu.SlowBy());
  int n = int(std::strlen(status));
  if (n == 0) return;
  // Each character is 6 wide: "SPEED 1/2" has 9, so at width 384 its 54 pixels start at 165 and
  // the band runs from 162 to 222.
  float x0 = float(width - 6 * n) / 2;
  BlendRect(out.data(), width, kLines, std::max(0, int(x0 - 3)), 211,
            std::min(width, int(x0 + 6 * n + 3)), 223, kStatusBand);
  DrawGlyphs(out.data(), width, kLines, status, size_t(n), recomp::kMenuWhite, x0, 213, 1,
             Ink::Overwrite);
}

void Port::MenuPicture(std::vector<uint32_t>& out, unsigned& width, unsigned& height) const {
  std::vector<uint32_t> shown;
  Shown(shown);
  unsigned row = unsigned(machine->rowWidth);
  // Three times the 224 lines; a row of 384 becomes 896 wide.
  height = 672;
  width = row * 896 / 384;
  out.resize(size_t(width) * height);
  for (unsigned y = 0; y < height; y++)
    for (unsigned x = 0; x < width; x++)
      out[size_t(y) * width + x] = shown[size_t(y / 3) * row + x * row / width];
}

}  // namespace port
