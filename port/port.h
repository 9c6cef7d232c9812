// The game program's run: the options it was started with and its state: the ROM set, the
// board, the frame count, the players' input words, the movies, the hash log, the made-up input,
// the menu, stepping, pulses and the quit flag. One lives in main for the whole run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "port/menu/menu.h"
#include "port/options.h"
#include "port/outputs/movie.h"
#include "shared/rom_list.h"

namespace velcor {
class Machine;
}

namespace port {

class Port {
 public:
  Port();
  ~Port();
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  // Loads the ROM set, builds the board and makes it ready to run; false with the reason.
  bool Init(std::string& message);
  // Runs the index-th registry action on the board.
  void RunCommand(size_t index);

  // One pass of the screen: scripted keys, fast-forward, stepping and speed. True when a frame ran.
  bool Tick();
  void RunFrame();
  // '-' slower, '=' faster, 'k' command key value, 'o' a frame on, 'p' stop or go.
  void Key(char key, unsigned value);
  void MenuAct(Menu::Action action);
  // The picture with the HUD and the status line: row width x 224 pixels.
  void Shown(std::vector<uint32_t>& out) const;
  // The shown picture enlarged for the menu, 672 lines high.
  void MenuPicture(std::vector<uint32_t>& out, unsigned& width, unsigned& height) const;

  bool SaveState(const std::string& path, std::string& message);
  bool LoadState(const std::string& path, std::string& message);
  std::string StatePath(int slot) const;
  void RunAhead();

  uint32_t StateHash() const;
  // Closes the hash log, writes the record movie, the EEPROM file and the entries files. The
  // movie or EEPROM changes that cannot be saved are said (not_saved.h).
  void Finish();
  void SoundTest();

  // Whether the input words come from a movie or made-up input. Then nothing else reaches the
  // board's inputs (service and test switches, coin and start pulses), so a replay stays true.
  bool InputReplayed() const { return !options.movie_path.empty() || options.auto_on; }

  // Whether the run is stopped for good: stepping with no frame asked for and no scripted key
  // left that could start it again.
  bool Stuck() const;

  // What the command line asked for.
  Options options;

  // Run.
  velcor::RomSet rom;
  // The 68000's mode in effect: --cpu's, or the one Init picked when none was given.
  std::string active_cpu_mode;
  std::unique_ptr<velcor::Machine> machine;
  uint64_t frame = 0;
  uint16_t input1 = 0, input2 = 0;
  bool service_held = false, test_held = false;
  Movie replay;
  Movie recording;
  uint16_t recorded1 = 0xFFFF, recorded2 = 0xFFFF;
  std::FILE* hash_log = nullptr;
  uint64_t auto_state = 0;
  uint16_t auto1 = 0, auto2 = 0;
  Menu menu;
  uint64_t ticks = 0;
  bool stopped = false;
  int32_t single_frames = 0;
  int32_t coin_pulse = 0, start2_pulse = 0, test_pulse = 0;
  bool quit = false;
  uint64_t sound_test_state = 0;
  uint16_t sound_test_count = 0;
  // The EEPROM file was there but not taken at start: it is never written over.
  bool eeprom_refused = false;

 private:
  void RunKeys();
  void MadeUpInput();
  void RunMenuScript();
  void AfterFrameOutputs();
};

// The file named by a spec "F:FILE" when F is this frame (an empty name included); none
// otherwise.
std::optional<std::string> FrameArgument(const std::string& spec, uint64_t frame);

// The FILE of a --trace spec LOW-HIGH:FILE: the text after the first ":", or all of it.
std::string TraceFile(const std::string& spec);

// Runs the game in a window until it is closed, Quit is chosen or --frames frames have run.
// 0 after a normal end; 1 when SDL, the window or the picture path cannot be set up.
int RunWindowed(Port& port);

// Ticks until --frames frames have run, Quit is chosen or the run is stopped for good; then
// the present test and the WAV dump. Answers the exit code so far.
int RunHeadless(Port& port);

// --present-test: the run's last picture, as the window would show it, drawn off-screen by the
// presenter into a PNG file. False with the presenter's message (or SDL's error) when the
// picture could not be drawn; a PNG file that cannot be written is not a failure.
bool PresentTest(const Port& port, std::string& message);

// The --stats lines at the end of a run.
void PrintStats(const Port& port, double seconds);

}  // namespace port
