// Tests of rewrites that call many game routines: a fresh board per case with only the rewrites
// under test registered and each called routine stubbed by one that logs its call in order.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/hook_points.h"
#include "tests/game/fight_fixture.h"

namespace velcor::testing {

struct Stub {
  uint32_t address;
  const char* name;
  std::vector<uint16_t> first = {};  // run before the call is logged
};

inline constexpr uint32_t kCallLogPlace = 0xFF0140;  // long: where the next call is logged
inline constexpr uint32_t kCallLog = 0xFF0150;       // one stub index per call

// A stub that appends its index to the call log and returns; the extra words run first. It
// leaves every register as it was.
inline void PutLoggingStub(FlatBus& bus, uint32_t at, uint8_t index,
                           const std::vector<uint16_t>& first = {}) {
  for (uint16_t word : first) {
    bus.Words(at, {word});
    at += 2;
  }
  bus.Words(at, {0x2F08,                                   // move.l a0,-(sp)
                 0x2079, 0x00FF, uint16_t(kCallLogPlace),  // movea.l (place).l,a0
                 0x10FC, index,                            // move.b #index,(a0)+
                 0x23C8, 0x00FF, uint16_t(kCallLogPlace),  // move.l a0,(place).l
                 0x205F,                                   // movea.l (sp)+,a0
                 0x4E75});                                 // rts
}

class RewriteTest : public ::testing::Test {
 protected:
  RewriteTest(void (*registration)(), std::vector<Stub> stubs)
      : registration_(registration), stubs_(std::move(stubs)) {}
  void SetUp() override { Fresh(); }
  void TearDown() override {
    b.reset();
    ForgetGameLayer();
  }
  // A new board with only the rewrites under test registered, the stubs in place and an empty
  // call log; features as the text says.
  void Fresh(std::string_view features = "") {
    b.reset();
    ForgetGameLayer();
    registration_();
    LoadFeatures("", features);
    b = std::make_unique<GameBoard>();
    for (size_t i = 0; i < stubs_.size(); ++i)
      PutLoggingStub(b->bus, stubs_[i].address, uint8_t(i), stubs_[i].first);
    b->SetLong(kCallLogPlace, kCallLog);
    b->m.a[5] = kGameBase;
  }
  // Runs the rewrite as a JSR would; checks the return and answers the cycles it took.
  uint64_t Run(const char* name) {
    const uint32_t sp = b->m.a[7];
    const uint64_t before = b->m.cycles;
    EXPECT_TRUE(b->CallAt(HookPointNamed(name).address));
    EXPECT_EQ(b->m.pc, kReturnAddress);
    EXPECT_EQ(b->m.a[7], sp);
    return b->m.cycles - before;
  }
  // The stubs called, in order: "Random DamageEnds".
  std::string Calls() const {
    std::string text;
    for (uint32_t at = kCallLog; at < b->Long(kCallLogPlace); ++at) {
      if (!text.empty()) text += " ";
      const uint8_t index = b->Byte(at);
      text += index < stubs_.size() ? stubs_[index].name : "?";
    }
    return text;
  }
  std::unique_ptr<GameBoard> b;

 private:
  void (*registration_)();
  std::vector<Stub> stubs_;
};

}  // namespace velcor::testing
