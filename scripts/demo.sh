#!/usr/bin/env bash
# The main job on bundled sample data: decodes the sample capture of the metadata stream and
# writes its text dump to the terminal and to a dump file in <build dir>/dumps.
#   scripts/demo.sh <build dir>
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?usage: scripts/demo.sh <build dir>}
case "$dir" in /*) ;; *) dir="$ROOT/$dir" ;; esac

tool="$dir/tools/vcd_dump/vcd_dump"
sample="$ROOT/data/samples/vcd_sample_scene.pcap"
dumps="$dir/dumps"
if [ ! -x "$tool" ]; then
  echo "demo: $tool is missing (is libpcap-dev installed?)" >&2
  exit 1
fi
mkdir -p "$dumps"

echo "== Metadata stream dump of $sample"
"$tool" --log-folder "$dumps" "$sample"

file=$(ls -t "$dumps"/vcd-*.log 2>/dev/null | head -n 1)
echo
echo "== The dump above is also in: $file"
