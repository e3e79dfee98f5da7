#!/bin/sh
# Size of the reader stub every document carries, the reader program inside
# it, and the libraries it needs at run time.
#   bench/stub_size.sh [build-dir]      (default: build next to bench/)
set -eu
build=${1:-$(dirname "$0")/../build}
stub=$build/bin/kivo-stub
program=$build/reader/kivo-reader
[ -f "$stub" ] || { echo "no $stub: build the kivo-stub target first" >&2; exit 1; }

echo "reader stub:     $(stat -c %s "$stub") bytes ($stub)"
if [ -f "$program" ]; then
    echo "reader program:  $(stat -c %s "$program") bytes as linked"
    stripped=$(mktemp)
    strip -o "$stripped" "$program" 2>/dev/null || cp "$program" "$stripped"
    echo "                 $(stat -c %s "$stripped") bytes stripped"
    rm -f "$stripped"
fi
echo "size goal:       15244 bytes"
echo "run-time libraries:"
ldd "$stub" | sed 's/^/    /'
