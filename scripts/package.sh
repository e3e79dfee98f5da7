#!/usr/bin/env bash
# Builds KIVO and its Debian package build/kivo_<version>_<arch>.deb
# (installs the build's Debian packages through apt-get when they are missing).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
kivo_install_packages
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKIVO_TESTS=OFF > /dev/null
cmake --build build -j "$(nproc)"
cd build
cpack -G DEB
