#!/usr/bin/env bash
# Builds KIVO and opens the product manual in the reader.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
kivo_install_packages
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKIVO_TESTS=OFF > /dev/null
cmake --build build -j "$(nproc)"
exec build/bin/KIVO-DOC.EXE
