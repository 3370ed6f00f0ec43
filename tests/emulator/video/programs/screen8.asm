; Screen 8 (MSX2, 256 colours): every line shows colours 0-255; two sprites in the fixed sprite
; colours of this mode.
#include "vdptest.inc"
start:  ld hl,regs
        call setregs
        xor a
        ld hl,0000h
        call vaddr2
        ld bc,0D400h
        ld de,0100h
        call ramp
        ld a,3
        ld hl,3000h          ; F000h: sprite patterns
        call vaddr2
        ld hl,diamond
        ld bc,32
        call copy
        ld a,3
        ld hl,3800h          ; F800h: sprite colours
        call vaddr2
        ld bc,16
        ld e,0Fh
        call fill
        ld bc,16
        ld e,09h
        call fill
        ld a,3
        ld hl,3A00h          ; FA00h: sprite attributes
        call vaddr2
        ld hl,sat
        ld bc,satend-sat
        call copy
        jp forever
#include "diamond.inc"
regs:   .db 0Eh,0, 0C2h,1, 1Fh,2, 0F7h,5, 1Eh,6, 0E3h,7, 08h,8, 80h,9, 01h,11, 00h,23, 0,0FFh
sat:    .db 100,100,0,0, 60,20,0,0, 216
satend:
        .end
