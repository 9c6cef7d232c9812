| A small program with hand-translated routines beside it (routines.cpp).
        .text
        .long   0x00FF8000              | initial stack pointer
        .long   start                   | initial PC
        .org    0x400
start:  moveq   #0,%d0                  | 0x400: block of fn_000400
        moveq   #5,%d1
loop:   add.w   %d1,%d0                 | 0x404: block of fn_000400
        subq.w  #1,%d1
        bne.s   loop
        bsr.s   sub                     | native call of fn_000430
after:  move.w  %d0,0xFF0000            | 0x40C: block of fn_000400 (return address)
        lea     0x440,%a0
        jsr     (%a0)                   | computed call: handed back to the run loop
        move.w  %d0,0xFF0002            | 0x418: block of fn_000400, handed to the interpreter
idle:   bra.s   idle                    | 0x41E: block of fn_000400
        .org    0x430
sub:    addq.w  #1,%d0                  | 0x430: hook point, fn_000430
        rts
        .org    0x440
untranslated:
        addq.w  #2,%d0                  | 0x440: no block
        rts
        .org    0x460
nest:   subq.w  #1,%d2                  | 0x460: fn_000460, calls itself natively d2 - 1 times
        beq.s   done
        bsr.s   nest
done:   rts                             | 0x466: block of fn_000460 (return address)
