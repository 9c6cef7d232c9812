// Training mode's ties to the frame data, the input history and the combo counter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "port/registry/frontend_services.h"

namespace velcor {

struct Archive;

// Section FRAM.
void SerializeFrameData(Archive& ar);
// The combo counter's 32 bytes, then the input history's 84.
void SerializeCounters(Archive& ar);
// Player 0 or 1's frame kind at the last step.
uint8_t PlayerKind(int player);
// Steps since player 0 or 1 was last hit.
int32_t StepsSinceHit(int player);
// A hit on player 0 or 1 as the game deals it.
void ComboHit(int player, unsigned damage, bool guarded);

}  // namespace velcor

namespace velcor {

// Frame data, input history and combo counter to their start of a fight.
void ResetCounters();
// Once a frame, before the readouts: the combo counter's frame.
void CountersFrame();
// Player 0 or 1's combo readout under its bar, with the stun text beside it.
void ComboReadout(int player, std::vector<HudLine>& lines, const std::string& stun);
// Player 0 or 1's input word of this frame into the history; its readout when shown.
void PushInput(int player, bool facingLeft);
void InputReadout(int player, std::vector<HudLine>& lines);
// The frame data's lines and its meter's boxes.
void FrameDataReadout(std::vector<HudLine>& lines, std::vector<HudBox>& boxes);

}  // namespace velcor
