#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: unit and
# end-to-end tests on the release build, unit tests again under
# AddressSanitizer and UBSan. Under CI (CI=true) a test that lacks
# something of the machine, such as a print scheduler that starts, fails;
# elsewhere it is skipped, and the reasons are said once at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
kivo_install_packages tests
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKIVO_TESTS=ON > /dev/null
cmake --build build -j "$jobs"
export KIVO_SKIPPED=$PWD/build/skipped-tests.txt
rm -f "$KIVO_SKIPPED"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKIVO_SANITIZE=ON -DKIVO_TESTS=ON > /dev/null
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L unit --timeout 300

if [ -s "$KIVO_SKIPPED" ]; then
  echo "Skipped, as this is not CI:"
  sort "$KIVO_SKIPPED" | uniq -c | while read -r count why; do echo "  $why ($count tests)"; done
fi
