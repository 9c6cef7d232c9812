/* The Z80 program's fixed 32 KiB: section .fixed first (boot.s with the entries
   at 0x0000 and 0x0038, then main.s), at addresses that the rest does not move. */
SECTIONS {
  . = 0x0000;
  .text : {
    *boot.s.o(.fixed)
    *main.s.o(.fixed)
    *(.text)
    *(.data)
  }
  .bss : { *(.bss) }
}
