// What the game layer asks of the frontend: fast-forward, slow motion, the running-ahead flag,
// the texts and boxes drawn over the picture, and the user's files it could not save.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velcor {

void SetFastForward(bool on);
bool FastForward();

// Set only around the frames that run-ahead runs.
void SetRunningAhead(bool on);
bool RunningAhead();

// A frame every n ticks; n below 2 means every tick.
void SetSlowMotion(int32_t n);
int32_t SlowMotion();

struct HudLine {
  float x = 0;  // fractions of the picture's width and height
  float y = 0;
  int32_t alignment = 0;  // below 0: left edge at x; 0: centred; above 0: right edge at x
  std::string text;
};

struct HudBox {
  int32_t x = 0;  // picture pixels
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t opacity = 0;
};

// Each replaces its whole list; a list equal to the current one changes nothing.
void SetHud(std::vector<HudLine> lines);
void SetBoxes(std::vector<HudBox> boxes);
const std::vector<HudLine>& Hud();
const std::vector<HudBox>& Boxes();
// Goes up by one at every change of either list.
uint64_t HudSerial();

// A user's file the game layer could not save: the line goes once to standard error and the run
// ends with exit code 1.
void SayNotSaved(const std::string& line);
// The same without a word, when why was said before.
void MarkNotSaved();

}  // namespace velcor
