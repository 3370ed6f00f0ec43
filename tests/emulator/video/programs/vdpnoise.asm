; Noise on every video port: a 16-bit shift register picks one of the ports 98h-9Bh and a value
; and writes it (or reads the port) for as long as the machine runs. Nothing it does may make the
; video chip read or write outside its memory.
#include "vdptest.inc"
start:  ld hl,0ACE1h
loop:   call rnd
        ld a,l
        and 3
        add a,VDPDATA
        ld c,a
        call rnd
        bit 0,h
        jr nz,read
        ld a,l
        xor h
        out (c),a
        jr loop
read:   in a,(c)
        jr loop
; rnd: one step of the Galois shift register in HL (taps B400h).
rnd:    srl h
        rr l
        ret nc
        ld a,h
        xor 0B4h
        ld h,a
        ret
        .end
