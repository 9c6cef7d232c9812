/* The 68000 program: vectors at 0, code and constants after them; data and
   variables in work RAM from 0xFF0000, the stack at its top. The assembly code
   (section .fixed) and main follow the vectors at addresses that the rest of the
   program does not move. */
OUTPUT_FORMAT("elf32-m68k")
ENTRY(reset)

MEMORY {
  rom (rx) : ORIGIN = 0x000000, LENGTH = 0x300000
  ram (rw) : ORIGIN = 0xFF0000, LENGTH = 0x00F000
}

SECTIONS {
  .text : {
    KEEP(*(.vectors))
    . = 0x100;
    KEEP(*(.fixed))
    . = ALIGN(4);
    *(.text.startup .text.startup.*)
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
  .bss (NOLOAD) : {
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
  } > ram
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) }
}
