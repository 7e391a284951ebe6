#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, each from its seed corpus
# (fuzz/corpus/<name>/ when it exists), FUZZ_JOBS targets at a time (default: one per core).
# Each target's report is printed in one piece when it ends. Fails when a target finds a crash,
# leak or timeout.
set -euo pipefail
dir=$(cd "$1" && pwd)
secs=${2:-30}
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 4)}
ROOT=$(cd "$(dirname "$0")/.." && pwd)

run_one() { # target executable
  local f=$1 name work status=0
  name=$(basename "$f"); name=${name#fuzz_}
  work=$(mktemp -d)
  local seeds=()
  [ -d "$ROOT/fuzz/corpus/$name" ] && seeds+=("$ROOT/fuzz/corpus/$name")
  local out
  if ! out=$(cd "$work" && "$f" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
               -print_final_stats=1 "$work" "${seeds[@]}" 2>&1); then
    status=1
  fi
  # A crash leaves an artifact file in the work folder.
  # It is kept in the build's fuzz-artifacts folder and, when small, printed in hexadecimal, so
  # that a CI log alone is enough to reproduce the failure.
  local artifact note=""
  for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-*; do
    [ -e "$artifact" ] || continue
    mkdir -p "$dir/fuzz-artifacts/$name"
    cp "$artifact" "$dir/fuzz-artifacts/$name/"
    note+=$'\n'"fuzz $name: failure artifact $(basename "$artifact") ($(stat -c %s "$artifact") bytes), kept in $dir/fuzz-artifacts/$name"
    if [ "$(stat -c %s "$artifact")" -le 4096 ]; then
      note+=$'\n'"$(od -An -tx1 -v "$artifact")"
    fi
    status=1
  done
  # A failure shows enough of its report for the stack and the reproducer.
  local lines=15
  [ $status -ne 0 ] && lines=120
  printf '== fuzz %s for %ss%s\n%s\n' "$name" "$secs" "$([ $status -ne 0 ] && echo ' FAILED')" \
    "$(printf '%s\n' "$out" | tail -n $lines)$note"
  rm -rf "$work"
  return $status
}
export -f run_one
export ROOT secs dir

shopt -s nullglob
targets=()
for f in "$dir"/fuzz/fuzz_*; do
  [ -x "$f" ] && targets+=("$f")
done
[ ${#targets[@]} -eq 0 ] && exit 0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}
