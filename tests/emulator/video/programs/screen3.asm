; Screen 3, multicolour (MSX1): 64 x 48 blocks, names in the standard layout, colours generated.
#include "vdptest.inc"
start:  ld hl,regs
        call setregs
        ld hl,0000h
        call vaddr
        ld bc,2048
        ld de,1112h
        call ramp
        ld hl,0800h
        call vaddr
        ld c,0               ; row
row:    ld a,c
        and 0FCh
        add a,a
        add a,a
        add a,a              ; (row / 4) * 32
        ld b,32
col:    out (VDPDATA),a
        inc a
        djnz col
        inc c
        ld a,c
        cp 24
        jr nz,row
        jp forever
regs:   .db 00h,0, 0C8h,1, 02h,2, 00h,4, 01h,7, 0,0FFh
        .end
