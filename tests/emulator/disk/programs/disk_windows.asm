; The same as disk_ports.asm through the register windows of slot 2: the read through 7FF8h-7FFFh
; (data by LD A,(DE), the request lines at 7FFFh before and after into E003h-E004h), the seek
; through 7F80h-7F87h and the write through BFB8h-BFBFh.
        .org 0C000h
        di
        ld sp,0F000h
        ld a,0E8h
        out (0A8h),a            ; slot 2 at 4000h-BFFFh, RAM at C000h
        xor a
        ld (7FF9h),a            ; track 0
        ld a,1
        ld (7FFCh),a            ; side 1, drive A
        ld (7FFAh),a            ; sector 1
        ld a,80h
        ld (7FF8h),a            ; read sector
        ld a,(7FFFh)
        ld (0E003h),a
        ld hl,0D000h
        ld de,7FFBh
        ld bc,512
rd:     ld a,(de)
        ld (hl),a
        inc hl
        dec bc
        ld a,b
        or c
        jr nz,rd
        ld a,(7FFFh)
        ld (0E004h),a
        ld a,(7FF8h)
        ld (0E000h),a
        ld a,2
        ld (7F83h),a
        ld a,10h
        ld (7F80h),a            ; seek
        ld a,(7F81h)
        ld (0E001h),a
        xor a
        ld (0BFBCh),a           ; side 0, drive A
        ld a,3
        ld (0BFBAh),a
        ld a,0A0h
        ld (0BFB8h),a           ; write sector
        ld hl,0D000h
        ld bc,512
wr:     ld a,(hl)
        ld (0BFBBh),a
        inc hl
        dec bc
        ld a,b
        or c
        jr nz,wr
        ld a,(0BFB8h)
        ld (0E002h),a
        ld a,0F0h
        out (0A8h),a
        halt
        .end
