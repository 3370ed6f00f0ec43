; Switches banks only with LD (HL),A, from a list the test places at C100h: address (two
; bytes) and bank, ended by address 0. The loop runs from RAM, so any page may change its bank.
#include "mapper.inc"
LOOP    .equ 0E100h
start:  ld hl,loop
        ld de,LOOP
        ld bc,loopend-loop
        ldir
        jp LOOP

; Position-independent: copied to LOOP and run there.
loop:   ld iy,0C100h
next:   ld l,(iy+0)
        ld h,(iy+1)
        ld a,h
        or l
        jr z,done
        ld a,(iy+2)
        ld (hl),a
        ld bc,3
        add iy,bc
        jr next
done:   call REPORT
        halt
loopend:
        .end
