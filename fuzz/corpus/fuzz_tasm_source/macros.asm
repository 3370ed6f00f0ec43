 #define M(a,b) ld a,b \ .db "x\n"
#defcont \ nop
 M(b,1)
#if 1+2*3 = 9
 .org $+8
#else
 halt
#endif
 .module m
_l jr _l
 x .equ _l + ~1 & 0FFh
 .fill 3
 .chk 0
 ld (ix-2),x
