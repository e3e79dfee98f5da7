#!/usr/bin/env bash
# Runs every benchmark against one build: stub size, first screen, page
# down, going to a page, finding, conversion, and kivopop's relaying and keys
# (installs less and tmux, which they measure against, when missing).
#   bench/run.sh [build-dir]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/packages.sh"
kivo_install_packages bench
build=$(cd "${1:-$here/../build}" && pwd)
cmake --build "$build" --target kivo-stub kivo bench_first_screen bench_page_down \
  bench_go_to_page bench_find bench_relay bench_popup_keys
"$here/stub_size.sh" "$build"
echo
"$build/bin/bench_first_screen"
echo
"$build/bin/bench_page_down"
echo
"$build/bin/bench_go_to_page"
echo
"$build/bin/bench_find"
echo
"$here/convert.sh" "$build"
echo
"$build/bin/bench_relay"
echo
"$build/bin/bench_popup_keys"
echo
"$here/large_directory.sh" "$build"
