// Tests of the player-state rewrites: every rewrite of the family registered, and a stub at
// each game routine they call. A stub logs its name with D0's low byte, keeps D0, D1, A0, A1 and
// A4 of its last call, and comes back with the condition codes its test sets (Z set and C clear
// unless a case says otherwise: the game's tests answer no). A fixture hook at 0x0214C0 notes
// each player it sees.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rewrites/player_states.h"
#include "game/rewrites/player_steps.h"
#include "tests/game/rewrite_fixture.h"

namespace velcor::testing {

struct PlayerStub {
  uint32_t address;
  const char* name;
  bool shows_d0 = false;             // the log shows "Name(D0's low byte)"
  std::vector<uint16_t> first = {};  // 68000 words run before the stub logs
};

inline constexpr uint32_t kAnswers = 0xFF0800;        // CCR words by stub
inline constexpr uint32_t kStubRegisters = 0xFF1000;  // D0, D1, A0, A1, A4 by stub, 0x20 apart
inline constexpr uint32_t kStubBodies = 0x0F0000;     // 0x40 apart; the address jumps there
inline constexpr uint32_t kRandomValue = 0xFF0700;    // long the random routine leaves in D0
inline constexpr uint32_t kCompanion = 0xFF0704;      // long the companion routine leaves in A4
inline constexpr uint32_t kHookSeen = 0xFF0708;       // words: the players the hook saw
inline constexpr uint32_t kHookSeenCount = 0xFF0718;  // byte
inline constexpr uint32_t kTarget = 0x028800;         // a routine reached through a table
inline constexpr uint32_t kTarget2 = 0x028900;
inline constexpr uint8_t kZ = 4, kC = 1;

// Every routine the family calls, by the names the logs use.
inline std::vector<PlayerStub> PlayerStubs() {
  using namespace states;
  return {
      {routine::kStartAction, "Start", true},
      {routine::kStartReel, "Reel", true},
      {routine::kNoChange, "Same"},
      {routine::kKeepIn, "KeepIn"},
      {routine::kKeepBothIn, "KeepBothIn"},
      {routine::kGuardRange, "Range"},
      {routine::kGuardAction, "Guard"},
      {routine::kRandom, "Random", false, {0x2039, 0x00FF, uint16_t(kRandomValue)}},
      {routine::kTimeOver, "TimeOver"},
      {routine::kStandUp, "StandUp"},
      {routine::kCrouchDown, "CrouchDown"},
      {routine::kPlayerStep, "PlayerStep"},
      {routine::kLanded, "Landed"},
      {routine::kLanding, "Landing"},
      {routine::kHitEffects, "Effects"},
      {routine::kEffectsOff, "EffectsOff"},
      {routine::kGotUp, "GotUp"},
      {routine::kFinished, "Finished"},
      {routine::kRecover, "Recover"},
      {routine::kReelSound, "ReelSound"},
      {routine::kComputerTest, "CpuTest"},
      {routine::kFirstHit, "FirstHit", true},
      {routine::kFirstHitAfter, "FirstHit2"},
      {routine::kHoldEscape, "Escape"},
      {kL1.test, "L1?"},
      {kL1.action, "L1"},
      {kL2.test, "L2?"},
      {kL2.action, "L2"},
      {kL3.test, "L3?"},
      {kL3.action, "L3"},
      {kL4.test, "L4?"},
      {kL4.action, "L4"},
      {kL5.test, "L5?"},
      {kL5.action, "L5"},
      {kL7.test, "L7?"},
      {kL7.action, "L7"},
      {kTarget, "Target", true},
      {kTarget2, "Target2", true},
      // PlayersStep and PlayerInControl.
      {0x0211C8, "BeforeA"},
      {0x021112, "BeforeB"},
      {0x01FFF2, "OtherMode"},
      {0x02109A, "AfterSteps"},
      {0x024004, "AfterStep"},
      {0x0322D6, "FreezeEffect"},
      {0x0280D4, "CpuControl", true},
      // PlayerFighting, Attacking.
      {0x029CEA, "CpuFight?"},
      {0x029E38, "CpuFight"},
      {0x023B00, "HumanFight"},
      {0x0214E0, "FightA"},
      {0x021614, "FightB"},
      {0x01FE5E, "ModeStep"},
      // The control states.
      {0x023D6A, "CanMove"},
      {0x02342A, "StandAction"},
      {0x023414, "CrouchTest"},
      {0x01963A, "Companion", false, {0x2879, 0x00FF, uint16_t(kCompanion)}},
      {0x0233A8, "WalkTest"},
      {0x023E70, "WalkStop"},
      {0x023294, "WalkOn"},
      {0x04431E, "Special14?"},
      {0x04433C, "Special14"},
      {0x027E32, "CpuJump?"},
      {0x028034, "CpuJumpA?"},
      {0x028086, "CpuJumpB?"},
      {0x023CD4, "JumpA?"},
      {0x0232F6, "JumpAttack"},
      {0x023D3C, "JumpA"},
      {0x023D5E, "JumpB"},
      {0x027320, "Jump11"},
      {0x04FEE8, "Jump20"},
      {0x022094, "StunA?"},
      {0x0220A4, "StunB?"},
      {0x0220B8, "StunC?"},
      {0x0220D4, "Stun20"},
      {0x014874, "StunEnds"},
      // The reels.
      {0x03CB92, "Stance10"},
      {0x01F9A6, "ReelHit"},
      {0x023AC6, "ReelProper"},
      {0x05DEBE, "SoundB"},
      {0x05DF28, "SoundC"},
      {0x05DF92, "SoundHigh"},
      {0x0149F4, "Knock"},
      {0x023C4E, "OpponentBusy"},
      {0x023B2E, "Wake"},
      {0x0157A4, "FloorGetUp"},
      {0x023930, "Fall"},
      {0x022258, "ThrownDown"},
      {0x026DB0, "DownEffect", true},
      {0x05DA40, "StunMark"},
      {0x014916, "FloorKO"},
      {0x01467A, "Floor"},
      {0x023A9A, "Bounce"},
      {0x02399A, "BounceUp"},
      {0x023A6E, "SecondFall"},
      {0x0148C8, "LieKO"},
      {0x01462C, "Lie"},
      {0x0295EC, "CpuPlan"},
      {0x027FE2, "CpuRecovers"},
      {0x025162, "QuickA?"},
      {0x02515A, "QuickB?"},
      {0x026C96, "QuickAllowed?"},
      {0x0277CA, "QuickStarts"},
  };
}

// Notes the player it sees and lets the game go on.
inline bool SeePlayer(M68K& m) {
  uint8_t* ram = Ram(kHookSeenCount);
  const uint32_t at = kHookSeen + 2 * *ram;
  if (*ram < 8) {
    *Ram(at) = uint8_t(m.a[6] >> 8);
    *Ram(at + 1) = uint8_t(m.a[6]);
    ++*ram;
  }
  return false;
}

inline void RegisterPlayerWithHook() {
  RegisterPlayer();
  AddHook(states::routine::kPlayerStep, "PlayerStep", SeePlayer);
}

class PlayerTest : public RewriteTest {
 protected:
  PlayerTest() : RewriteTest(RegisterPlayerWithHook, {}), stubs_(PlayerStubs()) {}
  void SetUp() override { Reset(); }

 public:
  using RewriteTest::b;

  // A fresh board with the stubs in place, both players in play, every test answering no.
  void Reset() {
    Fresh();
    for (size_t i = 0; i < stubs_.size(); ++i) PutStub(i);
    for (uint32_t player : {kPlayer1, kPlayer2}) {
      b->SetByte(player + object::kState, 2);
      b->SetLong(player + object::kFrame, kFrame);
    }
    b->SetWord(kPlayer1 + object::kOpponent, uint16_t(kPlayer2));
    b->SetWord(kPlayer2 + object::kOpponent, uint16_t(kPlayer1));
    b->m.a[6] = kPlayer1;
  }

  size_t IndexOf(const std::string& name) const {
    for (size_t i = 0; i < stubs_.size(); ++i)
      if (name == stubs_[i].name) return i;
    ADD_FAILURE() << "no stub " << name;
    return 0;
  }
  // The condition codes the stub comes back with.
  void Answer(const std::string& name, uint8_t ccr) {
    b->SetWord(kAnswers + 2 * IndexOf(name), ccr);
  }
  // Register n (D0, D1, A0, A1, A4) at the stub's last call.
  uint32_t Seen(const std::string& name, unsigned n) const {
    return b->Long(kStubRegisters + 0x20 * uint32_t(IndexOf(name)) + 4 * n);
  }

  // The stubs called, in order: "Same Start(22)".
  std::string Log() const {
    std::string text;
    for (uint32_t at = kCallLog; at + 1 < b->Long(kCallLogPlace); at += 2) {
      if (!text.empty()) text += " ";
      const uint8_t index = b->Byte(at);
      if (index >= stubs_.size()) {
        text += "?";
        continue;
      }
      text += stubs_[index].name;
      if (stubs_[index].shows_d0) text += "(" + std::to_string(b->Byte(at + 1)) + ")";
    }
    return text;
  }

  // The jump table's entry for the index sends it to the target.
  void Route(uint32_t table, uint8_t index, uint32_t target = kTarget) {
    b->SetWord(table + index, uint16_t(target - table));
  }

  uint8_t P1(uint32_t field) const { return b->Byte(kPlayer1 + field); }
  void SetP1(uint32_t field, uint8_t value) { b->SetByte(kPlayer1 + field, value); }
  void SetP1Word(uint32_t field, uint16_t value) { b->SetWord(kPlayer1 + field, value); }
  void SetP2(uint32_t field, uint8_t value) { b->SetByte(kPlayer2 + field, value); }

  static constexpr uint32_t kFrame = 0x040000;  // both players' frame record

 private:
  void PutStub(size_t i) {
    const PlayerStub& stub = stubs_[i];
    const uint32_t body = kStubBodies + 0x40 * uint32_t(i);
    b->bus.Words(stub.address, {0x4EF9, uint16_t(body >> 16), uint16_t(body)});  // jmp body
    const uint32_t regs = kStubRegisters + 0x20 * uint32_t(i);
    const uint16_t place = uint16_t(kCallLogPlace), answer = uint16_t(kAnswers + 2 * i);
    std::vector<uint16_t> code = stub.first;
    for (uint16_t word :
         {uint16_t(0x48F9), uint16_t(0x1303), uint16_t(0x00FF), uint16_t(regs),  // movem.l
          uint16_t(0x2F08), uint16_t(0x2079), uint16_t(0x00FF), place,           // log...
          uint16_t(0x10FC), uint16_t(i), uint16_t(0x10C0),                       // index, d0
          uint16_t(0x23C8), uint16_t(0x00FF), place, uint16_t(0x205F), uint16_t(0x44F9),
          uint16_t(0x00FF), answer,  // move.w (answer).l,ccr
          uint16_t(0x4E75)})
      code.push_back(word);
    for (size_t w = 0; w < code.size(); ++w) b->SetWord(body + 2 * uint32_t(w), code[w]);
    b->SetWord(kAnswers + 2 * i, kZ);
  }
  std::vector<PlayerStub> stubs_;
};

}  // namespace velcor::testing
