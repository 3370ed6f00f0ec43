; A busy screen 2 program for the speed benchmark (MSX1): it never waits for the frame, it
; rewrites the whole name table, a quarter of the pattern table and four sprite positions over
; and over, so every frame shows changes and the CPU never halts.
#include "vdptest.inc"
start:  ld hl,regs
        call setregs
        ld hl,2000h
        call vaddr
        ld bc,1800h
        ld de,131Fh
        call ramp
        ld hl,3800h
        call vaddr
        ld hl,diamond
        ld bc,32
        call copy
        ld c,0               ; frame counter
again:  ld hl,1800h          ; names: shifted by the counter each round
        call vaddr
        ld b,0
        ld e,c
names:  ld a,e
        out (VDPDATA),a
        inc e
        out (VDPDATA),a
        inc e
        out (VDPDATA),a
        inc e
        djnz names
        ld hl,0000h          ; patterns 0-63 of the first third
        call vaddr
        ld b,0
        ld a,c
pats:   out (VDPDATA),a
        add a,b
        out (VDPDATA),a
        djnz pats
        ld hl,1B00h          ; four sprites moving right
        call vaddr
        ld b,4
        ld a,c
sprs:   ld d,a
        ld a,40
        out (VDPDATA),a      ; y
        ld a,d
        out (VDPDATA),a      ; x
        xor a
        out (VDPDATA),a      ; pattern
        ld a,b
        add a,10
        out (VDPDATA),a      ; colour
        ld a,d
        add a,40
        djnz sprs
        ld a,0D0h
        out (VDPDATA),a
        inc c
        jp again
#include "diamond.inc"
regs:   .db 02h,0, 0C3h,1, 06h,2, 0FFh,3, 03h,4, 36h,5, 07h,6, 01h,7, 0,0FFh
        .end
