#pragma once
// A BASIC binary for the tests that run programs: it clears the screen, prints HELLO through the
// BIOS and waits at "done". Our tasm makes HELLO.BIN and its listing with the label table,
// hello.lst, in a test's folder.
#include <QImage>
#include <QTemporaryDir>

#include "tests/support/TestSupport.h"

namespace hello {

inline const char* const kSource =
    "CHPUT .equ 00A2h\nCLS .equ 00C3h\n .org 9000h-7\n .db 0FEh\n .dw start,finish,start\n"
    "start: xor a\n call CLS\n ld hl,text\nprint: ld a,(hl)\n or a\n jr z,done\n call CHPUT\n"
    " inc hl\n jr print\ndone: jr done\ntext: .db \"HELLO\",0\nfinish:\n .end\n";

inline bool Assemble(const QTemporaryDir& dir) {
  testsupport::writeFile(dir.filePath("hello.asm"), kSource);
  const testsupport::TRun r = testsupport::RunProgram(
      "tasm",
      {"-80", "-b", "-lal", dir.filePath("hello.asm"), dir.filePath("HELLO.BIN"), dir.filePath("hello.lst")});
  return r.ExitCode == 0;
}

// Pixels from row top to bottom that differ from the border's colour (the top left pixel): the
// program's line lies above row kLineBottom, and nothing else after its CLS.
inline constexpr int kLineBottom = 70;
inline int Inked(const QImage& image, int top, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != image.pixel(0, 0);
  return n;
}

}  // namespace hello
