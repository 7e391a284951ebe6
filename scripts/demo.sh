#!/usr/bin/env bash
# The main job on bundled sample data: the host tool loads the plug-in library, feeds it the
# sample capture of a camera's metadata stream with the bundled task script (a field task and a
# line task), prints the alarms that come out, and writes the outgoing packets - the stream with
# the plug-in's alarms added - as a pcap file, whose metadata dump follows. Then the host plays
# the capture as a video viewer, with the plug-in's display drawn over a mid-grey video, and
# writes the view after every frame as a picture. Last, a forensic search over the bundled
# condensed recording prints its hits.
#   scripts/demo.sh <build dir>
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?usage: scripts/demo.sh <build dir>}
case "$dir" in /*) ;; *) dir="$ROOT/$dir" ;; esac

host="$dir/tools/ryl_host/ryl_host"
dump="$dir/tools/vcd_dump/vcd_dump"
sample="$ROOT/data/samples/vcd_sample_scene.pcap"
tasks="$ROOT/data/tasks/sample_scene.evl"
recording="$ROOT/data/samples/vcd_search_recording.raw"
search_tasks="$ROOT/data/tasks/search_scene.evl"
out="$dir/demo"
for tool in "$host" "$dump"; do
  if [ ! -x "$tool" ]; then
    echo "demo: $tool is missing (is libpcap-dev installed?)" >&2
    exit 1
  fi
done
mkdir -p "$out" "$dir/dumps"

echo "== Alarms of $sample with the tasks of $tasks"
"$host" --script "$tasks" --pcap-out "$out/outgoing.pcap" "$sample"

echo
echo "== Metadata dump of the outgoing packets ($out/outgoing.pcap)"
"$dump" --log-folder "$dir/dumps" "$out/outgoing.pcap"

echo
echo "== The same alarms as JSON Lines"
"$host" --json --script "$tasks" "$sample" 2>/dev/null

echo
echo "== The view of $sample as a video viewer shows it, one picture a frame"
rm -rf "$out/frames"
"$host" --script "$tasks" --frames "$out/frames" "$sample"

echo
echo "== Forensic search over $recording with the tasks of $search_tasks"
"$host" --search --script "$search_tasks" "$recording"

file=$(ls -t "$dir"/dumps/vcd-*.log 2>/dev/null | head -n 1)
echo
echo "== The outgoing packets are in $out/outgoing.pcap, their dump also in $file"
echo "== The frames of the view are in $out/frames/ (frame-0001.png to frame-$(printf %04d "$(ls "$out/frames" | wc -l)").png)"
