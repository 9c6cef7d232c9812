; Reset and interrupt entries; they must sit at 0x0000 and 0x0038. Between them and after
; them lie the version text and the start-up writes at the places the board's sound driver
; reads them: with them (and the generator's tables) the driver can play this program's sounds.
        .include "sound.inc"

; At fixed addresses: tests/translated_cartridge translates this code.
        .section .fixed,"x"
        .org    0x0000
reset:
        di
        ld      sp,0x0000               ; the stack grows down from the top of RAM
        im      1
        jp      start

        .org    0x0016
version:
        .ascii  "2.01b /CPS2      1996  /APRIL"

        .org    0x0038
; The board's sound interrupt, every 32,000 cycles: count a tick, the main loop does
; the work.
interrupt:
        push    af
        ld      a,(irq_ticks)
        inc     a
        ld      (irq_ticks),a
        pop     af
        ei
        reti

; Start-up writes: the registers, ending with 0xE3, then their values (little-endian).
        .org    0x00D5
start_registers:
        .byte   0x93, 0xE3
        .org    0x00E1
start_values:
        .word   0x0000, 0x0000
