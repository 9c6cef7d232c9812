/*
 * Turns the frame data's per-step records into one CSV row per finished move. Each player has one
 * row, which opens when a move is first seen, completes in the step the move ends, and then waits
 * for an advantage before Write prints and clears it. Step has to follow the frame data's step of
 * the same player, as it compares the record with the current counter. The file is opened at the
 * first Write.
 */
#include "game/training/move_log.h"

#include <utility>

#include "port/registry/feature_values.h"
#include "port/registry/frontend_services.h"
#include "runtime/diagnostics.h"

namespace velcor {
namespace fight {

namespace {

constexpr uint32_t kLongestWait = 60;  // steps a complete row waits for its advantage
constexpr const char* kHeader = "character,input,air,move,startup,active,recovery,advantage,on\n";

bool InMove(uint8_t kind) { return kind == kStartup || kind == kActive || kind == kRecovery; }

}  // namespace

MoveLog::~MoveLog() {
  if (file_) std::fclose(file_);
}

MoveLog& MoveLog::operator=(MoveLog&& other) noexcept {
  // Without this test a self-assignment would close the file and then go on using it.
  if (this == &other) return *this;
  if (file_) std::fclose(file_);
  for (int p = 0; p < 2; p++) rows_[p] = std::move(other.rows_[p]);
  advantageSeen_ = other.advantageSeen_;
  loadsSeen_ = other.loadsSeen_;
  path_ = std::move(other.path_);
  // The other is left with a null file, so its destructor doesn't close the one taken over.
  file_ = std::exchange(other.file_, nullptr);
  tried_ = other.tried_;
  failed_ = other.failed_;
  return *this;
}

void MoveLog::Step(int player, const Frames& frames, StartProvider start) {
  if (RunningAhead() || (player != 0 && player != 1)) return;
  if (frames.Loads() != loadsSeen_) {
    // A state was loaded: what was open belongs to the timeline left behind.
    loadsSeen_ = frames.Loads();
    // The loaded state may carry an advantage settled earlier; marking it as seen keeps it from
    // being paired with a later move.
    advantageSeen_ = frames.Settled().step;
    for (int p = 0; p < 2; p++) {
      // Complete rows were measured in full and are still written; open ones are dropped.
      if (rows_[p].complete) Write(p, std::nullopt);
      rows_[p] = Row{};
    }
  }
  Row& r = rows_[player];
  const Frames::Record& p = frames.record(player);
  if (InMove(p.kind) && !r.open) {
    // There is room for one move per player, so a row still waiting goes out without an advantage
    // when the next move begins.
    if (r.complete) Write(player, std::nullopt);
    r.open = true;
    r.start = start(player);
  }
  // Equal counters mean the move ended in this very step. An end step of 0 means no move has
  // finished yet.
  if (r.open && p.endStep != 0 && p.endStep == frames.Counter()) {
    r.open = false;
    r.complete = true;
    r.startup = p.startup;
    r.active = p.active;
    r.recovery = p.recovery;
    r.endStep = p.endStep;
    r.age = 0;
  }
  const Frames::Advantage& advantage = frames.Settled();
  // A settled advantage is known by its step number, so each is handled once. It may belong to the
  // other player, and it is passed over if that player has no complete row. The test comes after
  // completion above so that a move ending in this step can still take it.
  if (advantage.step != advantageSeen_) {
    advantageSeen_ = advantage.step;
    if ((advantage.player == 0 || advantage.player == 1) && rows_[advantage.player].complete)
      Write(advantage.player, advantage);
  }
  // The completing step already counts as 1, so the row goes out 60 of this player's steps later,
  // when the age reaches 61.
  if (r.complete && ++r.age > kLongestWait) Write(player, std::nullopt);
}

void MoveLog::Open() {
  // Set before the attempt, so a failed open isn't repeated for every row.
  tried_ = true;
  const std::string& settings = SettingsPath();
  const size_t slash = settings.rfind('/');
  path_ = (slash == std::string::npos ? std::string(".") : settings.substr(0, slash)) +
          "/frame_data.csv";
  file_ = std::fopen(path_.c_str(), "a+");
  if (!file_) {
    Print("frame data log: cannot write %s", path_.c_str());
    return;
  }
  // "a+" reads position 0 before the first write, whatever the size: ask for the end.
  if (std::fseek(file_, 0, SEEK_END) == 0 && std::ftell(file_) == 0) {
    // Only an empty file gets the header; later runs append below the rows already there.
    std::fputs(kHeader, file_);
    std::fflush(file_);
  }
  Print("frame data log: %s", path_.c_str());
}

// The player's row is cleared whether or not anything could be written, so a missing file never
// holds up the next move.
void MoveLog::Write(int player, std::optional<Frames::Advantage> advantage) {
  if (player != 0 && player != 1) return;
  Row& r = rows_[player];
  if (!file_ && !tried_) Open();
  if (file_ && r.complete) {
    const MoveLog::Start& s = r.start;
    int written = std::fprintf(file_, "%s,%s,%s,%06X,%u,%u,%u,", s.character.c_str(),
                               s.input.empty() ? "-" : s.input.c_str(), s.air ? "yes" : "no",
                               unsigned(s.move & 0xFFFFFF), unsigned(r.startup), unsigned(r.active),
                               unsigned(r.recovery));
    if (written >= 0) {
      // Both endings keep nine columns: "+2,hit" fills the last two, a lone comma leaves them
      // empty.
      written = advantage ? std::fprintf(file_, "%+d,%s\n", int(advantage->steps),
                                         advantage->guarded ? "guard" : "hit")
                          : std::fprintf(file_, ",\n");
    }
    // Flushing each row brings buffered write errors to light here; only the first failure is
    // reported.
    if ((written < 0 || std::fflush(file_) != 0) && !failed_) {
      failed_ = true;
      Print("frame data log: cannot write %s", path_.c_str());
    }
  }
  r = Row{};
}

MoveLog& TheMoveLog() {
  static MoveLog log;
  return log;
}

}  // namespace fight
}  // namespace velcor
