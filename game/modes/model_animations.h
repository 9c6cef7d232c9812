// The characters' animations as the model viewer finds them in the program image: three lists
// (A, B, C) of up to 256 chains of 24-byte frame records per character. Animation number n
// (1..768) is entry (n - 1) mod 256 of list (n - 1) / 256; 0 means standing.
#pragma once

#include <cstdint>

namespace velcor {

inline constexpr int kAnimationLists = 3;
inline constexpr int kListLength = 256;
inline constexpr int kAnimationCount = kAnimationLists * kListLength;  // 768
inline constexpr int kModelCharacters = 24;

// Frame records: duration word, flags word, graphics pointer.
inline constexpr uint32_t kRecordSize = 24;
inline constexpr uint32_t kRecordFlags = 2;
inline constexpr uint32_t kRecordGraphics = 4;
inline constexpr uint32_t kRecordLink = 24;     // long: the next record when kLinked is set
inline constexpr uint16_t kLinked = 0x8000;     // in the flags word
inline constexpr uint16_t kLastRecord = 0x0FFF; // duration word: 30 frames, then the end
inline constexpr int kLastRecordFrames = 30;

// The record at address can be shown: even, in the graphics ROM's range with its link inside
// the image, a duration, and an even graphics pointer in that range.
bool UsableRecord(uint32_t address);
// Frames the record is shown.
int RecordFrames(uint32_t address);
// The record after this one in its chain: +24, or the long at +24 when the record is linked.
uint32_t FollowingRecord(uint32_t address);

// The first record of an animation (number 1..768), whether usable or not; 0 for other numbers.
uint32_t AnimationStart(int character, int number);
// The animation is one of the usable entries at the head of its list.
bool AnimationExists(int character, int number);
// The first existing animation after from in the direction of step (+1 or -1), wrapping from
// 768 to 1 and back; from 0 forward starts at 1, backward at 768. 0 when none exists.
int SearchAnimation(int character, int from, int step);
// "A0" ... "C255" for 1..768.
const char* AnimationName(int number);

// The list lengths are worked out once per character; this forgets them (a new image).
void ForgetAnimationCounts();

}  // namespace velcor

namespace velcor {

// Shows the record in player 1 with a duration so long that the game never moves it on.
void ForceRecord(uint32_t record);

}  // namespace velcor
