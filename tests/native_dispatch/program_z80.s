; A small sound program with hand-translated routines beside it (generated/z80_routines.cpp).
        .org    0
start:  ld      a,5             ; 0x0000: block of zfn_0000
loop:   dec     a               ; 0x0002: block of zfn_0000
        jr      nz,loop
        call    sub             ; native call of zfn_0010
        ld      (0x8000),a      ; 0x0008: block of zfn_0000 (return address)
idle:   jr      idle            ; 0x000B: block of zfn_0000
        .org    0x10
sub:    inc     a               ; 0x0010: zfn_0010
        ret
        .org    0x20
nest:   dec     b               ; 0x0020: zfn_0020, calls itself natively b - 1 times
        jr      z,done
        call    nest
done:   ret                     ; 0x0026: block of zfn_0020 (return address)
