#!/usr/bin/env bash
# Puts korvane, velmox and launcher into the desktop's menus: a .desktop entry and the
# program's own SVG icon each, in the user's data folder ($XDG_DATA_HOME, ~/.local/share).
# The programs stay where they were built (build/bin/, or the folder given). Korvane adds its
# file types (.asm, .cap) to its entry at its first start.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$(cd "${1:-$root/build/bin}" && pwd)"
data="${XDG_DATA_HOME:-$HOME/.local/share}"
apps="$data/applications"
icons="$data/icons/hicolor/scalable/apps"
mkdir -p "$apps" "$icons"

# A path quoted for an Exec key: inside double quotes " ` $ \ are escaped, % is doubled, and
# the value escapes each backslash once more.
exec_quote() {
  local s="$1"
  s="${s//\\/\\\\}"; s="${s//\"/\\\"}"; s="${s//\`/\\\`}"; s="${s//\$/\\\$}"; s="${s//%/%%}"
  s="\"$s\""
  printf '%s' "${s//\\/\\\\}"
}

# entry NAME TITLE GENERIC-NAME CATEGORIES [EXEC-ARGUMENT]
entry() {
  local program="$bin/$1"
  [ -x "$program" ] || { echo "install-desktop: $program is not built" >&2; exit 1; }
  cp "$root/data/icons/$1.svg" "$icons/$1.svg"
  {
    echo "[Desktop Entry]"
    echo "Type=Application"
    echo "Name=$2"
    echo "GenericName=$3"
    echo "Exec=$(exec_quote "$program")${5:+ $5}"
    echo "Icon=$1"
    echo "Terminal=false"
    echo "Categories=$4"
  } > "$apps/$1.desktop.tmp"
  mv "$apps/$1.desktop.tmp" "$apps/$1.desktop"
  echo "$apps/$1.desktop"
}

entry korvane Korvane "Z80 assembler IDE" "Development;IDE;" "%f"
entry velmox VELMOX "MSX emulator" "Game;Emulator;"
entry launcher Launcher "Kestrel emulator launcher" "Game;Emulator;"
if command -v update-desktop-database > /dev/null; then update-desktop-database "$apps" || true; fi
if command -v gtk-update-icon-cache > /dev/null; then gtk-update-icon-cache -q -t "$data/icons/hicolor" || true; fi
