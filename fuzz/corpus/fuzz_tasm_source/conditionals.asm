#if 1
#ifdef X
#else
#else
#endif
 .end
 nop
