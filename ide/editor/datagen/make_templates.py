#!/usr/bin/env python3
"""Writes data/korvane/Code Templates.dat: MSX templates in TASM syntax. Each record is
name, description, code lines, ".TEMPLATE END"; a '|' marks where the caret goes."""
import sys

T = []

def add(name, desc, code):
    lines = ["\t" + l[4:] if l.startswith("    ") else l for l in code.strip("\n").split("\n")]
    T.append((name, desc, lines))

add("chput", "Print the character in A (BIOS CHPUT)", """
CHPUT   .equ 00A2h              ; print the character in A at the cursor
    ld a,'|'
    call CHPUT
""".replace("'|'", "|"))
add("chget", "Wait for a key; its code comes back in A (BIOS CHGET)", """
CHGET   .equ 009Fh              ; wait for a key, code in A
    call CHGET
    cp |
""")
add("print", "Print a zero-terminated string with CHPUT", """
CHPUT   .equ 00A2h
    ld hl,|message
printlp:
    ld a,(hl)
    or a                        ; 0 ends the string
    jr z,printend
    call CHPUT
    inc hl
    jr printlp
printend:
""")
add("cls", "Clear the screen (BIOS CLS, needs Z set)", """
CLS     .equ 00C3h
    xor a                       ; CLS only works with the Z flag set
    call CLS
|""")
add("locate", "Put the text cursor at column H, row L (BIOS POSIT, 1-based)", """
POSIT   .equ 00C6h
    ld h,|1                     ; column
    ld l,1                      ; row
    call POSIT
""")
add("beep", "Sound the system beep (BIOS BEEP)", """
BEEP    .equ 00C0h
    call BEEP
|""")
add("chgmod", "Change the screen mode to A (BIOS CHGMOD)", """
CHGMOD  .equ 005Fh
    ld a,|2                     ; SCREEN 2
    call CHGMOD
""")
add("color", "Set the colours and apply them (BIOS CHGCLR)", """
FORCLR  .equ 0F3E9h
BAKCLR  .equ 0F3EAh
BDRCLR  .equ 0F3EBh
CHGCLR  .equ 0062h
    ld a,|15
    ld (FORCLR),a               ; foreground
    ld a,1
    ld (BAKCLR),a               ; background
    ld (BDRCLR),a               ; border
    call CHGCLR
""")
add("wrtvrm", "Write A to VRAM address HL (BIOS WRTVRM)", """
WRTVRM  .equ 004Dh
    ld hl,|0000h                ; VRAM address
    ld a,0                      ; value
    call WRTVRM
""")
add("rdvrm", "Read VRAM address HL into A (BIOS RDVRM)", """
RDVRM   .equ 004Ah
    ld hl,|0000h                ; VRAM address
    call RDVRM
""")
add("ldirvm", "Copy BC bytes from RAM HL to VRAM DE (BIOS LDIRVM)", """
LDIRVM  .equ 005Ch
    ld hl,|source               ; RAM
    ld de,0000h                 ; VRAM
    ld bc,0800h                 ; length
    call LDIRVM
""")
add("ldirmv", "Copy BC bytes from VRAM HL to RAM DE (BIOS LDIRMV)", """
LDIRMV  .equ 0059h
    ld hl,|0000h                ; VRAM
    ld de,buffer                ; RAM
    ld bc,0800h                 ; length
    call LDIRMV
""")
add("filvrm", "Fill BC bytes of VRAM from HL with A (BIOS FILVRM)", """
FILVRM  .equ 0056h
    ld hl,|0000h                ; VRAM address
    ld bc,0300h                 ; length
    xor a                       ; value
    call FILVRM
""")
add("wrtvdp", "Write B to VDP register C (BIOS WRTVDP, keeps the RG0SAV copies)", """
WRTVDP  .equ 0047h
    ld b,|0E2h                  ; value
    ld c,1                      ; register
    call WRTVDP
""")
add("vdpreg", "Write A to a VDP register directly on port 99h", """
    di
    ld a,|0E2h                  ; value
    out (99h),a
    ld a,1+128                  ; register number + 80h
    out (99h),a
    ei
""")
add("vdpwrite", "Set the VRAM write address HL on port 99h (14-bit, MSX1)", """
; in: HL = VRAM address; then OUT (98h) writes the bytes
setwrt:
    di
    ld a,l
    out (99h),a
    ld a,h
    and 3Fh
    or 40h                      ; 40h = write
    out (99h),a
    ei
    ret
|""")
add("vdpread", "Set the VRAM read address HL on port 99h (14-bit, MSX1)", """
; in: HL = VRAM address; then IN A,(98h) reads the bytes
setrd:
    di
    ld a,l
    out (99h),a
    ld a,h
    and 3Fh                     ; bit 6 clear = read
    out (99h),a
    ei
    ret
|""")
add("vdpouti", "Copy B bytes from HL to VRAM with OUTI (safe for MSX1 timing)", """
; VRAM address already set (see vdpwrite); B = count (0 = 256)
    ld hl,|source
    ld b,0
    ld c,98h
vdplp:
    outi                        ; 18 T + JP 11 T = 29 T between writes
    jp nz,vdplp
""")
add("htimi", "Hook the timer interrupt H.TIMI (50/60 Hz), chaining the old hook", """
H_TIMI  .equ 0FD9Fh
hookon:
    di
    ld hl,H_TIMI
    ld de,oldhook
    ld bc,5
    ldir                        ; keep the old hook
    ld a,0C3h                   ; JP myint
    ld (H_TIMI),a
    ld hl,myint
    ld (H_TIMI+1),hl
    ei
    ret
hookoff:
    di
    ld hl,oldhook
    ld de,H_TIMI
    ld bc,5
    ldir                        ; put the old hook back
    ei
    ret
myint:
    push af                     ; A holds the VDP status register
    |
    pop af
oldhook:
    .db 0C9h,0C9h,0C9h,0C9h,0C9h  ; the old hook runs after ours
""")
add("waitvb", "Wait for the next vertical blank (EI + HALT)", """
    ei
    halt                        ; returns after the next frame interrupt
|""")
add("jiffy", "Wait A frames using the JIFFY counter", """
JIFFY   .equ 0FC9Eh
    ld a,|50                    ; frames to wait
    ld hl,JIFFY
    add a,(hl)
wait:
    cp (hl)
    jr nz,wait
""")
add("gtstck", "Read the cursor keys or a joystick (BIOS GTSTCK)", """
GTSTCK  .equ 00D5h
    ld a,|0                     ; 0 cursor keys, 1 joystick 1, 2 joystick 2
    call GTSTCK                 ; A = 0 none, 1 up ... 8 up-left, clockwise
""")
add("gttrig", "Read the space bar or a fire button (BIOS GTTRIG)", """
GTTRIG  .equ 00D8h
    ld a,|0                     ; 0 space, 1/3 joystick 1, 2/4 joystick 2
    call GTTRIG                 ; A = 0FFh pressed, 0 not pressed
    or a
    jr nz,pressed
""")
add("snsmat", "Read one row of the keyboard matrix (BIOS SNSMAT)", """
SNSMAT  .equ 0141h
    ld a,|8                     ; row 8: space, cursor keys
    call SNSMAT                 ; A = row bits, 0 = pressed
    bit 0,a                     ; space
    jr z,spacedown
""")
add("wrtpsg", "Write E to PSG register A (BIOS WRTPSG)", """
WRTPSG  .equ 0093h
    ld a,|7                     ; register: mixer
    ld e,10111000b              ; tone A, B, C on
    call WRTPSG
""")
add("kilbuf", "Empty the keyboard buffer (BIOS KILBUF)", """
KILBUF  .equ 0156h
    call KILBUF
|""")
add("djnz", "Loop B times with DJNZ", """
    ld b,|10
loop:
    
    djnz loop
""")
add("loop16", "Loop BC times (16-bit counter)", """
    ld bc,|1000
loop16:
    
    dec bc
    ld a,b
    or c
    jr nz,loop16
""")
add("ldir", "Copy BC bytes from HL to DE", """
    ld hl,|source
    ld de,dest
    ld bc,length
    ldir
""")
add("fill", "Fill BC bytes at HL with the value in A", """
; BC >= 2
    ld hl,|dest
    ld bc,length
    ld a,0
    ld (hl),a
    ld d,h
    ld e,l
    inc de
    dec bc
    ldir
""")
add("pushall", "Save all registers on the stack", """
    push af
    push bc
    push de
    push hl
    push ix
    push iy
|""")
add("popall", "Restore the registers saved by pushall", """
    pop iy
    pop ix
    pop hl
    pop de
    pop bc
    pop af
|""")
add("bload", "Header of a BLOAD \"name\",R binary", """
    .org 0C000h-7
    .db 0FEh                    ; BLOAD marker
    .dw start                   ; first address
    .dw finish-1                ; last address
    .dw start                   ; run address
start:
    |
    ret
finish:
    .end
""")
add("rom", "Header of a cartridge ROM at 4000h", """
    .org 4000h
    .db "AB"                    ; cartridge ID
    .dw init                    ; INIT
    .dw 0,0,0                   ; STATEMENT, DEVICE, TEXT
    .dw 0,0,0                   ; reserved
init:
    |
    jr init
""")
add("random", "Pseudo-random number in A from the refresh register", """
random:
    ld a,r
    ld b,a
    ld a,(seed)
    rlca
    xor b
    add a,|17
    ld (seed),a
    ret
seed:
    .db 0
""")
add("mul8", "HL = H * E (unsigned 8 x 8 bit)", """
; in: H, E; out: HL = H * E; uses B, D
mul8:
    ld d,0
    ld l,d
    ld b,8
mul8lp:
    add hl,hl
    jr nc,mul8nx
    add hl,de
mul8nx:
    djnz mul8lp
    ret
|""")
add("calslt", "Call a BIOS routine from DOS through CALSLT", """
CALSLT  .equ 001Ch
EXPTBL  .equ 0FCC1h
    ld iy,(EXPTBL-1)            ; IYH = main ROM slot
    ld ix,|00A2h                ; BIOS routine, here CHPUT
    call CALSLT
""")

out = []
for name, desc, lines in T:
    assert name and desc and sum(l.count("|") for l in lines) <= 1, name
    out += [name, desc, *[l.rstrip() for l in lines], ".TEMPLATE END"]
sys.stdout.buffer.write(("\r\n".join(out) + "\r\n").encode("latin-1"))
