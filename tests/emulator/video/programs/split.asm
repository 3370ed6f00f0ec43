; Screen 2 split by line interrupts (MSX2): above line 96 8 x 8 sprites on a blue backdrop, from
; line 96 on 16 x 16 magnified sprites on a red one. Three 16 x 16 diamonds: one in each band and
; one across the split, drawn in both sizes. The background is white on the backdrop. The
; interrupt handler (IM 2, its vector table in RAM) sets R#1 and R#7 at line 95 and back at line
; 200, below the display.
#include "vdptest.inc"
VECTORS .equ 0E000h             ; 257 bytes of E1h: any byte on the bus gives E1E1h
HANDLER .equ 0E1E1h
PHASE   .equ 0E200h             ; 1 while the lower band is set
start:  ld hl,regs
        call setregs
        ld hl,0000h
        call vaddr
        ld bc,1800h
        ld de,2500h
        call ramp
        ld hl,2000h
        call vaddr
        ld bc,1800h
        ld de,00F0h
        call ramp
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
        ld hl,1B00h
        call vaddr
        ld hl,sat
        ld bc,satend-sat
        call copy
        ld hl,VECTORS
        ld de,VECTORS+1
        ld bc,256
        ld (hl),0E1h
        ldir
        ld a,0C3h               ; jp split
        ld (HANDLER),a
        ld hl,split
        ld (HANDLER+1),hl
        xor a
        ld (PHASE),a
        ld a,0E0h
        ld i,a
        im 2
        ei
        jp forever

split:  push af
        ld a,(PHASE)
        xor 1
        ld (PHASE),a
        jr z,upper
        ld a,43h                ; R#1: 16 x 16 magnified
        out (VDPCTRL),a
        ld a,81h
        out (VDPCTRL),a
        ld a,06h                ; R#7: red
        out (VDPCTRL),a
        ld a,87h
        out (VDPCTRL),a
        ld a,200
        jr next
upper:  ld a,40h                ; R#1: 8 x 8
        out (VDPCTRL),a
        ld a,81h
        out (VDPCTRL),a
        ld a,04h                ; R#7: blue
        out (VDPCTRL),a
        ld a,87h
        out (VDPCTRL),a
        ld a,95
next:   out (VDPCTRL),a         ; R#19: the next interrupt line
        ld a,93h
        out (VDPCTRL),a
        ld a,1                  ; reading S#1 clears the line flag
        out (VDPCTRL),a
        ld a,8Fh
        out (VDPCTRL),a
        in a,(VDPCTRL)
        xor a
        out (VDPCTRL),a
        ld a,8Fh
        out (VDPCTRL),a
        pop af
        ei
        reti
#include "diamond.inc"
regs:   .db 12h,0, 40h,1, 06h,2, 0FFh,3, 03h,4, 36h,5, 07h,6, 04h,7, 95,19, 0,0FFh
sat:    .db 30,40,0,10, 80,120,0,3, 130,200,0,13, 0D0h
satend:
        .end
