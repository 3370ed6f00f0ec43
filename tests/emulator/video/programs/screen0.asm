; Screen 0, 40 x 24 text (MSX1): white on dark blue, characters 0-255 repeated, each character's
; pattern bytes equal to its code.
#include "vdptest.inc"
start:  ld hl,regs
        call setregs
        ld hl,0800h
        call vaddr
        call charpat
        ld hl,0000h
        call vaddr
        ld bc,960
        ld de,0100h
        call ramp
        jp forever
#include "charpat.inc"
regs:   .db 00h,0, 0D0h,1, 00h,2, 01h,4, 0F4h,7, 0,0FFh
        .end
