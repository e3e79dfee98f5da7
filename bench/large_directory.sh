#!/bin/sh
# One conversion in a directory of many long-named files (default 100000):
# kivo reads the directory to find a name given in small letters and to see
# that the new target's name is free, and names all of it (sorted, every
# long name given its short alias) for a source given by its alias. Median
# wall time of several runs, against the same conversion in a directory of
# one file.
#   bench/large_directory.sh [build-dir]   KIVO_BENCH_FILES sets the count
set -eu
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
kivo=$build/bin/kivo
[ -x "$kivo" ] || { echo "no $kivo: build the kivo target first" >&2; exit 1; }
files=${KIVO_BENCH_FILES:-100000}
runs=${KIVO_BENCH_RUNS:-5}

work=$(mktemp -d "${TMPDIR:-/tmp}/kivo-directory.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/many" "$work/few"
# Long names that share their first characters, as a directory of reports
# or photographs has them: every one needs a short alias.
(cd "$work/many" && seq -f 'quarterly-report-of-the-department-%06g.txt' 1 "$files" | xargs touch)
for place in many few; do
    printf 'A line of text.\r\n' > "$work/$place/notes.txt"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Seconds of one conversion in a directory: once place source document
once() {
    cd "$work/$1"
    rm -f "$3"
    start=$(date +%s%N)
    "$kivo" "$2" < /dev/null > log 2>&1
    end=$(date +%s%N)
    [ -f "$3" ] || { echo "no $3 made in $1:" >&2; cat log >&2; exit 1; }
    rm -f "$3"
    awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}
series() {  # series name place source document
    : > "$work/$1.times"
    i=0
    while [ "$i" -lt "$runs" ]; do
        once "$2" "$3" "$4" >> "$work/$1.times"
        i=$((i + 1))
    done
    median < "$work/$1.times"
}
plain_s=$(series plain many notes.txt NOTES.EXE)
alias_s=$(series alias many 'QUARTE~1.TXT' 'QUARTE~1.EXE')
few_s=$(series few few notes.txt NOTES.EXE)
echo "one conversion, median of $runs runs:"
echo "  directory of $files files, notes.txt      $plain_s s"
echo "  directory of $files files, QUARTE~1.TXT   $alias_s s"
echo "  directory of 1 file, notes.txt             $few_s s"
