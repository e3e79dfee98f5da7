# Debian packages that the build (and, with "tests", the tests; with "bench",
# the benchmarks; with "fuzz", the libFuzzer targets) need; installs the
# missing ones through apt-get, as root (sudo when not root).
kivo_install_packages() {
  # dpkg-dev and file: cpack computes the Debian package's Depends with them.
  # libvterm: kivopop's model of the screen (and the tests' terminal).
  # libzopfli: the blocks and matches of the stub's compressed reader.
  local wanted=(g++ cmake make pkg-config dpkg-dev file libvterm-dev libzopfli-dev)
  # The tests start a print scheduler of their own (CUPS with a PDF
  # printer), check the package with lintian and python3-debian (its
  # copyright file), render the man pages, and run kivopop once inside the
  # real GNU screen.
  if [ "${1:-}" = tests ]; then
    wanted+=(libgtest-dev zlib1g-dev cups cups-client printer-driver-cups-pdf less lintian python3-debian
             groff mandoc man-db screen)
  fi
  # The fuzz targets build with clang and its libFuzzer, beside the tests.
  if [ "${1:-}" = fuzz ]; then
    wanted+=(clang libclang-rt-dev libgtest-dev zlib1g-dev)
  fi
  # The benchmarks measure against less and tmux.
  if [ "${1:-}" = bench ]; then
    wanted+=(less tmux)
  fi
  local missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Run as a command (bash scripts/packages.sh [tests|bench|fuzz]) it installs
# that set at once.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  kivo_install_packages "$@"
fi
