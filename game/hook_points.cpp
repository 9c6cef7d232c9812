/*
 * Looks up named places in the game's program and registers callbacks there. Callers give a name
 * and a function; the address, and for rewrites the mask and cycle charge, come from one constant
 * table. HookPointNamed does the lookup for both kinds of registration and ends the program on an
 * unknown name, so a misspelt one shows as soon as it is registered. The table never changes, so
 * the references and the span handed out stay valid for the whole run.
 */
#include "game/hook_points.h"

#include <iterator>

#include "runtime/diagnostics.h"
#include "runtime/dispatch/hooks.h"

namespace velcor {

namespace {

// Bit 16 stands for the flags. In the settings mask bits 1 and 2 add D1 and D2: 0x10000 + 2 + 4 =
// 0x10006.
constexpr uint32_t kFlags = 0x10000;         // only the condition flags may differ
constexpr uint32_t kSettingsMask = 0x10006;  // D1, D2 and the flags

// Each row holds the name, address, whether it is a rewrite, the mask and the cycles. Hooks carry
// zeros in the last two, which AddGameHook does not pass on. A rewrite with mask 0, such as
// BoxesOverlap, may differ in nothing, not even the flags.
constexpr HookPoint kHookPoints[] = {
    // Hooks.
    {"SettingsRead", 0x001096, false, 0, 0},
    {"GameBegins", 0x004B6C, false, 0, 0},
    {"ChooseCharacters", 0x007914, false, 0, 0},
    {"ChooseStage", 0x00797C, false, 0, 0},
    {"PlayerStep", 0x0214C0, false, 0, 0},
    {"ThrowDamage", 0x026518, false, 0, 0},
    {"CharacterChosen", 0x0628D8, false, 0, 0},
    // Settings memory (the idle wait is charged apart).
    {"ReadSettingsWords", 0x00B444, true, kSettingsMask, 1},
    {"WriteSettingsWords", 0x00B50C, true, kSettingsMask, 1},
    // Collision.
    {"AllHitTests", 0x010352, true, kFlags, 1050},
    {"PlayersAgainstPlayers", 0x010370, true, kFlags, 928},
    {"ThrownAgainstPlayers", 0x011092, true, kFlags, 0},
    {"ThrownAgainstThrown", 0x010FD8, true, kFlags, 0},
    {"PushApart", 0x00ECCE, true, kFlags, 450},
    {"HitTest", 0x0103AA, true, kFlags, 205},
    {"BoxesOverlap", 0x0113AA, true, 0, 182},
    {"ClearHit", 0x011324, true, 0, 152},
    // Damage and round flow.
    {"TakeDamage", 0x0108E2, true, kFlags, 1320},
    {"RoundFighting", 0x005820, true, kFlags, 129},
    {"RoundFrame", 0x00559C, true, kFlags, 600},
    // Guard range, hits, frame registers and throws.
    {"GuardRange", 0x02343C, true, 0, 897},
    {"HitLands", 0x010564, true, kFlags, 880},
    {"FrameRegisters", 0x0013CE, true, kFlags, 800},
    {"ThrowTest", 0x0260E8, true, 0, 428},
    // Player states, reels and throw holds.
    {"PlayerInControl", 0x021620, true, kFlags, 400},
    {"PlayerReeling", 0x022116, true, kFlags, 100},
    {"Recovered", 0x022D20, true, kFlags, 300},
    {"ReelFrozen", 0x022544, true, kFlags, 220},
    {"ReelGoesOn", 0x0225E6, true, kFlags, 40},
    {"ReelStanding", 0x0225FE, true, kFlags, 150},
    {"ReelGuarding", 0x0226E6, true, kFlags, 120},
    {"ReelHops", 0x022B52, true, kFlags, 120},
    {"ReelDown", 0x0227B8, true, kFlags, 150},
    {"ReelOnFloor", 0x022130, true, kFlags, 40},
    {"ReelBegins", 0x022140, true, kFlags, 700},
    {"ControlFour", 0x022DAC, true, kFlags, 60},
    {"PlayersStep", 0x01FF0A, true, kFlags, 300},
    {"PlayerFighting", 0x02149A, true, kFlags, 80},
    {"QuickRecovery", 0x022AEA, true, kFlags, 100},
    {"HeldInThrow", 0x022DD4, true, kFlags, 400},
    {"ControlEight", 0x022F1E, true, kFlags, 40},
    {"Standing", 0x021732, true, kFlags, 200},
    {"Crouching", 0x021880, true, kFlags, 200},
    {"Walking", 0x021990, true, kFlags, 200},
    {"Jumping", 0x021A64, true, kFlags, 200},
    {"Turning", 0x021D22, true, kFlags, 150},
    {"Attacking", 0x021E04, true, kFlags, 220},
    {"Guarding", 0x021E54, true, kFlags, 150},
    {"SpecialMove", 0x022000, true, kFlags, 120},
    {"Stunned", 0x022026, true, kFlags, 120},
    // Widescreen's camera and walls.
    {"CameraAcross", 0x01B662, true, kFlags, 253},
    {"CameraUp", 0x01B6DA, true, kFlags, 218},
    {"KeepIn", 0x0236F0, true, kFlags, 230},
    {"KeepBothIn", 0x0237BE, true, kFlags, 210},
};
// Seven hooks and 47 rewrites; adding or removing a row stops the build until this count is
// changed too.
static_assert(std::size(kHookPoints) == 54);

}  // namespace

std::span<const HookPoint> HookPoints() { return kHookPoints; }

// A plain search from the top with an exact, case-sensitive match. Names must be unique, because
// the first match wins and a later row of the same name would never be found.
const HookPoint& HookPointNamed(std::string_view name) {
  for (const HookPoint& point : kHookPoints)
    if (name == point.name) return point;
  // A string_view need not end in a NUL, so its length is passed as the precision.
  Fatal(kAbortCode, "no hook point is named %.*s\n", int(name.size()), name.data());
}

void AddGameHook(const char* name, bool (*hook)(M68K&)) {
  const HookPoint& point = HookPointNamed(name);
  // Passes the table's own name, a literal that lives for the whole run, so the caller's string
  // need not outlast the call.
  AddHook(point.address, point.name, hook);
}

void AddGameRewrite(const char* name, void (*rewrite)(M68K&)) {
  const HookPoint& point = HookPointNamed(name);
  // The mask and charge are fixed here at registration, so a change to what a rewrite leaves in
  // registers must be matched in its row.
  AddRewrite(point.address, point.name, rewrite, point.may_differ, point.cycles);
}

}  // namespace velcor
