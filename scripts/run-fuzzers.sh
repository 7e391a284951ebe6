#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, each from its seed corpus
# (fuzz/corpus/<name>/ when it exists). Fails when a target finds a crash, leak or timeout.
set -euo pipefail
dir=$(cd "$1" && pwd)
secs=${2:-30}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
status=0
shopt -s nullglob
for f in "$dir"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f"); name=${name#fuzz_}
  work=$(mktemp -d)
  seeds=()
  [ -d "$ROOT/fuzz/corpus/$name" ] && seeds+=("$ROOT/fuzz/corpus/$name")
  echo "== fuzz $name for ${secs}s"
  if ! (cd "$work" && "$f" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
          -print_final_stats=1 "$work" "${seeds[@]}" 2>&1 | tail -n 15); then
    status=1
  fi
  # A crash leaves an artifact file in the work folder.
  if compgen -G "$work/crash-*" >/dev/null || compgen -G "$work/leak-*" >/dev/null \
     || compgen -G "$work/timeout-*" >/dev/null; then
    echo "fuzz $name: failure artifacts:"; ls "$work"
    status=1
  fi
  rm -rf "$work"
done
exit $status
