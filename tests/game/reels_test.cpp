// The reels after a hit, the recovery and the throw holds: which of the game's routines run, in
// which order and with which action numbers, and the fields each case leaves.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/game/player_fixture.h"

namespace velcor {
namespace {

using testing::kC;
using testing::kTarget;
using testing::PlayerTest;

constexpr uint32_t kP1 = kPlayer1, kP2 = kPlayer2;
// Offsets from a player's base. kCounter is written as a byte by some cases and as a word by
// others; the 68000 stores the upper half first, so the byte at this offset is the word's upper
// half.
constexpr uint32_t kStep = 0x07, kCrouch = 0x130, kGroup = 0x54, kCounter = 0x3A;
// Belongs to the round, not to a player, so it lies at the game's base. At 0 the FirstHit routines
// run and it ends as 0xFF; the settings below preset 0xFF to keep those routines out of the logs.
constexpr uint32_t kFirstHitDone = kGameBase + 0x135;

using Set = std::function<void(PlayerTest&)>;
// set prepares the freshly reset board, the routine runs, log is compared with the routines
// called, in order, and check then looks at the fields left. An empty log demands that nothing was
// called.
struct Case {
  const char* name;
  Set set;
  const char* log;
  Set check = [](PlayerTest&) {};
};

// Does nothing: the cases take a reset player as human, so this also serves as the empty end of a
// chain of settings or checks.
void Human(PlayerTest&) {}
void Computer(PlayerTest& t) { t.SetP1(object::kComputer, 1); }
// 0xFFFF is -1 as a signed word: health below zero stands for knocked out.
void KnockedOut(PlayerTest& t) { t.SetP1Word(object::kHealth, 0xFFFF); }
void Ended(PlayerTest& t) { t.SetP1Word(0x34, 0x8000); }
// The step is written first and more runs after it. The lambda copies more, since the Set is kept
// in the case list and called long after the arguments are gone.
Set AtStep(uint8_t step, Set more = Human) {
  return [=](PlayerTest& t) {
    t.SetP1(kStep, step);
    more(t);
  };
}
// The array behind an initializer_list does not outlive the call, so the names are copied into
// strings the lambda can keep. The answer 0 picks the branch a plain run does not take: GotUp
// answered so moves ReelStanding from step 2 to 4, otherwise it logs Same.
Set Answering(std::initializer_list<const char*> names, Set more = Human) {
  std::vector<std::string> list(names.begin(), names.end());
  return [=](PlayerTest& t) {
    for (const std::string& name : list) t.Answer(name, 0);
    more(t);
  };
}
// Makes Landed report ground contact through carry and zero. Without it a falling step such as
// ReelDown's step 6 logs Landed Same and goes on falling.
Set Landing(Set more = Human) {
  return [=](PlayerTest& t) {
    t.Answer("Landed", kC | testing::kZ);
    t.SetP1Word(0x64, 0x00C0);
    more(t);
  };
}
// Nested settings run from the outside in, so where two write the same field the inner one wins:
// Reel() sets the freeze to 3 and an inner Byte(object::kFreeze, 0) ends it.
Set Byte(uint32_t field, uint8_t value, Set more = Human) {
  return [=](PlayerTest& t) {
    t.SetP1(field, value);
    more(t);
  };
}
// The counterpart of Byte() for checks, chained the same way. EXPECT_EQ does not stop the test, so
// the inner checks still run after a mismatch, and the offset in hex tells which one failed.
Set Expect(uint32_t field, uint8_t value, Set more = Human) {
  return [=](PlayerTest& t) {
    EXPECT_EQ(t.P1(field), value) << "field +0x" << std::hex << field;
    more(t);
  };
}
// Reads the state bytes as one big-endian long, so 0x02020400 stands for the bytes 2, 2, 4 and 0
// from object::kState on.
Set ExpectStates(uint32_t states) {
  return [=](PlayerTest& t) { EXPECT_EQ(t.b->Long(kP1 + object::kState), states); };
}

class Reels : public PlayerTest {
 protected:
  // Reset() comes before set, so a case starts from a reset board and not from what the last one
  // left. The exact comparison of the log also fails on a call too many, too few or out of order.
  void RunCases(const char* rewrite, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(rewrite) + ": " + c.name);
      Reset();
      c.set(*this);
      Run(rewrite);
      EXPECT_EQ(Log(), c.log);
      c.check(*this);
    }
  }
};

// Each dispatcher takes an offset from a field and jumps through a table. Route() gets that
// table's address and the offset, and the number in Target() is the offset used for the jump:
// action 2 gives Target(2), with no scaling in between.
TEST_F(Reels, TheDispatchers) {
  RunCases("PlayerReeling", {{"by the action",
                              [](PlayerTest& t) {
                                t.SetP1(object::kAction, 2);
                                // Set to 1 beforehand so that the check for 0 shows PlayerReeling
                                // clears it.
                                t.SetP1(0x143, 1);
                                t.Route(0x02212A, 2);
                              },
                              "Target(2) KeepIn", Expect(0x143, 0)}});
  RunCases("ReelOnFloor",
           {{"by the step", AtStep(2, [](PlayerTest& t) { t.Route(0x02213C, 2); }), "Target(2)"}});
  RunCases("ReelGoesOn",
           {{"by the reel group", Byte(kGroup, 4, [](PlayerTest& t) { t.Route(0x0225F2, 4); }),
             "Target(4)"}});
}

// A reel begins with the freeze still running unless a case says otherwise, and after the
// round's first hit.
Set Reel(uint8_t kind, Set more = Human) {
  return [=](PlayerTest& t) {
    t.SetP1(object::kReelKind, kind);
    t.SetP1(object::kFreeze, 3);
    t.b->SetByte(kFirstHitDone, 0xFF);
    // Fills 30 two-byte entries, one for each reel kind: first the action, then the reel group.
    // Kind 5 finds its pair at 0x02402C + 10 and so begins action 7 in group 3. Kind 0xFF, a
    // guarded hit, lies outside these entries.
    for (uint8_t k = 0; k < 30; ++k) {
      t.b->SetByte(0x02402C + 2 * k, 7);
      t.b->SetByte(0x02402C + 2 * k + 1, 3);
    }
    more(t);
  };
}
Set Group4(uint8_t kind, Set more = Human) {
  return Reel(kind, [=](PlayerTest& t) {
    // This has to go through Reel()'s more: set earlier, the 4 would be overwritten by the fill
    // with 3. For kind 17 the byte is at 0x02402C + 35.
    t.b->SetByte(0x02402C + 2 * kind + 1, 4);
    more(t);
  });
}

// The number in Reel() is the action started. A guarded hit takes 12 after the guard effect, 15
// crouched and 18 in the air. With the guard effect and no freeze left, the routine goes on
// through the group table in the same call: group 10, Target(10). 0x250 remembers a sound already
// made: kind 23 then skips its sound and Knock but still runs Effects.
TEST_F(Reels, ReelBegins) {
  const Set inAir = Byte(object::kPosture, 1);
  const Set crouched = Byte(kCrouch, 1);
  RunCases(
      "ReelBegins",
      {
          {"guarded with the guard effect", Reel(0xFF, Byte(0x297, 1, crouched)),
           "ReelSound Reel(12)",
           Expect(kGroup, 10, Expect(0x56, 10, Expect(kCrouch, 0, Expect(kStep, 2))))},
          {"guarded, frozen no more",
           Reel(0xFF, Byte(0x297, 1,
                           Byte(object::kFreeze, 0, [](PlayerTest& t) { t.Route(0x0225F2, 10); }))),
           "ReelSound Reel(12) ReelSound Target(10)"},
          {"guarded in the air", Reel(0xFF, inAir), "ReelSound Reel(18)",
           Expect(kGroup, 6, Expect(object::kPosture, 0xFF))},
          {"guarded by a human crouched: the reel frozen no more",
           Reel(0xFF, Byte(object::kFreeze, 0, crouched)), "ReelSound Reel(15)",
           Expect(kGroup, 2, Expect(kCrouch, 1))},
          {"guarded by the computer",
           Reel(0xFF,
                [](PlayerTest& t) {
                  // Player 1 is not set crouched here. A guarding computer takes over player 2's
                  // crouch, so the action comes out as 15 and player 1's crouch as 1.
                  Computer(t);
                  t.SetP2(kCrouch, 1);
                }),
           "ReelSound Reel(15)", Expect(kCrouch, 1)},
          {"kind 0", Reel(0), "ReelSound ReelHit Reel(1) ReelProper",
           Expect(object::kDefenceLevel, 1, Expect(kGroup, 0))},
          {"kind 26", Reel(26, Byte(0x56, 1)), "ReelSound ReelHit Reel(5) ReelProper"},
          {"kind 0 crouched", Reel(0, Byte(0x56, 5, crouched)),
           "ReelSound ReelHit Reel(9) ReelProper"},
          {"kind 18 ends the reel", Reel(18, crouched), "ReelSound ReelHit Reel(1)",
           Expect(kCrouch, 0)},
          {"kind 24 ends the reel", Reel(24), "ReelSound ReelHit Reel(4)"},
          {"kind 25 in the air", Reel(25, inAir), "ReelSound ReelHit SoundHigh Reel(33)",
           Expect(0x5C, 33, Expect(kGroup, 4, Expect(0x252, 1)))},
          {"kind 25 on the ground", Reel(25), "ReelSound ReelHit Reel(1)"},
          {"a kind of the table", Reel(5), "ReelSound ReelHit Reel(7)",
           Expect(
               0x5C, 7,
               Expect(kGroup, 3, Expect(object::kPosture, 0xFF, Expect(object::kLeastLevel, 1))))},
          {"kind 17 knocked up", Group4(17), "ReelSound ReelHit SoundHigh Reel(33)",
           Expect(0x252, 1)},
          {"kind 13 knocked up", Group4(13), "ReelSound ReelHit SoundC Knock Effects Reel(19)",
           Expect(object::kReeling, 1, Expect(0x250, 1))},
          {"kind 12 knocked up", Group4(12), "ReelSound ReelHit SoundB Knock Effects Reel(19)",
           Expect(object::kReeling, 1, Expect(0x251, 1))},
          {"kind 11 knocked up", Group4(11), "ReelSound ReelHit Reel(7)"},
          {"kind 20 in the air", Reel(20, inAir), "ReelSound ReelHit SoundB Knock Effects Reel(19)",
           Expect(0x5C, 19, Expect(kGroup, 4))},
          {"kind 23 in the air, its sound made", Reel(23, Byte(0x250, 1, inAir)),
           "ReelSound ReelHit Effects Reel(19)"},
          {"kind 21 on the ground", Reel(21),
           "ReelSound ReelHit SoundC Knock Effects Reel(4) ReelProper",
           Expect(object::kReeling, 1)},
          {"kind 22 on the ground", Reel(22), "ReelSound ReelHit SoundB Knock Effects Reel(1)"},
          {"kind 23, its sound made", Reel(23, Byte(0x250, 1)),
           "ReelSound ReelHit Effects Reel(1)"},
          {"character 10's stance", Reel(0, Byte(object::kCharacter, 10, Byte(0x1F7, 1))),
           "Stance10 ReelSound ReelHit Reel(1) ReelProper"},
      });
}

// Runs kind 0 as the round's first hit for the state bytes 4 and 2. The lists of cleared fields
// appear twice, once to seed and once to check, and must stay alike.
TEST_F(Reels, TheRoundsFirstHitAndWhatAReelClears) {
  for (uint8_t stateByte : {4, 2}) {
    Reset();
    Reel(0)(*this);
    // Has to follow Reel(), which leaves the flag at 0xFF and would so keep the FirstHit routines
    // from running.
    b->SetByte(kFirstHitDone, 0);
    b->SetWord(kGameBase + 0x138, 1);
    SetP1(object::kStateByte, stateByte);
    SetP2(0x81, 7);
    for (uint32_t field : {0x132, 0x23B, 0x23F, 0x21F, 0x142, 0x25B, 0x273, 0x294, 0x29A, 0x299,
                           0x158, 0x159, 0x15A, 0x15B})
      SetP1(field, 9);
    // The same field is cleared in four objects 0x400 bytes apart, not in player 1 alone.
    for (uint32_t object : {0x400u, 0x800u, 0xC00u, 0x1000u})
      b->SetByte(kGameBase + object + 0x25E, 9);
    for (uint32_t field : {0x284, 0x285, 0x28F}) SetP2(field, 9);
    Run("ReelBegins");
    EXPECT_EQ(Log(), "ReelSound ReelHit FirstHit(40) FirstHit2 Reel(1) ReelProper");
    EXPECT_EQ(b->Byte(kFirstHitDone), 0xFF);
    EXPECT_EQ(b->Byte(kP2 + 0x95), 8);
    // The mark in the object at 0x400 depends on player 1's state byte, 8 for 4 and 0 for 2, while
    // player 2's own 0x95 becomes 8 both times.
    EXPECT_EQ(b->Byte(kGameBase + 0x495), stateByte == 4 ? 8 : 0);
    EXPECT_EQ(b->Byte(kGameBase + 0xC95), 0);  // only a hold marks player 2's side
    // The low byte comes from player 2's field 0x81, seeded with 7 above; the rest of the register
    // is not tested.
    EXPECT_EQ(Seen("FirstHit", 1) & 0xFF, 7u);
    for (uint32_t field : {0x132, 0x23B, 0x23F, 0x21F, 0x142, 0x25B, 0x273, 0x294, 0x29A, 0x299,
                           0x158, 0x159, 0x15A, 0x15B})
      EXPECT_EQ(P1(field), 0) << std::hex << field;
    for (uint32_t object : {0x400u, 0x800u, 0xC00u, 0x1000u})
      EXPECT_EQ(b->Byte(kGameBase + object + 0x25E), 0);
    for (uint32_t field : {0x284, 0x285, 0x28F}) EXPECT_EQ(b->Byte(kP2 + field), 0);
  }
}

TEST_F(Reels, ReelFrozen) {
  const Set pushBacks = [](PlayerTest& t) {
    t.SetP1(object::kFreeze, 3);
    // The freeze is counted down before the table is read: 3 becomes 2, and as a word index 2
    // picks the word at offset 4, here 0x0030.
    t.b->SetWord(0x024068 + 4, 0x0030);
  };
  RunCases(
      "ReelFrozen",
      {
          {"no freeze left moves the reel on",
           Byte(object::kAction, 4, Byte(0x246, 1, [](PlayerTest& t) { t.Route(0x0225F2, 0); })),
           "Target(0)", Expect(object::kFreeze, 0, Expect(object::kAction, 6, Expect(0x246, 0)))},
          {"pushed back", Byte(kGroup, 2, pushBacks), "ReelSound Effects",
           [](PlayerTest& t) {
             EXPECT_EQ(t.P1(object::kFreeze), 2);
             // 0xFFD0 is -0x30: the push is negated here, and taken as it stands when
             // kPushDirection is 1.
             EXPECT_EQ(t.b->Word(kP1 + 0x144), 0xFFD0);
           }},
          {"pushed the other way", Byte(object::kPushDirection, 1, pushBacks), "Effects",
           [](PlayerTest& t) { EXPECT_EQ(t.b->Word(kP1 + 0x144), 0x0030); }},
          {"in the air, not pushed", Byte(object::kPosture, 1, pushBacks), "Effects",
           [](PlayerTest& t) { EXPECT_EQ(t.b->Word(kP1 + 0x144), 0); }},
          {"the opponent busy",
           [=](PlayerTest& t) {
             // pushBacks keeps the freeze running, so the routine does not move on to the next
             // part of the reel. Player 2's 0x142 then makes it call OpponentBusy before the
             // effects.
             pushBacks(t);
             t.SetP2(0x142, 1);
           },
           "OpponentBusy Effects"},
          {"a raised guard flashes",
           Byte(kGroup, 6,
                Byte(0x246, 1,
                     Byte(0xB2, 1,
                          [=](PlayerTest& t) {
                            // The freeze has to be running here, since with none left the routine
                            // hands over to the group table instead of flashing.
                            pushBacks(t);
                            t.b->SetByte(kGameBase + 0x80, 1);
                            t.SetP1(0x0D, 2);
                          }))),
           "ReelSound Effects", Expect(0x0C, 0xFF, Expect(0x0D, 6))},
      });
}

// Steps 0, 2, 4 and 6 are run by ReelStanding itself; the later step 8 goes through the table at
// 0x02260A. Step 2 asks GotUp and, while the answer is no, may still leave early: by a fall when
// knocked out, or for kind 8 by holding back as a human and by gauge or guard as the computer.
TEST_F(Reels, ReelStanding) {
  const Set kind8 = Byte(object::kReelKind, 8);
  RunCases(
      "ReelStanding",
      {
          {"begins",
           Byte(object::kCharacter, 2, [](PlayerTest& t) { t.b->SetLong(0x09808C + 16, kTarget); }),
           "Target(0) Effects GotUp Same",
           [](PlayerTest& t) {
             EXPECT_EQ(t.P1(kStep), 2);
             // Character 2 times 8 bytes is 16. The entries pair two handlers, the one here at
             // 0x09808C and the one ReelDown uses at 0x098090.
             EXPECT_EQ(t.Seen("Target", 1), 16u);
             EXPECT_EQ(t.Seen("Target", 3), kTarget);
           }},
          {"begins knocked out", KnockedOut, "Effects GotUp Same"},
          {"gets up", AtStep(2, Answering({"GotUp"}, Byte(0x250, 1))),
           "Effects GotUp EffectsOff Same", Expect(kStep, 4, Expect(0x250, 0))},
          {"knocked out, falls",
           AtStep(2,
                  [](PlayerTest& t) {
                    KnockedOut(t);
                    t.SetP1Word(kCounter, 8);
                  }),
           "Effects GotUp Reel(27)", Expect(kStep, 6)},
          {"kind 8, a human holding back", AtStep(2, Byte(0x109, 1, kind8)),
           "Effects GotUp Reel(12)", Expect(kGroup, 2)},
          {"kind 8, a human holding back low", AtStep(2, Byte(0x109, 5, kind8)),
           "Effects GotUp Reel(15)", Expect(kCrouch, 1)},
          {"kind 8, a human", AtStep(2, kind8), "Effects GotUp Same"},
          {"kind 8, the computer wakes",
           AtStep(2, Byte(0x21B, 1,
                          [](PlayerTest& t) {
                            Computer(t);
                            t.SetP1(object::kReelKind, 8);
                            // 48 is the least gauge that lets the computer wake; the next case has
                            // 47 and goes into the guard instead, crouched because player 2 is.
                            t.SetP1Word(object::kGauge, 48);
                          })),
           "Effects GotUp Wake"},
          {"kind 8, the computer's gauge low",
           AtStep(2, Byte(0x21B, 1,
                          [](PlayerTest& t) {
                            Computer(t);
                            t.SetP1(object::kReelKind, 8);
                            t.SetP1Word(object::kGauge, 47);
                            t.SetP2(kCrouch, 1);
                          })),
           "Effects GotUp Reel(15)"},
          {"over", AtStep(4, Byte(0x134, 1)), "",
           [](PlayerTest& t) {
             ExpectStates(0x02020400)(t);
             EXPECT_EQ(t.P1(0x134), 0);
           }},
          {"over, knocked out", AtStep(4, KnockedOut), "Finished"},
          {"down, gets up", AtStep(6, Answering({"GotUp"})), "GotUp", Expect(kStep, 4)},
          {"a later step", AtStep(8, [](PlayerTest& t) { t.Route(0x02260A, 8); }), "Target(8)"},
      });
}

// In 0x109 bit 0 is back held and bit 2 down held; bit 2 of 0x10D is down newly pressed. A held 5
// crouches with action 15, but not while 0x297 is set: there down must be pressed afresh, which
// also clears 0x297. Knocked out, the crouch takes the masked down bit itself, so it becomes 4
// rather than 1.
TEST_F(Reels, ReelGuarding) {
  RunCases(
      "ReelGuarding",
      {
          {"gets up", Answering({"GotUp"}), "GotUp",
           [](PlayerTest& t) {
             ExpectStates(0x02020400)(t);
             EXPECT_EQ(t.P1(object::kFacing), 1);
           }},
          {"the computer returns to control", AtStep(2, Computer), "GotUp Reel(12)"},
          {"a human", AtStep(2), "GotUp Same"},
          {"a human holding back", AtStep(2, Byte(0x109, 1)), "GotUp Reel(12)"},
          {"a human holding back low", AtStep(2, Byte(0x109, 5)), "GotUp Reel(15)",
           Expect(kCrouch, 1)},
          {"after the guard effect", AtStep(2, Byte(0x109, 5, Byte(0x297, 1))), "GotUp Reel(12)",
           Expect(kCrouch, 0, Expect(0x297, 1))},
          {"after the guard effect, down pressed",
           AtStep(2, Byte(0x109, 1, Byte(0x297, 1, Byte(0x10D, 4)))), "GotUp Reel(15)",
           Expect(kCrouch, 1, Expect(0x297, 0))},
          // Knocked out: the action is 12 with the crouch cleared, or 15 when down was pressed.
          {"knocked out", AtStep(2, Byte(kCrouch, 3, KnockedOut)), "GotUp Reel(12)",
           Expect(kCrouch, 0)},
          {"knocked out, down pressed", AtStep(2, Byte(kCrouch, 3, Byte(0x10D, 4, KnockedOut))),
           "GotUp Reel(15)", Expect(kCrouch, 4)},
          {"over, knocked out", AtStep(4, KnockedOut), "Finished"},
          {"a later step", AtStep(6, [](PlayerTest& t) { t.Route(0x0226F2, 6); }), "Target(6)"},
      });
}

TEST_F(Reels, ReelHops) {
  RunCases(
      "ReelHops",
      {
          {"begins", Human, "",
           [](PlayerTest& t) {
             EXPECT_EQ(t.P1(kStep), 2);
             EXPECT_EQ(t.P1(0x3C), 0xFF);
             EXPECT_EQ(t.P1(object::kPosture), 0xFF);
             // As 16.16 values these are 1.0 at 0x44, -0.40625 at 0x4C and -6.0 at 0x40, the last
             // turning to 6.0 when kPushDirection is 1. The slide in ReelDown shows the long at
             // 0x40 being added to x.
             EXPECT_EQ(t.b->Long(kP1 + 0x44), 0x00010000u);
             EXPECT_EQ(t.b->Long(kP1 + 0x4C), 0xFFFF9800u);
             EXPECT_EQ(t.b->Long(kP1 + 0x40), 0xFFFA0000u);
           }},
          {"begins pushed the other way", Byte(object::kPushDirection, 1), "",
           [](PlayerTest& t) { EXPECT_EQ(t.b->Long(kP1 + 0x40), 0x00060000u); }},
          {"against the wall, gets up", AtStep(2, Byte(object::kSideLock, 1, Answering({"GotUp"}))),
           "GotUp Landed Same", Expect(kStep, 4)},
          {"lands", AtStep(4, Landing()), "Landed Landing Range Start(17)",
           ExpectStates(0x02000604)},
          {"lands in guard range", AtStep(4, Landing(Answering({"Range"}))),
           "Landed Landing Range Guard"},
          {"ends in the air", AtStep(4, Ended), "Landed Same", ExpectStates(0x02000602)},
          {"a later step", AtStep(6, [](PlayerTest& t) { t.Route(0x022B5E, 6); }), "Target(6)"},
      });
}

// Steps 0 to 10 lead from the fall over the bounce and the second fall to lying and getting up; 12
// lands again, 14 slides and 16 waits. A counter of 1 is the last tick and moves steps 4, 8 and 16
// on, where a plain 2 or 3 waits. On the floor a rising player with 0x29B set leaves early through
// FloorGetUp.
TEST_F(Reels, ReelDown) {
  // 0x80 in the top byte sets the sign bit of the long at 0x44, the field ReelHops starts with
  // 1.0.
  const Set rising = [](PlayerTest& t) { t.SetP1(0x44, 0x80); };
  RunCases(
      "ReelDown",
      {
          {"falls", Byte(object::kAttacking, 1), "Fall Effects Fall Effects Landed",
           Expect(0x57, 6, Expect(object::kPosture, 0xFF, Expect(object::kAttacking, 0)))},
          {"falls from a throw into a stun",
           Byte(0x23B, 1,
                Byte(0x134, 1,
                     Byte(object::kOutOfPlay1, 1,
                          Byte(object::kCharacter, 2,
                               [](PlayerTest& t) { t.b->SetLong(0x098090 + 16, kTarget); })))),
           "Fall Effects ThrownDown DownEffect(3) Target(3) StunMark Effects Landed"},
          {"hits the floor", AtStep(2, Landing()),
           "Effects Landed Floor Bounce EffectsOff Reel(20)",
           Expect(kStep, 4, Expect(kCounter, 4, Expect(object::kPosture, 0)))},
          {"hits the floor knocked out", AtStep(2, Landing(KnockedOut)),
           "Effects Landed FloorKO Bounce EffectsOff Reel(20)"},
          {"the computer's get-up attack",
           AtStep(2, Landing(Byte(object::kCharacter, 6, Answering({"Escape"}, Computer)))),
           "Effects Landed Floor Bounce EffectsOff L1? Escape",
           [](PlayerTest& t) {
             // The computer leaves the reel for an attack here, so action 20 is not started.
             // Character 6 ends with kAttacking at 1, character 15 in the next case with 0. When
             // Escape does not give the answer 0, or L1? does, the usual action 20 follows.
             ExpectStates(0x02000E00)(t);
             EXPECT_EQ(t.P1(0x133), 12);
             EXPECT_EQ(t.P1(object::kAttacking), 1);
             EXPECT_EQ(t.Seen("Escape", 3), 0x09BFC4u);
           }},
          {"character 15's get-up attack",
           AtStep(2, Landing(Byte(object::kCharacter, 15, Answering({"Escape"}, Computer)))),
           "Effects Landed Floor Bounce EffectsOff L1? Escape", Expect(object::kAttacking, 0)},
          {"no get-up attack", AtStep(2, Landing(Byte(object::kCharacter, 6, Computer))),
           "Effects Landed Floor Bounce EffectsOff L1? Escape Reel(20)"},
          {"no get-up attack while L1 answers",
           AtStep(2, Landing(Byte(object::kCharacter, 6, Answering({"L1?"}, Computer)))),
           "Effects Landed Floor Bounce EffectsOff L1? Reel(20)"},
          {"bounces", AtStep(4, Byte(kCounter, 1)), "BounceUp Reel(21)", Expect(kStep, 6)},
          {"on the floor, kind 17", AtStep(4, Byte(kCounter, 2, Byte(object::kReelKind, 17))),
           "Same", Expect(kCounter, 1)},
          {"on the floor, kind 19 rising",
           AtStep(4, Byte(kCounter, 2,
                          Byte(object::kReelKind, 19,
                               [=](PlayerTest& t) {
                                 rising(t);
                                 t.SetP2(0x142, 1);
                               }))),
           ""},
          {"on the floor, kind 19", AtStep(4, Byte(kCounter, 2, Byte(object::kReelKind, 19))),
           "Same"},
          {"on the floor, not rising", AtStep(4, Byte(kCounter, 2)), ""},
          {"on the floor, rising", AtStep(4, Byte(kCounter, 2, Byte(0x29B, 1, rising))),
           "FloorGetUp Reel(24)", Expect(kStep, 12, Expect(0x29B, 0))},
          {"on the floor, rising and reeling", AtStep(4, Byte(kCounter, 2, Byte(0x134, 1, rising))),
           "Same"},
          {"falls again", AtStep(6, Landing()), "Landed SecondFall Reel(22) Lie",
           Expect(kCounter, 8, Expect(kStep, 8))},
          {"falls again knocked out", AtStep(6, Landing(KnockedOut)),
           "Landed SecondFall Reel(22) LieKO"},
          {"still falling", AtStep(6), "Landed Same"},
          {"lies", AtStep(8, Byte(kCounter, 3)), "Same"},
          {"gets up", AtStep(8, Byte(kCounter, 1)), "Reel(25)", Expect(kStep, 10)},
          {"stays down knocked out", AtStep(8, Byte(kCounter, 1, KnockedOut)), "Finished"},
          {"up", AtStep(10, Ended), "", ExpectStates(0x02020400)},
          {"still getting up", AtStep(10), "Same"},
          {"lands again", AtStep(12, Landing(Byte(0x16, 1))), "Landed Landing",
           ExpectStates(0x02020400)},
          {"slides",
           AtStep(14,
                  [](PlayerTest& t) {
                    // One tick of the slide adds the long at 0x40 to x: 16.0 + 1.5 = 17.5, which
                    // is 0x00118000.
                    t.b->SetLong(kP1 + 0x40, 0x00018000);
                    t.b->SetLong(kP1 + object::kX, 0x00100000);
                  }),
           "Same", [](PlayerTest& t) { EXPECT_EQ(t.b->Long(kP1 + object::kX), 0x00118000u); }},
          {"the slide ends", AtStep(14, Byte(kCounter, 1, Byte(object::kThrowFacing, 1, Ended))),
           "", Expect(object::kFacing, 1, Expect(kCrouch, 1))},
          {"the slide ends knocked out",
           AtStep(14, Byte(kCounter, 1,
                           [](PlayerTest& t) {
                             Ended(t);
                             KnockedOut(t);
                           })),
           "Finished"},
          {"step 16 waits", AtStep(16, Byte(kCounter, 2)), "", Expect(kStep, 16)},
          {"step 16 gets up", AtStep(16, Byte(kCounter, 1, Byte(0x13F, 1))), "Reel(25)",
           Expect(kStep, 10, Expect(0x13F, 0))},
          {"a later step", AtStep(18, [](PlayerTest& t) { t.Route(0x0227C4, 18); }), "Target(18)"},
      });
}

// The stun's length: bits 1-4 of the random word pick one of the character's 16 words; the
// random word's upper half stays in D0.
TEST_F(Reels, AStunBegunOnTheFloorTakesARandomLength) {
  // Step 10 with the action ended, as in the case named up. There the state becomes 0x02020400;
  // here, with kOutOfPlay1 set, the stun follows instead and the flag is cleared.
  SetP1(kStep, 10);
  Ended(*this);
  SetP1(object::kOutOfPlay1, 1);
  SetP1(object::kCharacter, 2);
  SetP1(object::kStunLimit, 10);
  SetP1(object::kStun, 9);
  b->SetLong(testing::kRandomValue, 0x1234FFFF);
  // This table has four bytes per character: 2 * 4 = 8, the offset found in the second value seen
  // by Target below.
  b->SetLong(0x09AE84 + 8, kTarget);
  // Character 2's row starts at 2 * 32 = 64. The random word 0xFFFF masked with 0x1E gives 0x1E,
  // the last word of the row.
  b->SetWord(0x09814C + 64 + 0x1E, 0x0123);
  Run("ReelDown");
  EXPECT_EQ(Log(), "Recover Random Target(30) Reel(26)");
  EXPECT_EQ(Seen("Target", 0), 0x1234001Eu);
  EXPECT_EQ(Seen("Target", 1), 8u);
  EXPECT_EQ(b->Word(kP1 + kCounter), 0x0123);
  EXPECT_EQ(b->Long(kP1 + object::kState), 0x02001200u);
  // The limit rises from 10 to 15 as the stun begins, and the stun collected so far goes back to
  // 0.
  EXPECT_EQ(P1(object::kStunLimit), 15);
  EXPECT_EQ(P1(object::kStun), 0);
  EXPECT_EQ(P1(object::kOutOfPlay1), 0);
}

// Recover runs first for both kinds of player. A human then goes through L3, the guard range and
// down held (4 in 0x109), in that order, before standing up. The computer goes through CpuTest,
// after CpuPlan when the word at 0x206 is set, and either crouches or recovers its own way.
TEST_F(Reels, Recovered) {
  RunCases("Recovered",
           {
               {"a human stands", Human, "Recover L3? Range StandUp",
                [](PlayerTest& t) {
                  EXPECT_EQ(t.P1(0x241), 5);
                  EXPECT_EQ(t.P1(0x256), 2);
                }},
               {"a human's L3", Answering({"L3?"}), "Recover L3? L3"},
               {"a human in guard range", Answering({"Range"}), "Recover L3? Range Guard"},
               {"a human crouches", Byte(0x109, 4), "Recover L3? Range CrouchDown"},
               {"the computer with a plan crouches",
                Byte(kCrouch, 1,
                     [](PlayerTest& t) {
                       Computer(t);
                       t.SetP1Word(0x206, 1);
                       t.SetP1(0x201, 1);
                     }),
                "Recover CpuPlan CpuTest CrouchDown", Expect(0x201, 0)},
               {"the computer recovers its way", Answering({"CpuTest"}, Computer),
                "Recover CpuTest CpuRecovers"},
           });
}

// The fields are seeded with 7 so that a 0 afterwards shows a write. The facing left by the throw
// is expected in kFacing once the player has recovered.
TEST_F(Reels, RecoveredClearsTheHits) {
  for (uint32_t field : {0x5D, 0x5E, 0x146, 0x149, 0x5F, 0x282, 0x280, 0x281, 0x249, 0xB2})
    SetP1(field, 7);
  SetP1(object::kThrowFacing, 1);
  Run("Recovered");
  for (uint32_t field : {0x5D, 0x5E, 0x146, 0x149, 0x5F, 0x282, 0x280, 0x281, 0x249})
    EXPECT_EQ(P1(field), 0) << std::hex << field;
  EXPECT_EQ(P1(object::kFacing), 1);
}

// The log shows where the routine ends: 0x258 and character 21 stop it before QuickA? is asked,
// then come QuickA?, QuickB? for character 6, and QuickAllowed?. 0x253 records the way taken, 0
// for the first and 1 for the second; the 9 set beforehand shows that it is written.
TEST_F(Reels, QuickRecovery) {
  RunCases(
      "QuickRecovery",
      {
          {"blocked", Byte(0x258, 1), ""},
          {"character 21", Byte(object::kCharacter, 21), ""},
          {"nothing pressed", Human, "QuickA?",
           [](PlayerTest& t) { EXPECT_EQ(t.Seen("QuickA?", 4), 0xFF8660u); }},
          {"not allowed", Answering({"QuickA?"}), "QuickA? QuickAllowed?"},
          {"recovers", Answering({"QuickA?", "QuickAllowed?"}), "QuickA? QuickAllowed? QuickStarts",
           [](PlayerTest& t) {
             ExpectStates(0x02100000)(t);
             EXPECT_EQ(t.P1(0x253), 0);
           }},
          {"character 6's second way",
           Byte(object::kCharacter, 6, Byte(0x253, 9, Answering({"QuickB?", "QuickAllowed?"}))),
           "QuickA? QuickB? QuickAllowed?",
           [](PlayerTest& t) {
             ExpectStates(0x02100000)(t);
             EXPECT_EQ(t.P1(0x253), 1);
             // The second way hands over an address 8 bytes after the 0xFF8660 seen by QuickA?
             // above.
             EXPECT_EQ(t.Seen("QuickB?", 4), 0xFF8668u);
           }},
          {"character 6, nothing pressed", Byte(object::kCharacter, 6), "QuickA? QuickB?"},
      });
}

// Player 1 held by player 2: character 3 in the holds of character 5.
class HeldInThrow : public PlayerTest {
 protected:
  // Builds the chain the routine follows. Player 2's character picks kHolds (5 * 4 = 20), player
  // 1's the word 0x0100 in it (3 * 2 = 6), and the thrower's frame byte 2 an 8-byte record:
  // 0x050000 + 0x100 + 2 * 8 = 0x050110, which is kRecord. If one of these numbers changes, the
  // others must follow.
  void Hold() {
    constexpr uint32_t kHolds = 0x050000, kRecord = 0x050110, kFrames = 0x060000;
    constexpr uint32_t kThrowerFrame = 0x040100;
    b->SetByte(kFirstHitDone, 0xFF);
    SetP1(object::kCharacter, 3);
    SetP2(object::kCharacter, 5);
    b->SetLong(0x0984AC + 20, kHolds);
    b->SetWord(kHolds + 6, 0x0100);
    b->SetLong(kP2 + object::kFrame, kThrowerFrame);
    b->SetByte(kThrowerFrame + 0x10, 2);
    b->SetWord(kRecord, 10);
    b->SetWord(kRecord + 2, 0xFFFC);
    b->SetWord(kRecord + 4, 0x8001);
    b->SetWord(kRecord + 6, 0x0040);
    b->SetWord(kP2 + object::kX, 100);
    b->SetWord(kP2 + object::kY, 200);
    SetP2(object::kFacing, 1);
    // Player 1's own frames are found by 3 * 4 = 12. The word 0x20 here and the record's last word
    // 0x40 add up to the frame 0x060060 expected below.
    b->SetLong(0x0987AC + 12, kFrames);
    b->SetWord(kFrames, 0x0020);
    SetP1Word(0x34, 0x8000);
  }
};

TEST_F(HeldInThrow, PlacedAgainstTheThrower) {
  Hold();
  for (uint32_t field : {0x142, 0x25B, 0x273, 0x250, 0x251, 0x252}) SetP1(field, 1);
  Run("HeldInThrow");
  EXPECT_EQ(Log(), "EffectsOff KeepBothIn");
  // With the thrower facing 1 the record's 10 is taken off: 100 - 10 = 90. Its second word,
  // 0xFFFC, is -4, so y becomes 200 - 4 = 196.
  EXPECT_EQ(b->Word(kP1 + object::kX), 90);
  EXPECT_EQ(b->Word(kP1 + object::kY), 196);
  EXPECT_EQ(P1(0x152), 0xFF);
  EXPECT_EQ(P1(object::kFacing), 0);
  EXPECT_EQ(b->Long(kP1 + object::kFrame), 0x060060u);
  // Hold() set bit 15 of this word, so the 0 shows that a new frame starts with the end mark gone.
  EXPECT_EQ(b->Word(kP1 + 0x34), 0);
  for (uint32_t field : {0x142, 0x25B, 0x273, 0x250, 0x251, 0x252}) EXPECT_EQ(P1(field), 0);
}

TEST_F(HeldInThrow, AKeptPlaceStillFollowsTheThrowersFacingAndFrame) {
  Hold();
  // A nonzero 0x259 keeps x and y, here 7 and 8, which differ from the 90 and 196 the record would
  // give. The facing still comes out opposite the thrower's, 1 for 0.
  SetP1(0x259, 1);
  b->SetWord(kP1 + object::kX, 7);
  b->SetWord(kP1 + object::kY, 8);
  SetP2(object::kFacing, 0);
  Run("HeldInThrow");
  EXPECT_EQ(b->Word(kP1 + object::kX), 7);
  EXPECT_EQ(b->Word(kP1 + object::kY), 8);
  EXPECT_EQ(P1(object::kFacing), 1);
  EXPECT_EQ(b->Long(kP1 + object::kFrame), 0x060060u);
}

TEST_F(HeldInThrow, TheRoundsFirstHoldMarksTheSides) {
  for (uint8_t stateByte : {4, 2}) {
    Reset();
    Hold();
    b->SetByte(kFirstHitDone, 0);
    b->SetWord(kGameBase + 0x138, 1);
    SetP1(object::kStateByte, stateByte);
    Run("HeldInThrow");
    EXPECT_EQ(Log(), "EffectsOff FirstHit(40) FirstHit2 KeepBothIn");
    // The two marks swap with the state byte: 4 marks the object at 0x400, 2 the one at 0xC00. A
    // plain first hit differs, as it leaves 0xC95 at 0 both times.
    EXPECT_EQ(b->Byte(kGameBase + 0x495), stateByte == 4 ? 8 : 0);
    EXPECT_EQ(b->Byte(kGameBase + 0xC95), stateByte == 4 ? 0 : 8);
    EXPECT_EQ(b->Byte(kP2 + 0x95), 8);
  }
}

// A human breaks the hold with a direction together with a button: 0x02 and 0x40 work, 0x99, the
// complement of 0x66, does not, and 0x66 without a direction fails too. The computer is asked
// through Escape on the tick that brings the counter from 1 to 0; at 2 a ready answer changes
// nothing.
TEST_F(HeldInThrow, Escapes) {
  struct Case {
    const char* name;
    bool computer;
    uint8_t counter, directions, pressed, escape;
    bool broken;
    // A human's counter runs down as well, from 3 to 2, but stays at 0 once there, and the hold
    // can be broken at either value.
    uint8_t counterAfter;
  } cases[] = {
      {"a human pulls away and presses", false, 0, 1, 0x02, 0, true, 0},
      {"the other way, another button", false, 3, 2, 0x40, 0, true, 2},
      {"buttons alone", false, 0, 0, 0x66, 0, false, 0},
      {"other buttons", false, 0, 1, 0x99, 0, false, 0},
      {"the computer's last frame", true, 1, 0, 0, 0, false, 0},
      {"the computer escapes", true, 1, 0, 0, 1, true, 0},
      {"the computer before its last frame", true, 2, 0, 0, 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Hold();
    SetP1(object::kComputer, c.computer);
    SetP1(kCounter, c.counter);
    SetP1(0x109, c.directions);
    SetP1(0x10C, c.pressed);
    // The hold can still be broken while 0x134 is 1. Breaking it clears 0x134 and sets 0x29B, the
    // field that lets ReelDown start FloorGetUp on the floor.
    SetP1(0x134, 1);
    if (c.escape) Answer("Escape", 0);
    Run("HeldInThrow");
    EXPECT_EQ(P1(0x134), c.broken ? 0 : 1);
    EXPECT_EQ(P1(0x29B), c.broken ? 1 : 0);
    EXPECT_EQ(P1(kCounter), c.counterAfter);
    // The address is checked just in the cases where Escape is consulted. It differs from the
    // 0x09BFC4 handed over for the get-up attack in ReelDown.
    if (c.computer && c.counter == 1) {
      EXPECT_EQ(Seen("Escape", 3), 0x09BDC4u);
    }
  }
}

}  // namespace
}  // namespace velcor
