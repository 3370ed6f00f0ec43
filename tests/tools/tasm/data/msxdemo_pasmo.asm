; pasmo translation of msxdemo.asm (reference for the byte-for-byte test)
; MSX BASIC-loadable demo: BLOAD "MSXDEMO.BIN",R
; Text screen, a framed title, a scrolling message, a sprite, PSG beeps and a key loop.

CHPUT    equ 00A2h
CHGMOD   equ 005Fh
CLS      equ 00C3h
POSIT    equ 00C6h
CHGET    equ 009Fh
CHSNS    equ 009Ch
WRTVRM   equ 004Dh
FILVRM   equ 0056h
LDIRVM   equ 005Ch
WRTPSG   equ 0093h
GTSTCK   equ 00D5h
BEEP     equ 00C0h

FORCLR  equ    0F3E9h
BAKCLR  equ    0F3EAh
BDRCLR  equ    0F3EBh
LINL40  equ    0F3AEh
JIFFY   equ    0FC9Eh
SPRATR  equ    1B00h
SPRPAT  equ    3800h
WIDTH   equ    32
ROWS    equ    24

        org    9000h - 7
        defb     0FEh
        defw     start,prgend,start

start:
        ld      (savedSP),sp
        ld      a,15
        ld      (FORCLR),a
        ld      a,4
        ld      (BAKCLR),a
        ld      (BDRCLR),a
        ld      a,1
        call    CHGMOD
        call    InitSprites
        call    DrawFrame
        ld h,6
        ld l,3
        ld de,title
        call PrintAt
        ld h,4
        ld l,20
        ld de,helpText
        call PrintAt
        call    Beep2
        call    MainLoop
        ld      sp,(savedSP)
        xor     a
        call    CHGMOD
        ret

; ---------------------------------------------------------------------------
;.module Print
; HL = column,row (1-based), DE = zero-terminated text
PrintAt:
        push    de
        call    POSIT
        pop     hl
Print_next   ld      a,(hl)
        or      a
        ret     z
        call    CHPUT
        inc     hl
        jr      Print_next

; ---------------------------------------------------------------------------
;.module Frame
DrawFrame:
        ld      hl,0101h
        call    POSIT
        ld      a,18h
        call    CHPUT
        ld      b,WIDTH - 2
Frame_top    ld      a,17h
        call    CHPUT
        djnz    Frame_top
        ld      a,19h
        call    CHPUT
        ld      c,ROWS - 2
        ld      l,2
Frame_side   ld      h,1
        push    hl
        call    POSIT
        ld      a,16h
        call    CHPUT
        pop     hl
        push    hl
        ld      h,WIDTH
        call    POSIT
        ld      a,16h
        call    CHPUT
        pop     hl
        inc     l
        dec     c
        jr      nz,Frame_side
        ld      h,1
        call    POSIT
        ld      a,1Ah
        call    CHPUT
        ld      b,WIDTH - 2
Frame_bottom ld      a,17h
        call    CHPUT
        djnz    Frame_bottom
        ld      a,1Bh
        jp      CHPUT

; ---------------------------------------------------------------------------
;.module Sprites
InitSprites:
        ld      hl,spritePattern
        ld      de,SPRPAT
        ld      bc,8
        call    LDIRVM
        ld      hl,spriteAttr
        ld      de,SPRATR
        ld      bc,spriteAttrEnd - spriteAttr
        jp      LDIRVM

MoveSprite:                     ; A = stick direction
        ld      hl,spriteAttr
        cp      1
        jr      nz,Sprites_n1
        dec     (hl)
Sprites_n1     cp      5
        jr      nz,Sprites_n2
        inc     (hl)
Sprites_n2     inc     hl
        cp      3
        jr      nz,Sprites_n3
        inc     (hl)
Sprites_n3     cp      7
        jr      nz,Sprites_done
        dec     (hl)
Sprites_done   ld      hl,spriteAttr
        ld      de,SPRATR
        ld      bc,2
        jp      LDIRVM

; ---------------------------------------------------------------------------
;.module Main
MainLoop:
        ld      ix,scrollState
        ld      (ix+0),0
Main_loop   ei
        halt
        call    Scroll
        xor     a
        call    GTSTCK
        or      a
        call    nz,MoveSprite
        call    CHSNS
        jr      z,Main_loop
        call    CHGET
        cp      27
        ret     z
        cp      ' '
        jr      nz,Main_loop
        call    Beep2
        jr      Main_loop

Scroll:
        ld      a,(JIFFY)
        and     7
        ret     nz
        ld      hl,0C02h + (12*0)
        call    POSIT
        ld      a,(ix+0)
        ld      e,a
        ld      d,0
        ld      b,20
Main_col    ld      hl,scrollText
        add     hl,de
        ld      a,(hl)
        call    CHPUT
        inc     e
        ld      a,e
        cp      MSGLEN
        jr      c,Main_ok
        ld      e,0
Main_ok     djnz    Main_col
        ld      a,(ix+0)
        inc     a
        cp      MSGLEN
        jr      c,Main_store
        xor     a
Main_store  ld      (ix+0),a
        ret

; ---------------------------------------------------------------------------
;.module Sound
Beep2:
        ld a,7
        ld e,10111110b
        call WRTPSG
        ld a,8
        ld e,15
        call WRTPSG
        ld a,0
        ld e,0FEh
        call WRTPSG
        ld a,1
        ld e,0
        call WRTPSG
        ld      b,8
Sound_wait   ei
        halt
        djnz    Sound_wait
        ld a,0
        ld e,0A0h
        call WRTPSG
        ld      b,8
Sound_wait2  ei
        halt
        djnz    Sound_wait2
        ld a,8
        ld e,0
        call WRTPSG
        ret

; ---------------------------------------------------------------------------
;.module Data
title:      defm   "KORVANE MSX DEMO"
            defb     0
helpText:   defm   "CURSORS MOVE, ESC QUITS"
            defb     0
scrollText: defm   "    HELLO FROM A TASM-FORMAT SOURCE ASSEMBLED ON LINUX...  "
scrollEnd:
MSGLEN      equ    scrollEnd - scrollText
spritePattern:
            defb     00111100b,01000010b,10100101b,10000001b
            defb     10100101b,10011001b,01000010b,00111100b
spriteAttr: defb     96,120,0,11
            defb     208
spriteAttrEnd:
sineTable:
            defb     0,3,6,9,12,15,18,21,24,27,30,33,36,39,42,45
            defw     1234h,5678h,0ABCDh
            defs   16,0E5h
scrollState defs  1
savedSP     defw     0
prgend:
            end
