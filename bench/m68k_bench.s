| Fixed 68000 load for m68k-bench: register arithmetic, memory moves through the common
| addressing modes, branches and subroutine calls, looping forever. Work RAM at 0xFF0000.
    .text
    .long 0x00FFF000            | initial supervisor stack
    .long start
    .org 0x400
start:
    lea     0xFF0000,%a0
    lea     0xFF8000,%a1
    lea     table(%pc),%a2
    moveq   #0,%d0
    moveq   #1,%d2
    moveq   #0,%d4
outer:
    move.w  #999,%d7
inner:
    move.l  %d0,%d1
    add.l   %d1,%d2
    addq.w  #3,%d0
    lsl.w   #2,%d1
    move.l  %d2,(%a0)+
    move.w  -2(%a0),%d3
    move.w  %d3,4(%a1)
    move.b  (2,%a1,%d0.w),%d5
    move.w  (%a2,%d6.w),%d6
    andi.w  #6,%d6
    cmp.w   %d3,%d0
    beq.s   1f
    sub.w   %d3,%d4
1:
    bsr.s   helper
    subq.l  #4,%a0
    move.l  0xFF0100,%d1
    or.w    %d1,%d4
    ext.l   %d4
    tst.b   %d5
    bne.s   2f
    not.w   %d4
2:
    dbf     %d7,inner
    bra.s   outer

helper:
    move.l  %d4,-(%a7)
    eor.w   %d1,%d4
    movem.l %d0-%d1/%a0,-(%a7)
    movem.l (%a7)+,%d0-%d1/%a0
    move.l  (%a7)+,%d5
    tst.w   %d5
    rts

table:
    .word   2, 4, 6, 0
