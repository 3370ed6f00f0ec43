; Screen 2 (MSX1) with 16 x 16 magnified sprites: every third shows characters 0-255 with
; generated patterns and colours; two overlapping sprites, the first in front.
#include "vdptest.inc"
start:  ld hl,regs
        call setregs
        ld hl,0000h
        call vaddr
        ld bc,1800h
        ld de,2500h
        call ramp
        ld hl,2000h
        call vaddr
        ld bc,1800h
        ld de,131Fh
        call ramp
        ld hl,1800h
        call vaddr
        ld bc,768
        ld de,0100h
        call ramp
        ld hl,3800h
        call vaddr
        ld hl,diamond
        ld bc,32
        call copy
        ld hl,1B00h
        call vaddr
        ld hl,sat
        ld bc,satend-sat
        call copy
        jp forever
#include "diamond.inc"
regs:   .db 02h,0, 0C3h,1, 06h,2, 0FFh,3, 03h,4, 36h,5, 07h,6, 0Dh,7, 0,0FFh
sat:    .db 50,60,0,15, 60,80,0,2, 0D0h
satend:
        .end
