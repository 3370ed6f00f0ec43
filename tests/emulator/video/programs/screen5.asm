; Screen 5 (MSX2, 212 lines): a generated bitmap, then the command engine draws on it (a byte
; fill, an exclusive-or fill, a line, a transparent copy), own palette, and sprite mode 2.
#include "vdptest.inc"
start:  ld hl,regs
        call setregs
        ld hl,pal
        call palette
        xor a
        ld hl,0000h
        call vaddr2
        ld bc,6A00h
        ld de,1100h
        call ramp
        ld hl,hmmv
        call command
        ld hl,lmmv
        call command
        ld hl,line
        call command
        ld hl,lmmm
        call command
        ld a,1
        ld hl,7800h
        call vaddr2
        ld hl,diamond
        ld bc,32
        call copy
        ld a,1
        ld hl,7400h
        call vaddr2
        ld bc,16
        ld e,0Ah
        call fill
        ld bc,16
        ld e,45h
        call fill
        ld bc,16
        ld de,0101h
        call ramp
        ld a,1
        ld hl,7600h
        call vaddr2
        ld hl,sat
        ld bc,satend-sat
        call copy
        jp forever
#include "diamond.inc"
#include "palette.inc"
regs:   .db 06h,0, 0C2h,1, 1Fh,2, 0EFh,5, 0Fh,6, 04h,7, 08h,8, 80h,9, 00h,11, 00h,23, 0,0FFh
;                SX      SY      DX      DY      NX      NY     CLR ARG CMD
hmmv:   .dw 0,     0,     16,    16,    64,    32
        .db 77h, 0, 0C0h
lmmv:   .dw 0,     0,     100,   40,    50,    50
        .db 0Fh, 0, 83h
line:   .dw 0,     0,     10,    150,   200,   40
        .db 0Fh, 0, 70h
lmmm:   .dw 16,    16,    180,   100,   64,    32
        .db 0,   0, 98h
sat:    .db 120,30,0,0, 128,38,0,0, 160,200,0,0, 216
satend:
        .end
