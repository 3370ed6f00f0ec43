x .equ y
y .set x
z nop
z nop
 .addinstr FOO * 12 2 R1 1
 foo z
 .echo "hi"
 .echo 1/0
 ld a,(ix+200)
