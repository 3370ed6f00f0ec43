 org 8000h
start: ld a,(ix+fwd)
 jr start
fwd equ 3
 db "x",1+2*3
 .comment |
|
 .8080
 djnz $
