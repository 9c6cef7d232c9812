// The move log: one row per measured move of either player, appended to frame_data.csv beside
// the settings file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "game/training/frame_data.h"

namespace velcor {
namespace fight {

class MoveLog {
 public:
  // What the game layer knows when a move begins.
  struct Start {
    std::string character;
    std::string input;  // in notation
    bool air = false;
    uint32_t move = 0;  // the animation frame the move begins with
  };
  using StartProvider = Start (*)(int player);

  MoveLog() = default;
  MoveLog(const MoveLog&) = delete;
  MoveLog& operator=(const MoveLog&) = delete;
  // Takes the other's rows and file; its own file is closed.
  MoveLog& operator=(MoveLog&& other) noexcept;
  ~MoveLog();

  // After the frame data's step of the same player; nothing in run-ahead frames.
  void Step(int player, const Frames& frames, StartProvider start);
  // Writes the player's row when complete, with or without an advantage, and clears it.
  void Write(int player, std::optional<Frames::Advantage> advantage);

 private:
  struct Row {
    bool open = false;
    bool complete = false;
    Start start;
    uint16_t startup = 0;
    uint16_t active = 0;
    uint16_t recovery = 0;
    uint32_t endStep = 0;
    uint32_t age = 0;  // steps since completion
  };

  void Open();

  Row rows_[2];
  uint32_t advantageSeen_ = 0;
  uint64_t loadsSeen_ = 0;
  std::string path_;
  std::FILE* file_ = nullptr;
  bool tried_ = false;
  bool failed_ = false;  // a write failed and was reported
};

// The program's one move log.
MoveLog& TheMoveLog();

}  // namespace fight

// The game's start of a move for player 0 or 1, from its object and input bytes.
fight::MoveLog::Start MoveStart(int player);

}  // namespace velcor
