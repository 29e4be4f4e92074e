#!/usr/bin/env bash
# Builds both deliverables, the host and the tests, and runs every test.
# BUILD_DIR and CMAKE_ARGS may be set to make another build (CI's sanitizer build).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build="${BUILD_DIR:-build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
