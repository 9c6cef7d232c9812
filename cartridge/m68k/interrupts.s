| Interrupt entries: save what C may change, call the handler, return.
| One taken interrupt acknowledges both sources, so level 6 runs both handlers.

| At fixed addresses: tests/translated_cartridge translates this code.
        .section .fixed,"ax"
        .balign 4
        .globl  vblank_entry
vblank_entry:
        movem.l d0-d1/a0-a1,-(sp)
        jsr     OnVblank
        movem.l (sp)+,d0-d1/a0-a1
        rte

        .globl  raster_entry
raster_entry:
        movem.l d0-d1/a0-a1,-(sp)
        jsr     OnRaster
        movem.l (sp)+,d0-d1/a0-a1
        rte

        .globl  both_entry
both_entry:
        movem.l d0-d1/a0-a1,-(sp)
        jsr     OnRaster
        jsr     OnVblank
        movem.l (sp)+,d0-d1/a0-a1
        rte
