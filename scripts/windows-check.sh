#!/usr/bin/env bash
# The plug-in as Windows code: every plug-in source compiled (syntax only)
# by the mingw-w64 cross compiler at both toolkit levels, as a Unicode build
# with Windows' 16-bit wchar_t. Windows' own headers come from the
# toolchain: the stand-in's host/win/include is left off the path, so only
# the plug-in's headers and the stand-in toolkit and class library (which
# include <windows.h> like any Windows code) are added.
set -euo pipefail
cd "$(dirname "$0")/.."
export CXX_WIN="${MINGW_CXX:-x86_64-w64-mingw32-g++-win32}"
command -v "$CXX_WIN" >/dev/null || { echo "windows-check: $CXX_WIN not found (scripts/setup.sh installs it)" >&2; exit 1; }
export FLAGS="-std=c++20 -fsyntax-only -Werror=deprecated-declarations -DUNICODE -D_UNICODE -Iinclude -Ihost/toolkit/include -Ihost/afx/include"
echo 'static_assert(sizeof(wchar_t) == 2, "16-bit wchar_t");' | $CXX_WIN $FLAGS -x c++ -

LOG="$(mktemp -d)"
export LOG
trap 'rm -rf "$LOG"' EXIT

# One source at one level ("509:5.0C9"); its messages land in the log folder.
check_one() {
    local level="${2%%:*}" deliverable="${2#*:}"
    local out="$LOG/$(echo "$1" | tr / _).$level"
    # shellcheck disable=SC2086
    $CXX_WIN $FLAGS -DPRO_TK_LEVEL="$level" -DBW_DELIVERABLE="\"$deliverable\"" "$1" >"$out" 2>&1 || mv "$out" "$out.failed"
}
export -f check_one

sources=(frame/*.cpp model_tools/*.cpp table_tools/*.cpp drawing_tools/*.cpp)
for build in 509:5.0C9 503:5.0C3; do
    printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -I{} bash -c 'check_one "$1" "$2"' _ {} "$build"
done
failed=("$LOG"/*.failed)
if [ -e "${failed[0]}" ]; then
    for f in "${failed[@]}"; do
        echo "windows-check: $(basename "$f" .failed) does not compile as Windows code:" >&2
        cat "$f" >&2
    done
    exit 1
fi
echo "windows-check: ${#sources[@]} plug-in sources compile as Windows code at levels 509 and 503"
