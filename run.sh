#!/usr/bin/env bash
# Builds the suite and starts a program: the IDE by default, or the one named first
# (korvane, velmox, launcher, tasm); further arguments are passed on to it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/build.sh" >&2
program="korvane"
case "${1:-}" in
  korvane|velmox|launcher|tasm) program="$1"; shift ;;
esac
exec "$root/build/bin/$program" "$@"
