/*
 * Turns the program's arguments into an Options record and prints the usage text. ReadOptions
 * walks argv once from left to right and stores what each option says, so a repeated option keeps
 * its last value. Paths and mode names are not checked here, and several values stay raw text to
 * be taken apart later. Numbers are read by Decimal, Hex and atoi, which stop at the first
 * character that does not fit, and After cuts compound values such as A:B. Reading ends early at
 * --list-features or at an argument that is no option.
 */
#include "port/command_line.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace port {

namespace {

constexpr const char* kTitle = "Torvane";
constexpr const char* kSetName = "trvnu";

// Reads the leading digits and stops there, so "30:4" gives 30; text without digits gives 0.
uint64_t Decimal(const char* text) { return std::strtoull(text, nullptr, 10); }
// Takes either case, with or without a leading 0x.
uint32_t Hex(const char* text) { return uint32_t(std::strtoul(text, nullptr, 16)); }

// The text after the first c, or null.
const char* After(const std::string& text, char c) {
  // The pointer leads into text, so the string must outlive it; ReadOptions keeps its local v for
  // this. A c at the very end gives an empty string, not null.
  size_t at = text.find(c);
  return at == std::string::npos ? nullptr : text.c_str() + at + 1;
}

}  // namespace

void PrintUsage() {
  // The whole text is a format string: its %s places take kTitle and kSetName in that order, and a
  // plain percent sign would have to be doubled.
  std::fprintf(stderr,
               "%s\n"
               "  --rom PATH             the ROM set (%s): a folder with its files, or its zip\n"
               "  --eeprom FILE          where the board's settings memory is kept\n"
               "  --cpu MODE             native (translated code), blocks (the interpreter run the same way),\n"
               "                         interp (the interpreter, an instruction at a time), check\n"
               "  --sound SIDE           driver (the sound program as ordinary code), z80 (the program itself),\n"
               "                         check (both, every write to the chip compared)\n"
               "  --sound-test SEED[:N]  every N frames (30) a command to the sound side: each song in turn, placed\n"
               "                         some made-up way, and the other commands (with --sound check)\n"
               "  --scale N              window size, times 224 lines (else the Display page's)\n"
               "  --fullscreen  --mute  --unthrottled\n"
               "  --headless             no window, no sound, as fast as it goes\n"
               "  --frames N             stop after N frames\n"
               "  --shot-every N:PFX     write PFX<frame>.png every N frames\n"
               "  --hash-log FILE        a line per frame with a hash of the game's state\n"
               "  --hash-picture         ... of the picture only (to compare runs whose timing is not the same)\n"
               "  --hash-game            ... without the Z80 and its own memory (to compare --sound driver and z80)\n"
               "  --renderer sdl|gpu     how the picture gets to the window: SDL's GPU API unless said (or not there)\n"
               "  --present-test F.png   (headless) the run's last picture drawn by the GPU path, no window, as the\n"
               "                         Display page has it (896x672 at 4:3)\n"
               "  --present-size WxH     ... in a window this big\n"
               "  --cpu-speed N          the 68000 N times as fast as the board's: the game is never short of time\n"
               "  --movie FILE           replay an input movie\n"
               "  --record FILE          record an input movie\n"
               "  --auto SEED[:FROM[:N]] made-up input (from frame FROM; for N players, 2 unless said)\n"
               "  --test-switch FROM:TO  the operator's test switch held from frame FROM to TO\n"
               "  --record-entries FILE  add the places reached by computed jumps to FILE (for tools/recomp)\n"
               "  --state-save F:FILE  --state-load F:FILE   at frame F\n"
               "  --features A,B         switch optional features on (--list-features lists them; -NAME: off)\n"
               "  --settings FILE        settings.ini with the player's feature choices\n"
               "  --poke A=B,...         write byte B at RAM address A after every frame (hex)\n"
               "  --dump-ram F:FILE      write work RAM after frame F (and FILE.video, .objects, .regs)\n"
               "  --check-rewrites       run every rewritten routine and its original, and report differences\n"
               "  --no-rewrites          run the game's own routines where the sources have rewrites\n"
               "  --trace LOW-HIGH:FILE  those bytes of work RAM after every frame, appended to FILE\n"
               "  --watch LOW[-HIGH]     report the 68000's writes to these addresses (hex), with who made them\n"
               "  --keys TICK:KEY,...    keys pressed at those ticks of the screen: p (stop/go), o (a frame on),\n"
               "                         - and = (speed), k1.. (the game's command keys), cNAME (a command),\n"
               "                         fNAME=N (a feature set)\n"
               "  --stats                speed, at the end\n"
               "  --audio-dump FILE      write the sound to a WAV file\n",
               kTitle, kSetName);
}

// What was stored before an early return stays in o, so look at the result before using o.
ReadResult ReadOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; i++) {
    const std::string option = argv[i];
    // The value of an option that takes one: the next argument, or "" at the end.
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };

    if (option == "--rom") {
      // value() moves i past the text it returns, so it may be called only once per option. It
      // takes the next argument whatever that looks like: "--rom --mute" makes "--mute" the path
      // and does not set muted.
      o.rom_path = value();
    } else if (option == "--eeprom") {
      o.eeprom_path = value();
    } else if (option == "--cpu") {
      o.cpu_mode = value();
    } else if (option == "--sound") {
      o.sound_side = value();
    } else if (option == "--sound-test") {
      std::string v = value();
      // "7:60" gives seed 7 and a command every 60 frames, "7" alone every 30. A seed of 0 leaves
      // the test off, since RunFrame checks for it.
      o.sound_test_seed = Decimal(v.c_str());
      o.sound_test_every = 30;
      if (const char* n = After(v, ':')) o.sound_test_every = std::atoi(n);
      // Zero, negative numbers and text that atoi cannot read all end up as 1, so the interval is
      // at least one frame.
      if (o.sound_test_every < 2) o.sound_test_every = 1;
    } else if (option == "--scale") {
      o.scale = std::atoi(value().c_str());
    } else if (option == "--fullscreen") {
      o.fullscreen = true;
    } else if (option == "--mute") {
      o.muted = true;
    } else if (option == "--unthrottled") {
      o.unthrottled = true;
    } else if (option == "--headless") {
      o.headless = true;
    } else if (option == "--frames") {
      // 0, which a missing value also gives, means no limit: Port::Tick tests for it.
      o.frame_limit = Decimal(value().c_str());
    } else if (option == "--shot-every") {
      std::string v = value();
      // "60:run_" writes run_000060.png, run_000120.png and so on; without a colon the prefix is
      // shot_. A count of 0 writes none.
      o.shot_every = Decimal(v.c_str());
      const char* prefix = After(v, ':');
      o.shot_prefix = prefix ? prefix : "shot_";
    } else if (option == "--hash-log") {
      o.hash_log_path = value();
    } else if (option == "--hash-picture") {
      o.hash_picture = true;
    } else if (option == "--hash-game") {
      o.hash_game = true;
    } else if (option == "--renderer") {
      o.renderer = value();
    } else if (option == "--present-test") {
      o.present_test = value();
    } else if (option == "--present-size") {
      std::string v = value();
      o.present_width = std::atoi(v.c_str());
      const char* h = After(v, 'x');
      // "1280x720" gives both sizes; without an x the height is 0.
      o.present_height = h ? std::atoi(h) : 0;
    } else if (option == "--cpu-speed") {
      o.cpu_speed = std::atoi(value().c_str());
      // Anything below 2 becomes 1, so the factor cannot be 0 or negative.
      if (o.cpu_speed < 2) o.cpu_speed = 1;
    } else if (option == "--movie") {
      o.movie_path = value();
    } else if (option == "--record") {
      o.record_path = value();
    } else if (option == "--auto") {
      std::string v = value();
      o.auto_on = true;
      o.auto_seed = Decimal(v.c_str());
      // "5:600:1" is seed 5 from frame 600 for one player. Parts not given take these values, even
      // after an earlier --auto.
      o.auto_from = 0;
      o.auto_players = 2;
      if (const char* from = After(v, ':')) {
        o.auto_from = Decimal(from);
        if (const char* n = std::strchr(from, ':')) o.auto_players = std::atoi(n + 1);
      }
    } else if (option == "--test-switch") {
      std::string v = value();
      o.test_switch_from = Decimal(v.c_str());
      const char* to = After(v, ':');
      // Without TO the switch stays on to the end. TO itself is not included: 10:20 holds frames
      // 10 to 19.
      o.test_switch_to = to ? Decimal(to) : UINT64_MAX;
    } else if (option == "--record-entries") {
      o.entries_path = value();
    } else if (option == "--state-save") {
      // Kept whole as F:FILE; FrameArgument in the frame driver compares F with the frame and cuts
      // out the path.
      o.state_save = value();
    } else if (option == "--state-load") {
      o.state_load = value();
    } else if (option == "--stats") {
      o.stats = true;
    } else if (option == "--list-features") {
      return ReadResult::ListFeatures;
    } else if (option == "--settings") {
      o.settings_path = value();
    } else if (option == "--features") {
      o.features = value();
    } else if (option == "--watch") {
      std::string v = value();
      o.watch_low = Hex(v.c_str());
      const char* high = After(v, '-');
      // A single address watches just itself.
      o.watch_high = high ? Hex(high) : o.watch_low;
      // Follows the reading order: it replaces an earlier --cpu, and a later --cpu replaces it.
      o.cpu_mode = "blocks";
    } else if (option == "--check-rewrites") {
      o.check_rewrites = true;
    } else if (option == "--no-rewrites") {
      o.no_rewrites = true;
    } else if (option == "--trace") {
      o.trace = value();
    } else if (option == "--dump-ram") {
      o.dump_ram = value();
    } else if (option == "--poke") {
      o.pokes = value();
    } else if (option == "--keys") {
      o.keys_script = value();
    } else if (option == "--menu") {
      o.menu_script = value();
    } else if (option == "--audio-dump") {
      o.audio_dump_path = value();
    } else {
      // A stray value lands here as well, since only options that take a value read past
      // themselves.
      PrintUsage();
      return ReadResult::Usage;
    }
  }
  return ReadResult::Run;
}

}  // namespace port
