; ASCII 8K cartridge that switches with LD (HL),A. Its first switch goes to 6800h through HL;
; the LD (6000h),A / LD (7000h),A pair that follows would alone look like an ASCII 16K program.
#include "mapper.inc"
start:  ld hl,6800h
        ld a,1
        ld (hl),a               ; 6000h: bank 1
        xor a
        ld (6000h),a            ; 4000h: bank 0, this program
        ld a,6
        ld (7000h),a            ; 8000h: bank 6
        ld hl,7800h
        ld a,5
        ld (hl),a               ; A000h: bank 5
        call REPORT
        ld hl,6FFFh
        ld (hl),7               ; 6000h: bank 7 (the last byte of the 6800h area)
        ld hl,77FFh
        ld (hl),12              ; 8000h: bank 12
        call REPORT
        halt
        .end
