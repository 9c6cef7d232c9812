#include "game/training/move_log.h"

namespace velcor {
namespace fight {

MoveLog::~MoveLog() {
  if (file_) std::fclose(file_);
}
void MoveLog::Step(int, const Frames&, StartProvider) {}
void MoveLog::Write(int, std::optional<Frames::Advantage>) {}
void MoveLog::Open() {}

MoveLog& TheMoveLog() {
  static MoveLog log;
  return log;
}

}  // namespace fight

fight::MoveLog::Start MoveStart(int) { return {}; }

}  // namespace velcor
