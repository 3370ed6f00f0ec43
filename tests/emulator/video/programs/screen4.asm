; Screen 4 (MSX2) with sprite mode 2: generated patterns in grey on black, a sprite with a colour per line,
; a second sprite that merges its colour (CC) where it overlaps the first, and a third apart.
#include "vdptest.inc"
start:  ld hl,regs
        call setregs
        ld hl,0000h
        call vaddr
        ld bc,1800h
        ld de,3B00h
        call ramp
        ld hl,2000h
        call vaddr
        ld bc,1800h
        ld e,0E1h
        call fill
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
        ld hl,1C00h          ; sprite colours: a rainbow, a merging colour, a plain one
        call vaddr
        ld bc,16
        ld de,0101h
        call ramp
        ld bc,16
        ld e,42h
        call fill
        ld bc,16
        ld e,0Ch
        call fill
        ld hl,1E00h
        call vaddr
        ld hl,sat
        ld bc,satend-sat
        call copy
        jp forever
#include "diamond.inc"
regs:   .db 04h,0, 0C2h,1, 06h,2, 0FFh,3, 03h,4, 3Fh,5, 07h,6, 05h,7, 08h,8, 00h,9
        .db 00h,10, 00h,11, 00h,23, 0,0FFh
sat:    .db 40,50,0,0, 48,58,0,0, 100,100,0,0, 216
satend:
        .end
