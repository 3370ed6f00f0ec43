; Screen 6 (MSX2, 512 x 212, four colours): a generated bitmap with its own palette, sprites off.
#include "vdptest.inc"
start:  ld hl,regs
        call setregs
        ld hl,pal
        call palette
        xor a
        ld hl,0000h
        call vaddr2
        ld bc,6A00h
        ld de,041Bh
        call ramp
        jp forever
#include "palette.inc"
regs:   .db 08h,0, 0C0h,1, 1Fh,2, 02h,7, 0Ah,8, 80h,9, 00h,23, 0,0FFh
        .end
