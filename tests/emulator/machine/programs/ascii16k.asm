; ASCII 16K cartridge that switches its upper 16 KB with LD (77FFh),A (inside the 7000h-77FFh
; register area, not at its first address) and with LD (IY+d),A.
#include "mapper.inc"
start:  xor a
        ld (67FFh),a            ; 4000h-7FFFh: 16 KB bank 0, this program
        ld a,2
        ld (77FFh),a            ; 8000h-BFFFh: 16 KB bank 2 (8 KB banks 4 and 5)
        call REPORT
        ld a,5
        ld (77FFh),a            ; banks 10 and 11
        call REPORT
        ld hl,7800h             ; no register here: nothing switches
        ld (hl),3
        call REPORT
        ld iy,7000h
        ld a,6
        ld (iy+7Fh),a           ; 707Fh: banks 12 and 13
        call REPORT
        halt
        .end
