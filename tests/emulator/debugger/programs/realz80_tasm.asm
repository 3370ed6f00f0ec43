; A small library of Z80 routines with a test of every instruction group, assembled by
; both of our assemblers and compared byte for byte.
; .comment *
;   Everything up to the star is ignored by the emulator's assembler.
; *
BASE    .equ 0C000h
BUFFER  .equ BASE+100h
COUNT   .equ 3*4+2
STACK   .equ 0F000h
VDPDATA .equ 98h
VDPCTRL .equ 99h
        .org 8000h
start:  di
        ld sp,STACK
        call clearbuf
        ld hl,text
        ld de,BUFFER
        call strcpy
        ld hl,1234
        ld de,BUFFER+20h
        call utoa
        ld bc,300
        ld de,7
        call mul16
        ld (result),hl
        ld hl,1000
        ld de,33
        call div16
        ld (result+2),hl
        call sort
        call crc16
        ld (result+4),hl
        call vdpinit
        call forms
        halt
; Fills the buffer with zeros.
clearbuf:
        ld hl,BUFFER
        ld de,BUFFER+1
        ld bc,COUNT*16-1
        ld (hl),0
        ldir
        ret
; Copies the zero-ended string at HL to DE.
strcpy: ld a,(hl)
        ld (de),a
        inc hl
        inc de
        or a
        jr nz,strcpy
        ret
; Writes HL in decimal at DE, ended by zero.
utoa:   push de
        ld b,0
utoa1:  push bc
        ld c,10
        call div8
        pop bc
        push af
        inc b
        ld a,h
        or l
        jr nz,utoa1
        pop de
utoa2:  pop af
        add a,'0'
        ld (de),a
        inc de
        djnz utoa2
        xor a
        ld (de),a
        ret
; HL = HL / C, A = remainder.
div8:   xor a
        ld b,16
div8a:  add hl,hl
        rla
        cp c
        jr c,div8b
        sub c
        inc l
div8b:  djnz div8a
        ret
; HL = BC * DE.
mul16:  ld hl,0
        ld a,16
mul16a: add hl,hl
        ex de,hl
        add hl,hl
        ex de,hl
        jr nc,mul16b
        add hl,bc
mul16b: dec a
        jr nz,mul16a
        ret
; HL = HL / DE, DE = remainder.
div16:  ld a,h
        ld c,l
        ld hl,0
        ld b,16
div16a: sla c
        rla
        adc hl,hl
        sbc hl,de
        jr nc,div16b
        add hl,de
        dec c
div16b: inc c
        djnz div16a
        ld h,a
        ld l,c
        ret
; Sorts the table bytes (bubble sort).
sort:   ld b,tabend-table-1
sort1:  push bc
        ld hl,table
sort2:  ld a,(hl)
        inc hl
        cp (hl)
        jr c,sort3
        jr z,sort3
        ld c,(hl)
        ld (hl),a
        dec hl
        ld (hl),c
        inc hl
sort3:  djnz sort2
        pop bc
        djnz sort1
        ret
; CRC-16 (CCITT) of the text into HL.
crc16:  ld ix,text
        ld hl,0FFFFh
        ld c,textend-text
crc1:   ld a,(ix+0)
        xor h
        ld h,a
        ld b,8
crc2:   add hl,hl
        jr nc,crc3
        ld a,h
        xor 10h
        ld h,a
        ld a,l
        xor 21h
        ld l,a
crc3:   djnz crc2
        inc ix
        dec c
        jr nz,crc1
        ret
; Sets up the video chip's registers from a table.
vdpinit:
        ld hl,vdpregs
        ld b,8
        ld c,80h
vdp1:   ld a,(hl)
        out (VDPCTRL),a
        ld a,c
        out (VDPCTRL),a
        inc hl
        inc c
        djnz vdp1
        in a,(VDPCTRL)
        ld c,VDPDATA
        ld hl,text
        ld b,textend-text
        otir
        ret
; Every instruction group once.
forms:  nop
        ld b,c
        ld d,e
        ld h,l
        ld a,(hl)
        ld (hl),b
        ld a,(bc)
        ld a,(de)
        ld (bc),a
        ld (de),a
        ld a,(BASE)
        ld (BASE+1),a
        ld bc,4*2+BASE
        ld de,-1
        ld hl,(result)
        ld (result),hl
        ld bc,(result)
        ld (result),de
        ld sp,(result)
        ld (result),sp
        ld ix,(result)
        ld (result),iy
        ld sp,hl
        ld sp,ix
        ld sp,iy
        ld i,a
        ld a,i
        ld r,a
        ld a,r
        push af
        push bc
        push ix
        pop iy
        pop de
        pop af
        ex af,af'
        exx
        ex de,hl
        ex (sp),hl
        ex (sp),ix
        ex (sp),iy
        ldi
        ldd
        lddr
        cpi
        cpir
        cpd
        cpdr
        add a,b
        add a,12h
        adc a,(hl)
        adc a,0
        sub c
        sub 1
        sbc a,d
        sbc a,0FFh
        and e
        and 0Fh
        xor (hl)
        xor 80h
        or h
        or %10101010
        cp l
        cp 'A'
        inc a
        inc (hl)
        dec b
        dec (hl)
        add hl,bc
        add hl,sp
        adc hl,de
        sbc hl,sp
        add ix,bc
        add ix,ix
        add iy,de
        add iy,iy
        inc bc
        inc ix
        dec sp
        dec iy
        daa
        cpl
        neg
        ccf
        scf
        halt
        di
        ei
        im 0
        im 1
        im 2
        rlca
        rla
        rrca
        rra
        rlc b
        rl (hl)
        rrc c
        rr d
        sla e
        sra h
        srl l
        rld
        rrd
        bit 0,a
        bit 7,(hl)
        set 3,b
        res 5,(hl)
        bit 2,(ix+5)
        set 4,(iy-3)
        res 6,(ix+7Fh)
        rlc (ix+1)
        sra (iy-80h)
        ld a,(ix+2)
        ld (iy-2),b
        ld (ix+3),44h
        add a,(iy+6)
        inc (ix+1)
        dec (iy-1)
        ld ixh,a
        ld a,iyl
        ld ixl,12h
        add a,ixh
        jp forms
        jp nz,forms
        jp z,forms
        jp nc,forms
        jp c,forms
        jp po,forms
        jp pe,forms
        jp p,forms
        jp m,forms
        jp (hl)
        jp (ix)
        jp (iy)
        jr forms2
        jr nc,forms2
        djnz forms2
forms2: call forms
        call nz,forms
        call m,forms
        ret
        ret z
        ret pe
        reti
        retn
        rst 0
        rst 8
        rst 38h
        in a,(0A8h)
        in b,(c)
        in l,(c)
        out (0A8h),a
        out (c),d
        out (c),a
        ini
        inir
        ind
        indr
        outi
        outd
        otdr
        ret
result: .dw 0,0,0
table:  .db 9,3,7,1,8,2,6,4,5,0
tabend:
text:   .db "Velmox ",'A',"ssembler",0
textend:
vdpregs:
        .db 0,0E0h,BUFFER/400h,80h,1,36h,7,0F4h
words:  .dw start,forms2,tabend-table,'Z'
        .block 4
        .fill 3,0E5h
last:   .db (last-start)/256,(last-start)%256
        .end
