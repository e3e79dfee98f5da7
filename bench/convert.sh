#!/bin/sh
# Converting a 1 GiB text with kivo against copying it with cp: wall time
# and peak memory of each, and the ratio of the times, with the text in the
# page cache (warm) and read from the disk (cold), on the file system of
# $TMPDIR and on a memory file system (/dev/shm where there is one).
#   bench/convert.sh [build-dir]   KIVO_BENCH_BYTES sets the text size,
#   KIVO_CONVERT_PLACES the directories to convert in (in place of both)
set -eu
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
kivo=$build/bin/kivo
[ -x "$kivo" ] || { echo "no $kivo: build the kivo target first" >&2; exit 1; }
bytes=${KIVO_BENCH_BYTES:-1073741824}

if [ ! -x /usr/bin/time ]; then
    apt-get install -y time >/dev/null 2>&1 || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }
fi

places=${KIVO_CONVERT_PLACES:-"${TMPDIR:-/tmp} $( [ -d /dev/shm ] && [ -w /dev/shm ] && echo /dev/shm)"}
work=
trap 'rm -rf "$work"' EXIT

# One place: the text written there, both series run there.
place() {
work=$(mktemp -d "$1/kivo-convert.XXXXXX")
cd "$work"
# Lines of 70 characters ended by CR LF.
yes "$(printf 'The quick brown fox jumps over the lazy dog, line after line of text.\r')" |
    head -c "$bytes" > BIG.TXT
cat BIG.TXT > /dev/null  # into the page cache, for both runs alike

# Runs a command under /usr/bin/time; prints "seconds kilobytes", the
# seconds read from the clock around it (time's own are in hundredths).
measure() {
    start=$(date +%s.%N)
    /usr/bin/time -f '%M' -o time.out "$@" < /dev/null > log 2>&1 || {
        echo "failed: $*" >&2; cat log >&2; exit 1; }
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" -v k="$(cat time.out)" 'BEGIN { printf "%.4f %s\n", e - s, k }'
}

# Alternate runs of both, each after the dirty pages of the last one are on
# disk (writeback running under one run but not the other would decide the
# figure); the medians count. A warm series reads the text from the page
# cache; a cold one drops the text's cached pages before every run (dd with
# nocache and no count drops them for the whole file, and only for it).
runs=${KIVO_CONVERT_RUNS:-5}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
series() {  # series warm|cold
    : > kivo.times; : > cp.times
    i=0
    while [ "$i" -lt "$runs" ]; do
        rm -f BIG.EXE COPY.TXT; sync
        [ "$1" = cold ] && dd if=BIG.TXT iflag=nocache count=0 status=none
        measure "$kivo" BIG.TXT BIG.EXE >> kivo.times
        size=$(stat -c %s BIG.EXE 2>/dev/null || echo 0)
        rm -f BIG.EXE; sync
        [ "$1" = cold ] && dd if=BIG.TXT iflag=nocache count=0 status=none
        measure cp BIG.TXT COPY.TXT >> cp.times
        i=$((i + 1))
    done
    kivo_s=$(median < kivo.times) kivo_kb=$(awk '{ print $2 }' kivo.times | sort -n | tail -1)
    cp_s=$(median < cp.times) cp_kb=$(awk '{ print $2 }' cp.times | sort -n | tail -1)
    echo "converting $bytes bytes, $1, median of $runs runs:"
    echo "  kivo  $kivo_s s, peak $kivo_kb KiB (document $size bytes)"
    echo "  cp    $cp_s s, peak $cp_kb KiB"
    # Run by run (the two of a pair ran one after the other), the median
    # of the ratios: what a drift of the machine's speed moves least.
    paste -d ' ' kivo.times cp.times | awk '$3 > 0 { print $1 / $3 }' | median |
        awk '{ printf "  ratio kivo / cp  %.3f (median of the pairs'"'"' ratios)\n", $1 }'
}

# Where the file system shares extents (xfs, btrfs), cp and kivo both share
# the text instead of copying it, and kivo still reads it to count its
# lines: that ratio is a figure of its own.
echo "file system of $work: $(stat -f -c %T .)"
series warm
# The pages of a memory file system cannot be dropped: no cold series there.
[ "$(stat -f -c %T .)" = tmpfs ] || series cold
cd /; rm -rf "$work"; work=
}

for where in $places; do place "$where"; echo; done
