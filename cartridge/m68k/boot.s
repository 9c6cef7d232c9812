| Vectors and the reset entry: sets up the stack and RAM, then runs main.
        .include "board.inc"

        .section .vectors,"ax"
        .long   STACK_TOP               | 0: supervisor stack
        .long   reset                   | 1: first instruction
        .rept   22                      | 2-23: errors
        .long   fault
        .endr
        .long   fault                   | 24: spurious
        .long   fault                   | 25: level 1
        .long   vblank_entry            | 26: level 2, vertical blank
        .long   fault                   | 27: level 3
        .long   raster_entry            | 28: level 4, raster
        .long   fault                   | 29: level 5
        .long   both_entry              | 30: level 6, raster and vertical blank together
        .long   fault                   | 31: level 7
        .rept   32                      | 32-63: traps and the rest
        .long   fault
        .endr

| At fixed addresses: tests/translated_cartridge translates this code.
        .section .fixed,"ax"
        .balign 4
        .globl  reset
reset:
        move.w  #0x2700,sr              | supervisor, every interrupt masked
        lea     STACK_TOP,sp

        | clear work RAM up to the stack
        lea     WORK_RAM,a0
        move.w  #(STACK_TOP-WORK_RAM)/4-1,d0
1:      clr.l   (a0)+
        dbra    d0,1b

        | copy initialised data from the program into work RAM
        lea     _data_load,a0
        lea     _data_start,a1
        move.l  #_data_end,d0
        sub.l   a1,d0
        lsr.l   #1,d0
        bra.s   3f
2:      move.w  (a0)+,(a1)+
3:      dbra    d0,2b

        jsr     main
        | main never returns; stay busy if it does
4:      bra.s   4b

| Any exception we do not expect: stop taking interrupts and spin.
        .globl  fault
fault:
        move.w  #0x2700,sr
5:      bra.s   5b
