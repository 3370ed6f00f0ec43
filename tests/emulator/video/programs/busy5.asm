; A busy screen 5 program for the speed benchmark (MSX2): without waiting for the frame it
; fills a rectangle by command in a changing colour, copies a block with a logical operation,
; writes 2 KB of bitmap at a moving place and moves four sprites, over and over.
#include "vdptest.inc"
start:  ld hl,regs
        call setregs
        xor a
        ld hl,0000h
        call vaddr2
        ld bc,6A00h
        ld de,1100h
        call ramp
        ld a,1
        ld hl,7800h
        call vaddr2
        ld hl,diamond
        ld bc,32
        call copy
        ld a,1
        ld hl,7400h
        call vaddr2
        ld bc,64
        ld de,0101h
        call ramp
        ld hl,fillc          ; the fill command lives in RAM: its colour changes
        ld de,0C000h
        ld bc,15
        ldir
        ld c,0               ; frame counter
again:  ld a,c               ; HMMV 96 x 40 at (8, 8) in colour pair c
        ld (0C00Ch),a
        ld hl,0C000h
        push bc
        call command
        ld hl,copyc          ; LMMM with XOR from the fill to the right half
        call command
        pop bc
        ld a,c               ; 2 KB of bitmap from line c / 2
        and 7Fh
        ld h,a
        ld l,0
        srl h
        rr l
        xor a
        push bc
        call vaddr2
        pop bc
        ld b,0
        ld a,c
bits:   out (VDPDATA),a
        out (VDPDATA),a
        out (VDPDATA),a
        out (VDPDATA),a
        out (VDPDATA),a
        out (VDPDATA),a
        out (VDPDATA),a
        out (VDPDATA),a
        inc a
        djnz bits
        ld a,1               ; four sprites moving right
        ld hl,7600h
        push bc
        call vaddr2
        pop bc
        ld b,4
        ld a,c
sprs:   ld d,a
        ld a,120
        out (VDPDATA),a
        ld a,d
        out (VDPDATA),a
        xor a
        out (VDPDATA),a
        out (VDPDATA),a
        ld a,d
        add a,50
        djnz sprs
        ld a,216
        out (VDPDATA),a
        inc c
        jp again
#include "diamond.inc"
regs:   .db 06h,0, 0C2h,1, 1Fh,2, 0EFh,5, 0Fh,6, 04h,7, 08h,8, 80h,9, 00h,11, 00h,23, 0,0FFh
;              SX     SY     DX     DY     NX     NY    CLR  ARG CMD
fillc:  .dw 0,    0,     8,     8,     96,    40
        .db 0,   0, 0C0h
copyc:  .dw 8,    8,     140,   100,   96,    40
        .db 0,   0, 93h
        .end
