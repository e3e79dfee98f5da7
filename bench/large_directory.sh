#!/bin/sh
# Large directories of the shapes real data has, for kivo and for kivopop's
# picker. kivo reads a directory to find a name given in small letters and
# to see that the new target's name is free, and names all of it (sorted,
# every long name given its short alias) for a source given by its alias;
# the picker names it on every Alt-R. Shapes (KIVO_BENCH_FILES, default
# 100000, sets the large counts):
#   report    long names of one six-character stem (quarterly-report-...)
#   one-stem  file000000.txt ...: one stem whose aliases run past FI~10000
#   two-stems data01_NNNN.csv and data02_NNNN.csv, 6000 each: the second
#             stem meets the first at DAT~1000
#   mixed     a camera's IMG_NNNNN.JPG, a logger's sensor-NNNNNN.log, 8.3
#             names, and names in mixed case and beyond ASCII
# kivo: median wall time of KIVO_BENCH_RUNS (default 5) conversions, against
# one in a directory of one file. Picker: Alt-R until the picker is whole,
# the first time and again (bench_picker). No wait lasts more than
# KIVO_BENCH_WAIT seconds (default 30).
#   bench/large_directory.sh [build-dir]   (targets kivo, kivopop, bench_picker)
set -eu
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
kivo=$build/bin/kivo
picker=$build/bin/bench_picker
for program in "$kivo" "$build/bin/kivopop" "$picker"; do
    [ -x "$program" ] || { echo "no $program: build kivo, kivopop and bench_picker first" >&2; exit 1; }
done
files=${KIVO_BENCH_FILES:-100000}
runs=${KIVO_BENCH_RUNS:-5}
bound=${KIVO_BENCH_WAIT:-30}
export KIVO_BENCH_WAIT=$bound

work=$(mktemp -d "${TMPDIR:-/tmp}/kivo-directory.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/few" "$work/report" "$work/one-stem" "$work/two-stems" "$work/mixed"
last=$((files - 1))
(cd "$work/report" && seq -f 'quarterly-report-of-the-department-%06g.txt' 1 "$files" | xargs touch)
(cd "$work/one-stem" && seq -f 'file%06g.txt' 0 "$last" | xargs touch)
(cd "$work/two-stems" && seq -f 'data01_%04g.csv' 0 5999 | xargs touch &&
    seq -f 'data02_%04g.csv' 0 5999 | xargs touch)
(cd "$work/mixed" &&
    seq -f 'IMG_%05g.JPG' 1 $((files * 4 / 10)) | xargs touch &&
    seq -f 'sensor-%06g.log' 1 $((files * 3 / 10)) | xargs touch &&
    seq -f 'D%07g.TXT' 1 $((files * 2 / 10)) | xargs touch &&
    seq -f "$(printf '\303\234bersicht')-%05g.txt" 1 $((files / 20)) | xargs touch &&
    seq -f 'uebersicht-%05g.TXT' 1 $((files / 20)) | xargs touch)
for place in few report; do
    printf 'A line of text.\r\n' > "$work/$place/notes.txt"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Seconds of one conversion in a directory (or the bound, marked "+"):
#   once place source document
once() {
    cd "$work/$1"
    rm -f "$3"
    start=$(date +%s%N)
    status=0
    timeout "$bound" "$kivo" "$2" < /dev/null > log 2>&1 || status=$?
    end=$(date +%s%N)
    if [ "$status" = 124 ]; then
        echo "$bound+"
        return
    fi
    [ -f "$3" ] || { echo "no $3 made in $1:" >&2; cat log >&2; exit 1; }
    rm -f "$3"
    awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}
series() {  # series place source document
    : > "$work/times"
    i=0
    while [ "$i" -lt "$runs" ]; do
        once "$1" "$2" "$3" >> "$work/times"
        # A run that reached the bound says enough.
        if grep -q '+' "$work/times"; then
            echo "$bound+"
            return
        fi
        i=$((i + 1))
    done
    median < "$work/times"
}
pick() {  # pick place: Alt-R until the picker shows
    "$picker" "$work/$1" "$build/bin/kivopop" || true
}

echo "kivo, one conversion, median of $runs runs (seconds):"
printf '  %-44s %s\n' "1 file, notes.txt" "$(series few notes.txt NOTES.EXE)"
printf '  %-44s %s\n' "report: $files files, notes.txt" "$(series report notes.txt NOTES.EXE)"
printf '  %-44s %s\n' "report: $files files, QUARTE~1.TXT" "$(series report 'QUARTE~1.TXT' 'QUARTE~1.EXE')"
printf '  %-44s %s\n' "one-stem: $files files, FIL~1000.TXT" "$(series one-stem 'FIL~1000.TXT' 'FIL~1000.EXE')"
printf '  %-44s %s\n' "two-stems: 12000 files, DAT~6000.CSV" "$(series two-stems 'DAT~6000.CSV' 'DAT~6000.EXE')"
printf '  %-44s %s\n' "mixed: $files files, SENSOR~1.LOG" "$(series mixed 'SENSOR~1.LOG' 'SENSOR~1.EXE')"
echo "kivopop, Alt-R until the picker is whole:"
for place in few report one-stem two-stems mixed; do
    printf '  %-12s %s\n' "$place" "$(pick "$place")"
done
