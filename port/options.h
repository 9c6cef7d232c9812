// The game program's options, as the command line gave them; the run reads them and never
// changes them.
#pragma once

#include <cstdint>
#include <string>

namespace port {

struct Options {
  std::string rom_path = "rom";      // --rom
  std::string eeprom_path;           // --eeprom
  std::string movie_path;            // --movie
  std::string record_path;           // --record
  std::string shot_prefix;           // --shot-every N:PFX, the PFX
  std::string hash_log_path;         // --hash-log
  std::string entries_path;          // --record-entries
  std::string audio_dump_path;       // --audio-dump
  std::string settings_path;         // --settings
  std::string features;              // --features
  std::string menu_script;           // --menu
  std::string keys_script;           // --keys
  std::string dump_ram;              // --dump-ram F:FILE
  std::string pokes;                 // --poke
  uint32_t watch_low = 1;            // --watch LOW[-HIGH], the LOW; above watch_high: no watch
  uint32_t watch_high = 0;           // --watch LOW[-HIGH], the HIGH (LOW when no HIGH)
  std::string trace;                 // --trace LOW-HIGH:FILE
  bool check_rewrites = false;       // --check-rewrites
  bool no_rewrites = false;          // --no-rewrites
  std::string cpu_mode;              // --cpu (and --watch, which asks for blocks); "" for the default
  std::string sound_side;            // --sound; "" for the default
  std::string state_save;            // --state-save F:FILE
  std::string state_load;            // --state-load F:FILE
  uint64_t frame_limit = 0;          // --frames; 0 for no limit
  uint64_t shot_every = 0;           // --shot-every N:PFX, the N
  uint64_t auto_seed = 0;            // --auto SEED[:FROM[:N]], the SEED
  uint64_t sound_test_seed = 0;      // --sound-test SEED[:N], the SEED
  int32_t sound_test_every = 30;     // --sound-test SEED[:N], the N
  uint64_t auto_from = 0;            // --auto SEED[:FROM[:N]], the FROM
  int32_t auto_players = 2;          // --auto SEED[:FROM[:N]], the N
  uint64_t test_switch_from = 0;     // --test-switch FROM:TO, the FROM
  uint64_t test_switch_to = 0;       // --test-switch FROM:TO, the TO
  bool auto_on = false;              // --auto
  bool headless = false;             // --headless
  bool muted = false;                // --mute
  bool unthrottled = false;          // --unthrottled
  bool fullscreen = false;           // --fullscreen
  bool stats = false;                // --stats
  bool hash_picture = false;         // --hash-picture
  bool hash_game = false;            // --hash-game
  int32_t cpu_speed = 1;             // --cpu-speed
  std::string renderer;              // --renderer
  std::string present_test;          // --present-test
  int32_t present_width = 0;         // --present-size WxH, the W
  int32_t present_height = 0;        // --present-size WxH, the H
  int32_t scale = 0;                 // --scale; 0 for the Display page's
};

}  // namespace port
