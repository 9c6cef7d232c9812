; The tune, assembled for the bank window at 0x8000 (bank 9 of the sound program).
; Rows: melody note, bass note, beat, length in ticks (250 a second); 0 length ends.
; Notes count from C3 = 1: C4 13, E4 17, F4 18, G4 20, A4 22, B4 24, C5 25.
        .text
        .byte   13, 1, 1, 30
        .byte   17, 0, 0, 30
        .byte   20, 0, 1, 30
        .byte   25, 0, 0, 30
        .byte   24, 8, 1, 30
        .byte   20, 0, 0, 30
        .byte   17, 0, 1, 30
        .byte   20, 0, 0, 30
        .byte   22, 6, 1, 30
        .byte   18, 0, 0, 30
        .byte   13, 0, 1, 30
        .byte   18, 0, 0, 30
        .byte   20, 8, 1, 30
        .byte   0, 0, 0, 30
        .byte   20, 0, 1, 30
        .byte   25, 1, 1, 90
        .byte   0, 0, 0, 0
