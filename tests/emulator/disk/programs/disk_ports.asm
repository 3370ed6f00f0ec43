; Through ports D0h-D4h: reads sector 1 of track 0, side 1 of drive A into D000h-D1FFh, seeks to
; track 2 and writes those bytes to its sector 3, side 0. E000h-E002h keep the status after the
; read, the track register after the seek and the status after the write. Runs from RAM at C000h.
        .org 0C000h
        di
        ld sp,0F000h
        xor a
        out (0D1h),a            ; track 0
        ld a,1
        out (0D4h),a            ; side 1, drive A
        out (0D2h),a            ; sector 1
        ld a,80h
        out (0D0h),a            ; read sector
        ld hl,0D000h
        ld bc,00D3h             ; B = 0: 256 bytes a pass
        inir
        inir
        in a,(0D0h)
        ld (0E000h),a
        ld a,2
        out (0D3h),a
        ld a,10h
        out (0D0h),a            ; seek to the data register's track
        in a,(0D1h)
        ld (0E001h),a
        xor a
        out (0D4h),a            ; side 0
        ld a,3
        out (0D2h),a
        ld a,0A0h
        out (0D0h),a            ; write sector
        ld hl,0D000h
        ld bc,00D3h
        otir
        otir
        in a,(0D0h)
        ld (0E002h),a
        halt
        .end
