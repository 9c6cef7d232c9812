; Commands from the 68000 and the tune's sequencer.
        .include "sound.inc"

        .text
; Takes every queued command: slot CMD_TAIL up to CMD_HEAD.
        .globl  take_commands
take_commands:
        ld      a,(CMD_TAIL)
        ld      b,a
        ld      a,(CMD_HEAD)
        and     7
        cp      b
        ret     z                       ; nothing new
        ld      a,b                     ; the slot: CMD_SLOTS + 4 x tail
        add     a,a
        add     a,a
        add     a,CMD_SLOTS & 0xFF
        ld      l,a
        ld      h,CMD_SLOTS >> 8
        ld      c,(hl)                  ; command
        inc     hl
        ld      d,(hl)                  ; pan
        inc     hl
        ld      e,(hl)                  ; volume
        ld      a,b                     ; the slot is free again
        inc     a
        and     7
        ld      (CMD_TAIL),a
        ld      a,c
        ld      (LAST_CMD),a
        call    do_command
        jr      take_commands

; Carries out command A with pan D and volume E.
do_command:
        or      a
        ret     z
        cp      CMD_TONE_LAST+1
        jr      nc,1f
        ld      c,a                     ; a tone on the next effect voice
        ld      a,(next_effect)
        ld      b,a
        inc     a
        cp      V_EFFECTS+8
        jr      c,2f
        ld      a,V_EFFECTS
2:      ld      (next_effect),a
        ld      a,c
        ld      c,16                    ; decay
        ld      hl,SINE_AT
        jp      set_tone
1:      cp      CMD_DRUM
        jr      nz,3f
        ld      b,V_DRUM
        jp      drum
3:      cp      CMD_HISS
        jr      nz,4f
        ld      b,V_HISS
        jp      hiss
4:      cp      CMD_TUNE
        jr      nz,5f
        ld      a,TUNE_BANK             ; the rows lie in the bank window
        ld      (BANK),a
        ld      hl,0x8000
        ld      (tune_pos),hl
        xor     a
        ld      (tune_wait),a
        ret
5:      cp      CMD_QUIET
        ret     nz
        ld      hl,0
        ld      (tune_pos),hl
        jp      voices_quiet

; One tick of the tune: rows of melody note, bass note, beat (0 or 1) and length in
; ticks; a length of 0 ends the tune. Note 0 leaves that voice alone.
        .globl  tune_tick
tune_tick:
        ld      hl,(tune_pos)
        ld      a,h
        or      l
        ret     z                       ; no tune playing
        ld      a,(tune_wait)
        or      a
        jr      z,1f
        dec     a
        ld      (tune_wait),a
        ret
1:      push    hl
        pop     ix
        ld      a,(ix+3)
        or      a
        jr      nz,2f
        ld      hl,0                    ; the end
        ld      (tune_pos),hl
        ret
2:      dec     a
        ld      (tune_wait),a
        ld      de,4
        add     hl,de
        ld      (tune_pos),hl
        push    ix
        ld      a,(ix+0)                ; melody: triangle, a little left, with echo
        or      a
        jr      z,3f
        ld      b,V_MELODY
        ld      c,10
        ld      de,(12 << 8) | 110
        ld      hl,TRIANGLE_AT
        call    set_tone
3:      pop     ix
        push    ix
        ld      a,(ix+1)                ; bass: square, a little right
        or      a
        jr      z,4f
        ld      b,V_BASS
        ld      c,6
        ld      de,(20 << 8) | 90
        ld      hl,SQUARE_AT
        call    set_tone
4:      pop     ix
        ld      a,(ix+2)                ; beat: the drum in the middle
        or      a
        ret     z
        ld      b,V_BEAT
        ld      de,(16 << 8) | 100
        jp      drum
