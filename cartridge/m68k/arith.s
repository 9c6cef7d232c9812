| 32-bit multiply and divide for the C code: the 68000 has only 16-bit forms.
| Arguments on the stack, result in d0; d0-d1/a0-a1 may change.

| At fixed addresses: tests/translated_cartridge translates this code.
        .section .fixed,"ax"
        .balign 4
| d0 = a x b (low 32 bits)
        .globl  __mulsi3
__mulsi3:
        move.l  d2,-(sp)
        move.w  8(sp),d0                | high word of a
        mulu.w  14(sp),d0               | x low word of b
        move.w  10(sp),d1               | low word of a
        mulu.w  12(sp),d1               | x high word of b
        add.w   d1,d0
        swap    d0
        clr.w   d0
        move.w  10(sp),d2
        mulu.w  14(sp),d2               | low x low
        add.l   d2,d0
        move.l  (sp)+,d2
        rts

| In: d0 dividend, d1 divisor (below 2^31). Out: d0 quotient, d1 remainder.
udivmod:
        movem.l d2-d3,-(sp)
        move.l  d1,d3
        moveq   #0,d1
        moveq   #31,d2
1:      add.l   d0,d0                   | next dividend bit into X
        addx.l  d1,d1                   | ... and into the remainder
        cmp.l   d3,d1
        bcs.s   2f
        sub.l   d3,d1
        addq.l  #1,d0                   | quotient bit
2:      dbra    d2,1b
        movem.l (sp)+,d2-d3
        rts

        .globl  __udivsi3
__udivsi3:
        move.l  4(sp),d0
        move.l  8(sp),d1
        bsr.s   udivmod
        rts

        .globl  __umodsi3
__umodsi3:
        move.l  4(sp),d0
        move.l  8(sp),d1
        bsr.s   udivmod
        move.l  d1,d0
        rts

| Signed forms: divide the magnitudes; the quotient is negative when the signs differ,
| the remainder takes the dividend's sign.
        .globl  __divsi3
__divsi3:
        move.l  4(sp),d0
        move.l  8(sp),d1
        move.l  d0,a0                   | keep the signs
        move.l  d1,a1
        tst.l   d0
        bpl.s   1f
        neg.l   d0
1:      tst.l   d1
        bpl.s   2f
        neg.l   d1
2:      bsr.s   udivmod
        move.l  a0,d1                   | flip the quotient once for each negative operand
        bpl.s   3f
        neg.l   d0
3:      move.l  a1,d1
        bpl.s   4f
        neg.l   d0
4:      rts

        .globl  __modsi3
__modsi3:
        move.l  4(sp),d0
        move.l  8(sp),d1
        move.l  d0,a0
        tst.l   d0
        bpl.s   1f
        neg.l   d0
1:      tst.l   d1
        bpl.s   2f
        neg.l   d1
2:      bsr.s   udivmod
        move.l  d1,d0
        move.l  a0,d1
        bpl.s   3f
        neg.l   d0
3:      rts
