#
#d
#defcont \ x
0FFh	;c
label1:: nop
