; Reset and interrupt entries; they must sit at 0x0000 and 0x0038.
        .include "sound.inc"

; At fixed addresses: tests/translated_cartridge translates this code.
        .section .fixed,"x"
        .org    0x0000
reset:
        di
        ld      sp,0x0000               ; the stack grows down from the top of RAM
        im      1
        jp      start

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
