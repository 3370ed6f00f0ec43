	café; café
; CAFÉ
lınk
