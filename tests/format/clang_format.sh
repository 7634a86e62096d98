#!/usr/bin/env bash
# The tree's C++ files and .clang-format: with --check, fails naming every
# file that differs from its formatting (the test `format`); without, formats
# them in place (make format). The files are those git tracks, the fuzzing
# corpora aside.
# Usage: clang_format.sh SOURCE_DIR [--check]
set -euo pipefail
cd "$1"
mapfile -t files < <(git ls-files '*.cpp' '*.h' ':!fuzz/corpus')
if [ ${#files[@]} -eq 0 ]; then
  echo "no C++ files found in $1 (is it a git checkout?)" >&2
  exit 1
fi
if [ "${2:-}" = --check ]; then
  clang-format --dry-run -Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
