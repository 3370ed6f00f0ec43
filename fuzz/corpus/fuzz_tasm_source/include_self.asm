 #include "a.asm"
 .db 1
