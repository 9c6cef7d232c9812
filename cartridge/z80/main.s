; Start-up and the main loop: take commands from the 68000, and on every tick step the
; tune and the voices' volumes.
        .include "sound.inc"

; At fixed addresses: tests/translated_cartridge translates this code.
        .section .fixed,"x"
        .globl  start
start:
        ld      hl,VARS                 ; clear our variables
        ld      de,VARS+1
        ld      bc,0x00FF
        ld      (hl),0
        ldir
        ld      a,V_EFFECTS
        ld      (next_effect),a
        call    voices_init
        xor     a
        ld      (CMD_TAIL),a
        ld      a,0x5A
        ld      (READY),a
        ei

main_loop:
        call    take_commands
        ld      a,(irq_ticks)
        ld      hl,done_ticks
        cp      (hl)
        jr      z,main_loop
        inc     (hl)
        ld      a,(hl)
        ld      (TICKS_OUT),a
        call    tune_tick
        call    envelopes
        jr      main_loop
