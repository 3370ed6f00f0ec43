ld	ld a,b
ldir
xld ld
 ld