; 80-column text (MSX2): characters from 20h on, each character's pattern bytes equal to its
; code, white on black, with blink attributes shown in their blink colours (always-on period).
#include "vdptest.inc"
start:  ld hl,regs
        call setregs
        xor a
        ld hl,1000h
        call vaddr2
        call charpat
        xor a
        ld hl,0000h
        call vaddr2
        ld bc,1920
        ld de,0120h
        call ramp
        xor a
        ld hl,0800h
        call vaddr2
        ld bc,240
        ld de,100Fh
        call ramp
        jp forever
#include "charpat.inc"
regs:   .db 04h,0, 0D0h,1, 03h,2, 27h,3, 02h,4, 0F1h,7, 08h,8, 00h,9, 00h,10, 4Bh,12, 0F0h,13
        .db 00h,23, 0,0FFh
        .end
