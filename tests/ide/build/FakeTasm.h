#pragma once
// A stand-in assembler for driver tests. It prints TASM's banner, pass lines, one error line
// per source line containing BADOP and the summary; writes NAME.obj and NAME.lst beside a
// clean source (no .obj when the source says NOOBJ, 4 KB of zeros for BIGOBJ); waits 3 s for a source saying
// SLOWOP (1 s for NAPOP); records its arguments, TASMTABS, TASMINCLUDE and where its output goes in NAME.args
// / NAME.tabs / NAME.inc / NAME.out; and lifts a soft file size limit for itself.
#include <QFile>
#include <QString>

#include "TestSupport.h"

inline void WriteFakeTasm(const QString& path) {
  testsupport::writeFile(path, R"SH(#!/bin/sh
src=; obj=
for a in "$@"; do
  case "$a" in -*) ;; *) if [ -z "$src" ]; then src=$a; else obj=$a; fi ;; esac
done
ulimit -S -f unlimited 2>/dev/null
printf '%s\n' "$@" > "$src.args"
printf '%s\n' "$TASMTABS" > "$src.tabs"
printf '%s\n' "$TASMINCLUDE" > "$src.inc"
out=$(readlink "/proc/$$/fd/1"); printf '%s\n' "$out" > "$src.out"
echo "TASM Z80 Assembler.       Version 3.2 September, 2001."
echo " Copyright (C) 2001 Squak Valley Software"
if [ ! -r "$src" ]; then echo "tasm: source file open error"; exit 3; fi
if grep -q SLOWOP "$src"; then sleep 3; fi
if grep -q NAPOP "$src"; then sleep 1; fi
echo "tasm: pass 1 complete."
n=0; ln=0
while IFS= read -r line || [ -n "$line" ]; do
  ln=$((ln+1))
  case "$line" in *BADOP*) n=$((n+1)); printf '%s line %04d: unrecognized instruction. (BADOP)\n' "$src" "$ln" ;; esac
done < "$src"
echo "tasm: pass 2 complete."
if [ "$n" -eq 0 ]; then
  grep -q NOOBJ "$src" || printf 'OBJ:%s' "$src" > "$obj"
  if grep -q BIGOBJ "$src"; then head -c 4096 /dev/zero > "$obj"; fi
  echo "listing of $src" > "${src%.*}.lst"
fi
echo "tasm: Number of errors = $n"
[ "$n" -eq 0 ]
)SH");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
