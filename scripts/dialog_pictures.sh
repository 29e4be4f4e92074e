#!/usr/bin/env bash
# Draws every shipped dialog (text/resource/*.res) into docs/dialogs/NAME.png
# with the host's --picture option. BUILD_DIR may name another build.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build="${BUILD_DIR:-build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --target bwhost -j"$(nproc)"
mkdir -p docs/dialogs
rm -f docs/dialogs/*.png
for res in text/resource/*.res; do
  name=$(basename "$res" .res)
  "$build/bin/bwhost" --picture "$res" "docs/dialogs/$name.png"
done
echo "$(ls docs/dialogs/*.png | wc -l) pictures in docs/dialogs"
