; Bank-switching test cartridge (bank 0 of a 128 KB Generic/Konami 8K ROM).
; Every other bank starts with its own number. The program puts the cartridge slot at
; 8000-BFFF too, switches banks 5, 9 and 3 into 8000h, A000h and 6000h, copies each bank's
; first byte to C000h-C002h, writes the done mark AAh to C003h and stops with HALT (interrupts
; off), which breaks into the debugger.
        .org    4000h
        .db     "AB"
        .dw     init
        .dw     0, 0, 0, 0, 0, 0

init:   di
        ld      sp, 0F000h
        in      a, (0A8h)
        and     0CFh
        or      10h             ; slot 1 at 8000-BFFF
        out     (0A8h), a
        ld      a, 5
        ld      (9000h), a      ; bank 5 at 8000h
        ld      a, (8000h)
        ld      (0C000h), a
        ld      a, 9
        ld      (0B000h), a     ; bank 9 at A000h
        ld      a, (0A000h)
        ld      (0C001h), a
        ld      a, 3
        ld      (7000h), a      ; bank 3 at 6000h
        ld      a, (6000h)
        ld      (0C002h), a
        ld      hl, 0C003h
        ld      (hl), 0AAh
        halt
        .end
