/* The 68000 program: vectors at 0; the assembly code (section .fixed) and main right after
   them, at addresses that the rest of the program does not move; the routines of
   game_hooks.s at the game's addresses of those places; the rest of the code and the
   constants from 0x028000, clear of every place where the game layer replaces a routine
   (the build checks that); the characters' animation lists and the frame records at the
   game's places for them. Data and variables in work RAM from 0xFF0000, below the game's
   own places from 0xFF8000; the stack at the top. */
OUTPUT_FORMAT("elf32-m68k")
ENTRY(reset)

MEMORY {
  rom (rx) : ORIGIN = 0x000000, LENGTH = 0x300000
  ram (rw) : ORIGIN = 0xFF0000, LENGTH = 0x008000
}

SECTIONS {
  .text 0 : {
    KEEP(*(.vectors))
    . = 0x100;
    KEEP(*(.fixed))
    . = ALIGN(4);
    *(.text.startup .text.startup.*)
  } > rom
  .hook.SettingsRead 0x001096 : { KEEP(*(.hook.SettingsRead)) } > rom
  .hook.GameBegins 0x004B6C : { KEEP(*(.hook.GameBegins)) } > rom
  .hook.ChooseCharacters 0x007914 : { KEEP(*(.hook.ChooseCharacters)) } > rom
  .hook.ChooseStage 0x00797C : { KEEP(*(.hook.ChooseStage)) } > rom
  .hook.PlayerStep 0x0214C0 : { KEEP(*(.hook.PlayerStep)) } > rom
  .program 0x028000 : {
    *(.text .text.*)
    *(.rodata .rodata.*)
    . = ALIGN(4);
  } > rom
  .data : {
    _data_start = .;
    *(.data .data.*)
    . = ALIGN(4);
    _data_end = .;
  } > ram AT > rom
  _data_load = LOADADDR(.data);
  .hook.CharacterChosen 0x0628D8 : { KEEP(*(.hook.CharacterChosen)) } > rom
  .animations.a 0x09862C : { KEEP(*(.animations.a)) } > rom
  .animations.b 0x09868C : { KEEP(*(.animations.b)) } > rom
  .animations.c 0x09874C : { KEEP(*(.animations.c)) } > rom
  .moves 0x100000 : { KEEP(*(.moves)) } > rom
  .bss (NOLOAD) : {
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
  } > ram
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) }
}
