; MSX BASIC-loadable demo: BLOAD "MSXDEMO.BIN",R
; Text screen, a framed title, a scrolling message, a sprite, PSG beeps and a key loop.

#define CHPUT   00A2h
#define CHGMOD  005Fh
#define CLS     00C3h
#define POSIT   00C6h
#define CHGET   009Fh
#define CHSNS   009Ch
#define WRTVRM  004Dh
#define FILVRM  0056h
#define LDIRVM  005Ch
#define WRTPSG  0093h
#define GTSTCK  00D5h
#define BEEP    00C0h
#define PRINTAT(x,y,msg) ld h,x \ ld l,y \ ld de,msg \ call PrintAt
#define SOUND(reg,val) ld a,reg \ ld e,val \ call WRTPSG

FORCLR  .equ    0F3E9h
BAKCLR  .equ    0F3EAh
BDRCLR  .equ    0F3EBh
LINL40  .equ    0F3AEh
JIFFY   .equ    0FC9Eh
SPRATR  .equ    1B00h
SPRPAT  .equ    3800h
WIDTH   .equ    32
ROWS    .equ    24

        .org    $9000 - 7
        .db     $fe
        .dw     start,end,start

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
        PRINTAT(6,3,title)
        PRINTAT(4,20,helpText)
        call    Beep2
        call    MainLoop
        ld      sp,(savedSP)
        xor     a
        call    CHGMOD
        ret

; ---------------------------------------------------------------------------
        .module Print
; HL = column,row (1-based), DE = zero-terminated text
PrintAt:
        push    de
        call    POSIT
        pop     hl
_next   ld      a,(hl)
        or      a
        ret     z
        call    CHPUT
        inc     hl
        jr      _next

; ---------------------------------------------------------------------------
        .module Frame
DrawFrame:
        ld      hl,0101h
        call    POSIT
        ld      a,18h
        call    CHPUT
        ld      b,WIDTH - 2
_top    ld      a,17h
        call    CHPUT
        djnz    _top
        ld      a,19h
        call    CHPUT
        ld      c,ROWS - 2
        ld      l,2
_side   ld      h,1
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
        jr      nz,_side
        ld      h,1
        call    POSIT
        ld      a,1Ah
        call    CHPUT
        ld      b,WIDTH - 2
_bottom ld      a,17h
        call    CHPUT
        djnz    _bottom
        ld      a,1Bh
        jp      CHPUT

; ---------------------------------------------------------------------------
        .module Sprites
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
        jr      nz,_n1
        dec     (hl)
_n1     cp      5
        jr      nz,_n2
        inc     (hl)
_n2     inc     hl
        cp      3
        jr      nz,_n3
        inc     (hl)
_n3     cp      7
        jr      nz,_done
        dec     (hl)
_done   ld      hl,spriteAttr
        ld      de,SPRATR
        ld      bc,2
        jp      LDIRVM

; ---------------------------------------------------------------------------
        .module Main
MainLoop:
        ld      ix,scrollState
        ld      (ix+0),0
_loop   ei
        halt
        call    Scroll
        xor     a
        call    GTSTCK
        or      a
        call    nz,MoveSprite
        call    CHSNS
        jr      z,_loop
        call    CHGET
        cp      27
        ret     z
        cp      ' '
        jr      nz,_loop
        call    Beep2
        jr      _loop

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
_col    ld      hl,scrollText
        add     hl,de
        ld      a,(hl)
        call    CHPUT
        inc     e
        ld      a,e
        cp      MSGLEN
        jr      c,_ok
        ld      e,0
_ok     djnz    _col
        ld      a,(ix+0)
        inc     a
        cp      MSGLEN
        jr      c,_store
        xor     a
_store  ld      (ix+0),a
        ret

; ---------------------------------------------------------------------------
        .module Sound
Beep2:
        SOUND(7,10111110b)
        SOUND(8,15)
        SOUND(0,0FEh)
        SOUND(1,0)
        ld      b,8
_wait   ei
        halt
        djnz    _wait
        SOUND(0,0A0h)
        ld      b,8
_wait2  ei
        halt
        djnz    _wait2
        SOUND(8,0)
        ret

; ---------------------------------------------------------------------------
        .module Data
title:      .text   "KORVANE MSX DEMO"
            .db     0
helpText:   .text   "CURSORS MOVE, ESC QUITS"
            .db     0
scrollText: .text   "    HELLO FROM A TASM-FORMAT SOURCE ASSEMBLED ON LINUX...  "
scrollEnd:
MSGLEN      .equ    scrollEnd - scrollText
spritePattern:
            .db     00111100b,01000010b,10100101b,10000001b
            .db     10100101b,10011001b,01000010b,00111100b
spriteAttr: .db     96,120,0,11
            .db     208
spriteAttrEnd:
sineTable:
            .db     0,3,6,9,12,15,18,21,24,27,30,33,36,39,42,45
            .dw     1234h,5678h,0ABCDh
            .fill   16,0E5h
scrollState .block  1
savedSP     .dw     0
end:
            .end
