/* The Z80 program's fixed part: boot.o first (entries at 0x0000 and 0x0038). */
SECTIONS {
  . = 0x0000;
  .text : {
    *boot.s.o(.text)
    *(.text)
    *(.data)
  }
  .bss : { *(.bss) }
}
