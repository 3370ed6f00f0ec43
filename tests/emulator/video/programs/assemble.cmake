# Assembles one test program written in TASM syntax with pasmo, which knows the same Z80 code
# but spells the directives without their dot and has no #include: the source is rewritten
# (includes inlined, .org/.db/.dw/.equ/.end/.fill/.block renamed) into a file beside the output.
# Usage: cmake -DSRC=file.asm -DOUT=file.rom -DPASMO=/usr/bin/pasmo -P assemble.cmake
get_filename_component(dir ${SRC} DIRECTORY)

function(read_tasm file result)
  file(STRINGS ${file} lines)
  set(out "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^#include[ \t]+\"([^\"]+)\"")
      read_tasm(${dir}/${CMAKE_MATCH_1} inner)
      string(APPEND out "${inner}")
      continue()
    endif()
    string(REGEX REPLACE "([ \t])\\.(org|db|dw|equ|end)([ \t]|$)" "\\1\\2\\3" line "${line}")
    string(REGEX REPLACE "([ \t])\\.(fill|block)([ \t]|$)" "\\1ds\\3" line "${line}")
    string(APPEND out "${line}\n")
  endforeach()
  set(${result} "${out}" PARENT_SCOPE)
endfunction()

read_tasm(${SRC} text)
file(WRITE ${OUT}.pasmo.asm "${text}")
execute_process(COMMAND ${PASMO} ${OUT}.pasmo.asm ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "assembling ${SRC} failed")
endif()
