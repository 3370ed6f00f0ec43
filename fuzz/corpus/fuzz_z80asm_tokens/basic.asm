start:  ld  a,$FF ; load
#include "macro's.asm" ; x
#define FOO(a,b) a+b
	.ORG $9000-7
0ah,0bh 0ah0ah %1021 "abc
