#!/usr/bin/env bash
# Formats the C++ sources (src/, tests/, bench/, fuzz/) with clang-format as .clang-format says.
#   --check   changes nothing; fails, naming each file that is not formatted, when any is not
# Debian 12's clang-format (14) is the reference: another version may lay out a few lines otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null 2>&1 || bash scripts/install-deps.sh clang-format
mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
if [ "${1:-}" = --check ]; then
  unformatted=()
  for f in "${files[@]}"; do
    clang-format "$f" | cmp -s "$f" - || unformatted+=("$f")
  done
  if [ ${#unformatted[@]} -gt 0 ]; then
    echo "Not formatted as .clang-format says (bash scripts/format.sh formats them):"
    printf '  %s\n' "${unformatted[@]}"
    exit 1
  fi
  echo "format: ${#files[@]} files as .clang-format says"
else
  clang-format -i "${files[@]}"
fi
