// The rewrites' shared toolkit where it guards corners: program-image reads that stay inside
// the image, and the word corners of the register helpers.
#include <gtest/gtest.h>

#include <vector>

#include "game/rewrites/guest_memory.h"
#include "game/rewrites/registers.h"

namespace velcor {
namespace {

TEST(RewriteToolkit, ProgramReadsStayInsideTheImage) {
  std::vector<uint8_t> image = {0x12, 0x34, 0x56, 0x78, 0x9A};
  SetProgram(image.data(), image.size());
  EXPECT_EQ(ProgramLong(0), 0x12345678u);
  EXPECT_EQ(ProgramWord(3), 0x789Au);
  EXPECT_EQ(ProgramWord(4), 0x9A00u);          // the last byte, then nothing
  EXPECT_EQ(ProgramLong(0xFFFFFFFF), 0x00123456u);  // 0xFFFFFF is past the end; then 0 wraps
  EXPECT_EQ(ProgramByte(0x01000001), 0x34u);   // 24-bit addresses
  SetProgram(nullptr, 0);
  EXPECT_EQ(ProgramLong(0), 0u);
}

TEST(RewriteToolkit, RegisterWidths) {
  uint32_t reg = 0x12345678;
  SetLowByte(reg, 0x1FF);
  EXPECT_EQ(reg, 0x123456FFu);
  SetLowWord(reg, 0xABCDE);
  EXPECT_EQ(reg, 0x1234BCDEu);
  EXPECT_EQ(SignedByte(0x80), 0xFFFFFF80u);
  EXPECT_EQ(SignedWord(0x12348000), 0xFFFF8000u);
  EXPECT_EQ(AbsoluteWord(0xFFF6), 10);
  EXPECT_EQ(AbsoluteWord(0x8000), 0x8000);  // as NEG leaves it
  reg = 0xAAAA0001;
  EXPECT_TRUE(CountDown(reg));
  EXPECT_FALSE(CountDown(reg));  // past 0: the loop ends with the word at -1
  EXPECT_EQ(reg, 0xAAAAFFFFu);
}

}  // namespace
}  // namespace velcor
