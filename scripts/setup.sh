#!/usr/bin/env bash
# Installs what the build and the tests need (Debian packages), when missing.
# The package manager's output goes to a log, never to standard output: the
# demo's standard output is the host's transcript alone.
set -euo pipefail
packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev
          libxlsxwriter-dev libminizip-dev python3 python3-openpyxl
          libcairo2-dev libpango1.0-dev fonts-noto-cjk fonts-symbola
          g++-mingw-w64-x86-64-win32 clang libclang-rt-dev)
# Excel 97-2003 workbooks: read with libfreexl and libgsf, written for the tests with xlwt.
packages+=(libfreexl-dev libgsf-1-dev python3-xlwt)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  log="${TMPDIR:-/tmp}/brasswork-setup.log"
  echo "setup: installing ${missing[*]} (log: $log)" >&2
  if ! { $SUDO apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"; } >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "setup: installing packages failed (log: $log)" >&2
    exit 1
  fi
fi
