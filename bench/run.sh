#!/bin/sh
# Runs every benchmark against one build: stub size, first screen, page
# down and conversion.   bench/run.sh [build-dir]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
cmake --build "$build" --target kivo-stub kivo bench_first_screen bench_page_down
"$here/stub_size.sh" "$build"
echo
"$build/bin/bench_first_screen"
echo
"$build/bin/bench_page_down"
echo
"$here/convert.sh" "$build"
