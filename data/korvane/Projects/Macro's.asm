; Macro's.asm - MSX BIOS entries, system variables, I/O ports and handy macros
; for Brackwater' Korvane. Include it at the top of a source file:
;
;	#include "macro's.asm"
;
; This file only defines names (.equ) and macros (#define); it emits no bytes,
; so it may stand before the .org of a BLOAD header without moving anything.
; Macros put several statements on one line with "\ " (backslash, blank).
; Registers that a macro loads are changed by it; the BIOS calls change what
; the BIOS documents (mostly AF, often all registers).

; ---------------------------------------------------------------------------
; Main ROM BIOS entries (MSX1 and up)
; ---------------------------------------------------------------------------
CHKRAM	.equ	$0000		; cold start
SYNCHR	.equ	$0008		; check BASIC text character
RDSLT	.equ	$000C		; read byte: A=slot, HL=address -> A
CHRGTR	.equ	$0010		; next BASIC text character
WRSLT	.equ	$0014		; write byte: A=slot, HL=address, E=value
OUTDO	.equ	$0018		; output A to the current device
CALSLT	.equ	$001C		; inter-slot call: IYH=slot, IX=address
DCOMPR	.equ	$0020		; compare HL with DE
ENASLT	.equ	$0024		; select slot A for the page of HL
GETYPR	.equ	$0028		; type of BASIC accumulator
CALLF	.equ	$0030		; inter-slot call, slot and address inline
KEYINT	.equ	$0038		; interrupt handler
INITIO	.equ	$003B		; initialise I/O devices
INIFNK	.equ	$003E		; initialise function key texts
DISSCR	.equ	$0041		; screen display off
ENASCR	.equ	$0044		; screen display on
WRTVDP	.equ	$0047		; write VDP register: C=register, B=value
RDVRM	.equ	$004A		; read VRAM at HL -> A
WRTVRM	.equ	$004D		; write A to VRAM at HL
SETRD	.equ	$0050		; set VDP read address HL
SETWRT	.equ	$0053		; set VDP write address HL
FILVRM	.equ	$0056		; fill VRAM: HL=address, BC=length, A=value
LDIRMV	.equ	$0059		; VRAM to RAM: HL=VRAM, DE=RAM, BC=length
LDIRVM	.equ	$005C		; RAM to VRAM: HL=RAM, DE=VRAM, BC=length
CHGMOD	.equ	$005F		; screen mode A
CHGCLR	.equ	$0062		; apply FORCLR, BAKCLR, BDRCLR
NMI	.equ	$0066		; non-maskable interrupt handler
CLRSPR	.equ	$0069		; clear all sprites
INITXT	.equ	$006C		; SCREEN 0 (40x24 text)
INIT32	.equ	$006F		; SCREEN 1 (32x24 text)
INIGRP	.equ	$0072		; SCREEN 2 (graphics)
INIMLT	.equ	$0075		; SCREEN 3 (multicolour)
SETTXT	.equ	$0078		; VDP to SCREEN 0 only
SETT32	.equ	$007B		; VDP to SCREEN 1 only
SETGRP	.equ	$007E		; VDP to SCREEN 2 only
SETMLT	.equ	$0081		; VDP to SCREEN 3 only
CALPAT	.equ	$0084		; address of sprite pattern A -> HL
CALATR	.equ	$0087		; address of sprite attribute A -> HL
GSPSIZ	.equ	$008A		; sprite size in bytes -> A
GRPPRT	.equ	$008D		; print character A on a graphic screen
GICINI	.equ	$0090		; initialise PSG
WRTPSG	.equ	$0093		; write PSG register: A=register, E=value
RDPSG	.equ	$0096		; read PSG register A -> A
STRTMS	.equ	$0099		; start background music
CHSNS	.equ	$009C		; key in buffer? (Z=no)
CHGET	.equ	$009F		; wait for a key -> A
CHPUT	.equ	$00A2		; print character A
LPTOUT	.equ	$00A5		; print A on the printer
LPTSTT	.equ	$00A8		; printer status
CNVCHR	.equ	$00AB		; graphic header conversion
PINLIN	.equ	$00AE		; read a line (BASIC input)
INLIN	.equ	$00B1		; read a line from the cursor
QINLIN	.equ	$00B4		; "?" and read a line
BREAKX	.equ	$00B7		; Ctrl+Stop pressed? (C=yes)
ISCNTC	.equ	$00BA		; check Shift+Stop
CKCNTC	.equ	$00BD		; same as ISCNTC, for BASIC
BEEP	.equ	$00C0		; beep
CLS	.equ	$00C3		; clear screen (Z flag must be set)
POSIT	.equ	$00C6		; cursor to H=column, L=row (from 1)
FNKSB	.equ	$00C9		; show function keys if enabled
ERAFNK	.equ	$00CC		; hide function keys
DSPFNK	.equ	$00CF		; show function keys
TOTEXT	.equ	$00D2		; back to a text screen
GTSTCK	.equ	$00D5		; joystick A direction -> A (0-8)
GTTRIG	.equ	$00D8		; trigger A -> A ($FF pressed)
GTPAD	.equ	$00DB		; touch pad
GTPDL	.equ	$00DE		; paddle
TAPION	.equ	$00E1		; cassette: motor on, read header
TAPIN	.equ	$00E4		; cassette: read byte
TAPIOF	.equ	$00E7		; cassette: stop reading
TAPOON	.equ	$00EA		; cassette: motor on, write header
TAPOUT	.equ	$00ED		; cassette: write byte
TAPOOF	.equ	$00F0		; cassette: stop writing
STMOTR	.equ	$00F3		; cassette motor: A=0 off, 1 on, $FF toggle
CHGCAP	.equ	$0132		; CAPS lamp: A=0 off, else on
CHGSND	.equ	$0135		; 1-bit sound port: A=0 off, else on
RSLREG	.equ	$0138		; read primary slot register -> A
WSLREG	.equ	$013B		; write primary slot register A
RDVDP	.equ	$013E		; read VDP status register 0 -> A
SNSMAT	.equ	$0141		; read keyboard row A -> A (bit 0 = pressed)
PHYDIO	.equ	$0144		; disk sector I/O
FORMAT	.equ	$0147		; format a disk
ISFLIO	.equ	$014A		; file I/O active?
OUTDLP	.equ	$014D		; printer output with graphic conversion
KILBUF	.equ	$0156		; clear the keyboard buffer
CALBAS	.equ	$0159		; call a BASIC interpreter routine

; MSX2 and up
SUBROM	.equ	$015C		; call the sub-ROM (IX on the stack)
EXTROM	.equ	$015F		; call the sub-ROM: IX=address
CHKNEW	.equ	$0165		; C flag set for SCREEN 5 and up
NSETRD	.equ	$016E		; set 128 KB VRAM read address HL (ACPAGE)
NSTWRT	.equ	$0171		; set 128 KB VRAM write address HL (ACPAGE)
NRDVRM	.equ	$0174		; read 128 KB VRAM
NWRVRM	.equ	$0177		; write 128 KB VRAM

; Fixed ROM bytes
VDPDR	.equ	$0006		; VDP read port (normally $98)
VDPDW	.equ	$0007		; VDP write port (normally $98)
MSXVER	.equ	$002D		; 0 MSX1, 1 MSX2, 2 MSX2+, 3 turbo R

; ---------------------------------------------------------------------------
; System variables
; ---------------------------------------------------------------------------
LINL40	.equ	$F3AE		; width of SCREEN 0
LINL32	.equ	$F3AF		; width of SCREEN 1
LINLEN	.equ	$F3B0		; width of the current text screen
CRTCNT	.equ	$F3B1		; number of text lines
CLIKSW	.equ	$F3DB		; key click: 0 off
CSRY	.equ	$F3DC		; cursor row
CSRX	.equ	$F3DD		; cursor column
CNSDFG	.equ	$F3DE		; function keys shown
RG0SAV	.equ	$F3DF		; copies of VDP registers 0-7
RG1SAV	.equ	$F3E0
RG2SAV	.equ	$F3E1
RG3SAV	.equ	$F3E2
RG4SAV	.equ	$F3E3
RG5SAV	.equ	$F3E4
RG6SAV	.equ	$F3E5
RG7SAV	.equ	$F3E6
STATFL	.equ	$F3E7		; last VDP status read
FORCLR	.equ	$F3E9		; foreground colour
BAKCLR	.equ	$F3EA		; background colour
BDRCLR	.equ	$F3EB		; border colour
PUTPNT	.equ	$F3F8		; keyboard buffer write pointer
GETPNT	.equ	$F3FA		; keyboard buffer read pointer
NEWKEY	.equ	$FBE5		; keyboard matrix, 11 rows
KEYBUF	.equ	$FBF0		; keyboard buffer
JIFFY	.equ	$FC9E		; counts up every interrupt
EXPTBL	.equ	$FCC1		; expanded flags per slot; (EXPTBL) = main ROM slot
SLTTBL	.equ	$FCC5		; secondary slot registers per slot
SCRMOD	.equ	$FCAF		; current screen mode
RG8SAV	.equ	$FFE7		; MSX2: copies of VDP registers 8-23
RG9SAV	.equ	$FFE8

; Hooks (5 bytes each)
HKEYI	.equ	$FD9A		; every interrupt, before the keyboard scan
HTIMI	.equ	$FD9F		; every VDP frame interrupt
HCHPU	.equ	$FDA4		; CHPUT
HCHGE	.equ	$FDC2		; CHGET

; ---------------------------------------------------------------------------
; I/O ports
; ---------------------------------------------------------------------------
VDP_DATA	.equ	$98	; VRAM data
VDP_CTRL	.equ	$99	; registers, address set-up, status
VDP_PAL	.equ	$9A	; MSX2 palette
VDP_IND	.equ	$9B	; MSX2 indirect register access
PSG_ADDR	.equ	$A0	; PSG register select
PSG_WRITE	.equ	$A1	; PSG data write
PSG_READ	.equ	$A2	; PSG data read
PPI_A	.equ	$A8	; primary slot select
PPI_B	.equ	$A9	; keyboard row data
PPI_C	.equ	$AA	; keyboard row select, CAPS, click, cassette
PPI_CTRL	.equ	$AB	; PPI mode / bit set-reset

; Colours of the MSX1 palette
BLACK	.equ	1
MEDGREEN	.equ	2
LGTGREEN	.equ	3
DRKBLUE	.equ	4
LGTBLUE	.equ	5
DRKRED	.equ	6
CYAN	.equ	7
MEDRED	.equ	8
LGTRED	.equ	9
DRKYELLOW	.equ	10
LGTYELLOW	.equ	11
DRKGREEN	.equ	12
MAGENTA	.equ	13
GRAY	.equ	14
WHITE	.equ	15

; ---------------------------------------------------------------------------
; BIOS macros
; ---------------------------------------------------------------------------
; Call a main ROM routine from any slot layout (for example from MSX-DOS).
#define CALLBIOS(addr)	ld iy,(EXPTBL-1)\ ld ix,addr\ call CALSLT
; Call a sub-ROM (MSX2) routine.
#define CALLSUB(addr)	ld ix,addr\ call EXTROM

; Screen mode and colours: SCREEN mode / COLOR fg,bg,border
#define SCREEN(mode)	ld a,mode\ call CHGMOD
#define COLOR(fg,bg,bd)	ld a,fg\ ld (FORCLR),a\ ld a,bg\ ld (BAKCLR),a
#defcont	\ ld a,bd\ ld (BDRCLR),a\ call CHGCLR
; Text output: one character, cursor position (column, row from 1)
#define PRINTCHR(c)	ld a,c\ call CHPUT
#define LOCATE(x,y)	ld h,x\ ld l,y\ call POSIT
; Print a zero-terminated string at addr (changes A and HL).
#define PRINTSTR(addr)	ld hl,addr\ ld a,(hl)\ or a\ jr z,$+8\ call CHPUT\ inc hl\ jr $-8
; Keyboard and joysticks: wait for a key (-> A), read a keyboard row (-> A),
; joystick direction (0 = cursor keys, 1/2 = ports) and trigger
#define WAITKEY	call CHGET
#define KEYROW(row)	ld a,row\ call SNSMAT
#define STICK(n)	ld a,n\ call GTSTCK
#define STRIG(n)	ld a,n\ call GTTRIG

; Wait for n VDP interrupts (interrupts get enabled; changes B).
#define WAITFRAMES(n)	ld b,n\ ei\ halt\ djnz $-1

; ---------------------------------------------------------------------------
; VDP macros
; ---------------------------------------------------------------------------
; Write a VDP register through the BIOS (keeps RG0SAV..RG7SAV up to date).
#define VDPREG(reg,val)	ld b,val\ ld c,reg\ call WRTVDP
; Write a VDP register directly (faster; the BIOS copy is not updated).
#define VDPREGOUT(reg,val)	ld a,val\ di\ out (VDP_CTRL),a\ ld a,reg+128\ ei\ out (VDP_CTRL),a
; Set the VRAM write / read address (16 KB VRAM; changes A and HL).
#define VDPWRITEADR(addr)	ld hl,addr\ ld a,l\ di\ out (VDP_CTRL),a\ ld a,h\ and $3F\ or $40
#defcont	\ ei\ out (VDP_CTRL),a
#define VDPREADADR(addr)	ld hl,addr\ ld a,l\ di\ out (VDP_CTRL),a\ ld a,h\ and $3F
#defcont	\ ei\ out (VDP_CTRL),a
; MSX2: set a 128 KB VRAM write address; bank = address / 16384 (0-7).
#define VDPWRITE128(bank,addr)	ld a,bank\ di\ out (VDP_CTRL),a\ ld a,14+128\ out (VDP_CTRL),a
#defcont	\ ld hl,addr\ ld a,l\ out (VDP_CTRL),a\ ld a,h\ and $3F\ or $40\ ei\ out (VDP_CTRL),a
; Send one byte to VRAM at the current address.
#define VDPOUT(val)	ld a,val\ out (VDP_DATA),a
; Block copies and fills through the BIOS
#define FILLVRAM(addr,len,val)	ld hl,addr\ ld bc,len\ ld a,val\ call FILVRM
#define TOVRAM(src,dst,len)	ld hl,src\ ld de,dst\ ld bc,len\ call LDIRVM
#define FROMVRAM(src,dst,len)	ld hl,src\ ld de,dst\ ld bc,len\ call LDIRMV
; MSX2 palette entry: colour number, byte 0RRR0BBB, byte 00000GGG.
#define PALETTE(col,rb,g)	ld a,col\ di\ out (VDP_CTRL),a\ ld a,16+128\ out (VDP_CTRL),a
#defcont	\ ld a,rb\ out (VDP_PAL),a\ ld a,g\ ei\ out (VDP_PAL),a
; Screen display off and on (for fast VRAM updates).
#define SCREENOFF	call DISSCR
#define SCREENON	call ENASCR

; ---------------------------------------------------------------------------
; Sound
; ---------------------------------------------------------------------------
; Write a PSG register through the BIOS.
#define PSGREG(reg,val)	ld a,reg\ ld e,val\ call WRTPSG
; Write a PSG register directly (changes A).
#define PSGOUT(reg,val)	ld a,reg\ out (PSG_ADDR),a\ ld a,val\ out (PSG_WRITE),a

; ---------------------------------------------------------------------------
; Interrupt hook
; ---------------------------------------------------------------------------
; Save the frame interrupt hook into a 5-byte buffer, jump it to handler, and
; put the saved bytes back. The handler ends with a jump to the saved hook.
#define SAVETIMI(buf)	ld hl,HTIMI\ ld de,buf\ ld bc,5\ ldir
#define SETTIMI(handler)	di\ ld a,$C3\ ld (HTIMI),a\ ld hl,handler\ ld (HTIMI+1),hl\ ei
#define RESTORETIMI(buf)	di\ ld hl,buf\ ld de,HTIMI\ ld bc,5\ ldir\ ei
