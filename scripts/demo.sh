#!/usr/bin/env bash
# Builds the host and the 5.0C9 plug-in, then plays the demo trail on a fresh
# copy of the example working directory, with a fresh user profile and a fresh
# copy of the installed plug-in folder.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target bwhost Brasswork5.0C9 Brasswork5.0C9_files >/dev/null
run=$(mktemp -d /tmp/bwdemo-XXXXXX)
cp -r examples/. "$run/work"
cp -r build/plugins/Brasswork5.0C9 "$run/plugin"
mkdir -p "$run/profile"
echo "# demo folder: $run" >&2
exec build/bin/bwhost --plugin "$run/plugin/protk.dat" --workdir "$run/work" --profile "$run/profile" \
  examples/demo.trail
