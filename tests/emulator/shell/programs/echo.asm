; Echoes every typed key to the screen through the BIOS (32-column text, names at 1800h), so the
; typing tests can read the text back from video memory.
CHGET   .equ 009Fh
CHPUT   .equ 00A2h
INIT32  .equ 006Fh

        .org 4000h
        .db 41h,42h
        .dw init
        .dw 0,0,0,0,0,0

init:   call INIT32
        ei
echo:   call CHGET
        call CHPUT
        jr echo
        .end
