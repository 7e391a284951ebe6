#!/usr/bin/env bash
# The main job on bundled sample data. Until the metadata codec's sample capture exists it
# lists the subsystems that are built.
set -euo pipefail
dir=$1
echo "Subsystems built in $dir:"
for lib in util:"Foundation utilities" vcd_stream:"Metadata stream codec" \
           vcd_config:"Configuration codec and versioning" pipeline:"Metadata pipeline and events" \
           evtmgr:"Rule-language front end" rule_engine:"Rule engine"; do
  name=${lib%%:*}; text=${lib#*:}
  if find "$dir/src" -name "lib$name.a" | grep -q .; then
    printf '  %-12s %s\n' "$name" "$text"
  fi
done
