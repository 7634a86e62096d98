#!/usr/bin/env bash
# Runs each harness for SECONDS on its corpus: the seeds of fuzz/corpus/NAME
# are read, new inputs go to BUILD/fuzz-corpus/NAME, a crash to
# BUILD/fuzz-artifacts/. Fails when any harness finds one, or leaves files
# behind in its TMPDIR.
# Usage: run.sh BUILD SECONDS [NAME...]
set -uo pipefail
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(ansi archive screen_image key_decoder ask_line http)

status=0
mkdir -p "$build/fuzz-artifacts"
for name in "${names[@]}"; do
  found=$build/fuzz-corpus/$name
  log=$build/fuzz-artifacts/$name.log
  tmp=$(cd "$build" && pwd)/fuzz-tmp/$name
  rm -rf "$tmp"
  mkdir -p "$found" "$tmp"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$build/fuzz-artifacts/$name-")
  [ -f "$here/$name.dict" ] && options+=(-dict="$here/$name.dict")
  if ! TMPDIR=$tmp "$build/fuzz/${name}_fuzz" "${options[@]}" "$found" "$here/corpus/$name" >"$log" 2>&1; then
    echo "fuzz $name: FAILED (the input is in $build/fuzz-artifacts/)"
    grep -v '^#' "$log" | tail -40
    status=1
  elif [ -n "$(ls -A "$tmp")" ]; then
    echo "fuzz $name: FAILED, left behind in TMPDIR: $(ls -A "$tmp")"
    status=1
  else
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
    echo "fuzz $name: ${seconds} s, $executions runs, $coverage"
  fi
done
exit $status
