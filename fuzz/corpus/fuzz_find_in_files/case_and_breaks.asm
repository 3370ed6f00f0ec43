LOOP	djnz loop
LOOP:loop
