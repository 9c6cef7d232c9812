#include "game/training/readouts.h"

namespace velcor {

void SerializeFrameData(Archive&) {}
void SerializeCounters(Archive&) {}
uint8_t PlayerKind(int) { return 0; }
int32_t StepsSinceHit(int) { return 0; }
void ComboHit(int, unsigned, bool) {}
void ResetCounters() {}
void CountersFrame() {}
void ComboReadout(int, std::vector<HudLine>&, const std::string&) {}
void PushInput(int, uint16_t, bool) {}
void InputReadout(int, std::vector<HudLine>&) {}
void FrameDataReadout(std::vector<HudLine>&, std::vector<HudBox>&) {}

}  // namespace velcor
