; Screen 1 (MSX1) with 8 x 8 sprites: characters 0-255 in 32 colour groups; five sprites on one
; line (the fifth hidden), an early-clock sprite at the left edge, and a transparent sprite above
; a visible one.
#include "vdptest.inc"
start:  ld hl,regs
        call setregs
        ld hl,0000h
        call vaddr
        call charpat
        ld hl,1800h
        call vaddr
        ld bc,768
        ld de,0100h
        call ramp
        ld hl,2000h
        call vaddr
        ld bc,32
        ld de,0F1Eh
        call ramp
        ld hl,3800h
        call vaddr
        ld hl,sprpat
        ld bc,16
        call copy
        ld hl,1B00h
        call vaddr
        ld hl,sat
        ld bc,satend-sat
        call copy
        jp forever
#include "charpat.inc"
regs:   .db 00h,0, 0C0h,1, 06h,2, 80h,3, 00h,4, 36h,5, 07h,6, 04h,7, 0,0FFh
sprpat: .db 3Ch,7Eh,0FFh,0FFh,0FFh,0FFh,7Eh,3Ch
        .db 18h,18h,18h,0FFh,0FFh,18h,18h,18h
sat:    .db 20,40,0,15, 20,60,1,8, 20,80,0,10, 20,100,1,12, 20,120,0,6
        .db 80,20,1,8Fh, 100,120,0,0, 100,124,1,11, 0D0h
satend:
        .end
