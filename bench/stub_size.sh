#!/bin/sh
# Size of the reader stub every document carries: its TextOrigin, the bytes
# the loader reads, the padding up to TextOrigin, what the bytes are spent
# on, and the libraries it needs at run time.
#   bench/stub_size.sh [build-dir]      (default: build next to bench/)
set -eu
build=${1:-$(dirname "$0")/../build}
stub=$build/bin/kivo-stub
program=$build/stub/kivo-reader
[ -f "$stub" ] || { echo "no $stub: build the kivo-stub target first" >&2; exit 1; }

echo "reader stub:     $(stat -c %s "$stub") bytes ($stub); its TextOrigin; the DOS stub: 15244"
[ -f "$stub.sizes" ] && cat "$stub.sizes"
if [ -f "$program" ] && nm "$program" > /dev/null 2>&1; then
    echo "largest functions and objects of the reader program (zero-filled ones left out):"
    nm --size-sort --reverse-sort -S -C "$program" | awk '$3 !~ /^[bB]$/' | head -n 15 |
        while read -r _ size _ name; do printf '    %d\t%s\n' "0x$size" "$name"; done
fi
echo "run-time libraries:"
ldd "$stub" 2>&1 | sed 's/^/    /'
