; The sound chip's voices: register writes, starting a note, volume envelopes.
; Voice v has registers 8v+1 address, 8v+2 rate, 8v+3 phase, 8v+4 loop length,
; 8v+5 end, 8v+6 volume; its bank is register 8(v-1) (voice 0's is 0x78);
; its pan 0x80+v (0x110 left, 0x120 centre, 0x130 right); its echo level 0xBA+v.
        .include "sound.inc"

        .text
; Writes DE to chip register A once the chip is ready for a write. Keeps every register.
        .globl  qs_write
qs_write:
        push    af
1:      ld      a,(QS_STATUS)
        or      a
        jp      p,1b                    ; bit 7 clear: not ready yet
        ld      a,d
        ld      (QS_DATA_HI),a
        ld      a,e
        ld      (QS_DATA_LO),a
        pop     af
        ld      (QS_REGISTER),a
        ret

; Register 8 x B + C (voice B's field C) in A.
field:
        ld      a,b
        add     a,a
        add     a,a
        add     a,a
        add     a,c
        ret

; All voices silent and centred, echo on for the melody.
        .globl  voices_init
voices_init:
        ld      b,0
1:      ld      c,6
        call    field
        ld      de,0
        call    qs_write                ; volume 0
        ld      a,b
        add     a,0x80
        ld      de,0x0120
        call    qs_write                ; pan centre
        inc     b
        ld      a,b
        cp      16
        jr      nz,1b
        ld      a,0xD9
        ld      de,1600
        call    qs_write                ; echo end: a delay of 236 samples
        ld      a,0x93
        ld      de,0x2000
        call    qs_write                ; echo feedback
        ld      a,0xBA+V_MELODY
        ld      de,0x1800
        jp      qs_write                ; melody's echo level

; Every voice to volume 0, envelopes cleared.
        .globl  voices_quiet
voices_quiet:
        ld      b,0
        ld      hl,ENV
1:      ld      c,6
        call    field
        ld      de,0
        call    qs_write
        ld      (hl),0
        inc     hl
        ld      (hl),0
        inc     hl
        ld      (hl),0
        inc     hl
        inc     hl
        inc     b
        ld      a,b
        cp      16
        jr      nz,1b
        ret

; Starts voice B with the note block at IX and sets its envelope.
        .globl  voice_start
voice_start:
        ld      a,b                     ; the bank register is the previous voice's field 0
        dec     a
        and     15
        add     a,a
        add     a,a
        add     a,a
        ld      e,(ix+N_BANK)
        ld      d,(ix+N_BANK+1)
        call    qs_write
        ld      c,1
        call    field
        ld      e,(ix+N_START)
        ld      d,(ix+N_START+1)
        call    qs_write                ; address
        ld      c,3
        call    field
        ld      de,0
        call    qs_write                ; phase
        ld      c,4
        call    field
        ld      e,(ix+N_LOOP)
        ld      d,(ix+N_LOOP+1)
        call    qs_write                ; loop length
        ld      c,5
        call    field
        ld      e,(ix+N_END)
        ld      d,(ix+N_END+1)
        call    qs_write                ; end
        ld      c,2
        call    field
        ld      e,(ix+N_RATE)
        ld      d,(ix+N_RATE+1)
        call    qs_write                ; rate
        ld      a,(ix+N_PAN)
        add     a,0x10
        ld      e,a
        ld      d,0x01
        ld      a,b
        add     a,0x80
        call    qs_write                ; pan 0x110 + pan
        ld      c,6
        call    field
        ld      e,(ix+N_VOLUME)
        ld      d,(ix+N_VOLUME+1)
        call    qs_write                ; volume
        ld      a,b                     ; envelope: volume and decay
        add     a,a
        add     a,a
        ld      l,a
        ld      h,0
        ld      de,ENV
        add     hl,de
        ld      a,(ix+N_VOLUME)
        ld      (hl),a
        inc     hl
        ld      a,(ix+N_VOLUME+1)
        ld      (hl),a
        inc     hl
        ld      a,(ix+N_DECAY)
        ld      (hl),a
        ret

; Volume from a command's 0-127: E x 32 in HL.
volume_of:
        ld      l,e
        ld      h,0
        add     hl,hl
        add     hl,hl
        add     hl,hl
        add     hl,hl
        add     hl,hl
        ret

; A tone: A note (1 = C3), B voice, C decay, D pan, E volume, HL the wave (bank 0).
        .globl  set_tone
set_tone:
        ld      (NOTE+N_START),hl
        push    de
        ld      de,WAVE_LENGTH
        add     hl,de
        ld      (NOTE+N_END),hl
        ld      (NOTE+N_LOOP),de
        ld      hl,0
        ld      (NOTE+N_BANK),hl
        dec     a                       ; rate from the table
        add     a,a
        ld      l,a
        ld      h,0
        ld      de,note_rates
        add     hl,de
        ld      e,(hl)
        inc     hl
        ld      d,(hl)
        ld      (NOTE+N_RATE),de
        pop     de
        ld      a,c
        ld      (NOTE+N_DECAY),a
        jr      start_note

; The drum (a burst of noise that ends in silence): B voice, D pan, E volume.
        .globl  drum
drum:
        ld      hl,drum_block
        jr      fixed_note

; The hiss (looped noise, faded by its envelope): B voice, D pan, E volume.
        .globl  hiss
hiss:
        ld      hl,hiss_block

; Copies the block at HL (bank to rate, and decay) into NOTE and starts it.
fixed_note:
        push    de
        push    bc
        ld      de,NOTE
        ld      bc,10
        ldir
        ld      a,(hl)
        ld      (NOTE+N_DECAY),a
        pop     bc
        pop     de

; Fills in pan and volume from D and E and starts voice B.
start_note:
        ld      a,d
        ld      (NOTE+N_PAN),a
        call    volume_of
        ld      (NOTE+N_VOLUME),hl
        ld      ix,NOTE
        jp      voice_start

drum_block:
        .word   NOISE_BANK, DRUM_AT, DRUM_AT+0x1040, 0x40, 0x1000
        .byte   0
hiss_block:
        .word   NOISE_BANK, HISS_AT, HISS_AT+0x4000, 0x4000, 0x1000
        .byte   24

; Each tick: every voice with a decay loses that much volume, down to 0.
        .globl  envelopes
envelopes:
        ld      ix,ENV
        ld      b,0
1:      ld      a,(ix+2)                ; decay
        or      a
        jr      z,3f
        ld      l,(ix+0)
        ld      h,(ix+1)
        ld      a,h
        or      l
        jr      z,3f                    ; silent already
        ld      e,(ix+2)
        ld      d,0
        sbc     hl,de                   ; carry is clear after OR
        jr      nc,2f
        ld      hl,0
2:      ld      (ix+0),l
        ld      (ix+1),h
        ex      de,hl
        ld      c,6
        call    field
        call    qs_write                ; the new volume
3:      ld      de,4
        add     ix,de
        inc     b
        ld      a,b
        cp      16
        jr      nz,1b
        ret

; Rates of notes C3 to B5 for a 128-byte wave: frequency x 128 x 4096 / 24038.
note_rates:
        .word   2853, 3023, 3203, 3393, 3595, 3808, 4035, 4275, 4529, 4798, 5084, 5386
        .word   5706, 6046, 6405, 6786, 7189, 7617, 8070, 8550, 9058, 9597, 10167, 10772
        .word   11413, 12091, 12810, 13572, 14379, 15234, 16140, 17099, 18116, 19194, 20335, 21544
