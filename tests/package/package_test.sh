#!/usr/bin/env bash
# The Debian package as CI checks it, one step a mode:
#   build     make it with cpack and unpack it into a temporary root
#   lintian   no lintian errors, no hardening or unneeded-section tags, the
#             copyright file clean
#   copyright the copyright file parsed as machine-readable: the zlib licence
#             for every file, and the same text as LICENSE
#   contents  the layout, Depends and Recommends
#   man       the man pages lint clean and render with man -l from the root
# Usage: package_test.sh MODE BUILD_DIR WORK_DIR WITH_KIVOPOP(0|1)
# Nothing is ever installed into the machine.
set -euo pipefail
mode=$1 build_dir=$2 work=$3 with_kivopop=$4
root=$work/root
fail() { echo "FAIL: $*" >&2; exit 1; }

pages=(kivo)
[ "$with_kivopop" = 1 ] && pages+=(kivopop)

case $mode in
build)
  rm -rf "$work"
  mkdir -p "$work"
  if ! cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    fail "cpack did not make the package"
  fi
  debs=("$work"/kivo_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one kivo_*.deb, found: ${debs[*]}"
  echo "${debs[0]}" > "$work/deb-path"
  dpkg-deb -f "${debs[0]}" Version > "$work/version"
  dpkg-deb -x "${debs[0]}" "$root"
  echo "made and unpacked $(basename "${debs[0]}")"
  ;;
lintian)
  deb=$(cat "$work/deb-path")
  lintian --fail-on error "$deb" || fail "lintian reports errors for $(basename "$deb")"
  # Down to the informational tags: the programs are hardened (PIE,
  # BIND_NOW, fortified calls) and carry no .comment, and the copyright
  # file is machine-readable as lintian reads it.
  tags=$(lintian -I "$deb" 2>&1 | grep -E "hardening-|binary-has-unneeded-section|copyright|dep5" || true)
  [ -z "$tags" ] || fail "lintian: $tags"
  ;;
copyright)
  file=$root/usr/share/doc/kivo/copyright
  # python3-debian's strict parser: every paragraph and field as the format
  # has them.
  /usr/bin/python3 - "$file" "$(dirname "$0")/../../LICENSE" <<'PY' || fail "the copyright file is not machine-readable"
import sys
import debian.copyright as dc
with open(sys.argv[1]) as f:
    c = dc.Copyright(f, strict=True)
assert c.header.upstream_name == "kivo", c.header.upstream_name
files = list(c.all_files_paragraphs())
assert [p.files for p in files] == [("*",)], [p.files for p in files]
assert files[0].license.synopsis == "Zlib", files[0].license.synopsis
licences = {p.license.synopsis: p.license.text for p in c.all_license_paragraphs()}
assert set(licences) == {"Zlib"}, licences
with open(sys.argv[2]) as f:
    wanted = f.read().split("\n", 2)[2].strip()
assert licences["Zlib"].strip() == wanted, "the licence text differs from LICENSE"
PY
  ;;
contents)
  deb=$(cat "$work/deb-path")
  version=$(cat "$work/version")
  arch=$(dpkg --print-architecture)
  [ "$(basename "$deb")" = "kivo_${version}_${arch}.deb" ] || fail "package file name $(basename "$deb")"
  depends=$(dpkg-deb -f "$deb" Depends)
  wanted_depends=(libc6 libstdc++6)
  [ "$with_kivopop" = 1 ] && wanted_depends+=(libvterm0)
  for p in "${wanted_depends[@]}"; do
    [[ ", $depends," == *", $p "* || ", $depends," == *", $p,"* ]] || fail "Depends lacks $p: $depends"
  done
  [ "$(dpkg-deb -f "$deb" Recommends)" = cups-client ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
  [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"
  # A project address as the maintainer (set with KIVO_PACKAGE_MAINTAINER),
  # and no home page.
  maintainer=$(dpkg-deb -f "$deb" Maintainer)
  [[ $maintainer == *"<"*@*">" ]] || fail "Maintainer: $maintainer"
  [ -z "$(dpkg-deb -f "$deb" Homepage)" ] || fail "Homepage: $(dpkg-deb -f "$deb" Homepage)"
  files=(usr/bin/kivo usr/share/kivo/KIVO-DOC.EXE usr/share/doc/kivo/README.md
         usr/share/doc/kivo/copyright usr/share/doc/kivo/changelog.gz)
  [ "$with_kivopop" = 1 ] && files+=(usr/bin/kivopop)
  for p in "${pages[@]}"; do files+=("usr/share/man/man1/$p.1.gz"); done
  for f in "${files[@]}"; do [ -f "$root/$f" ] || fail "the package lacks /$f"; done
  for f in usr/bin/kivo usr/share/kivo/KIVO-DOC.EXE; do [ -x "$root/$f" ] || fail "/$f is not executable"; done
  # Only programs in bin: the manual document is data in share/kivo.
  for f in "$root"/usr/bin/*; do
    case $(basename "$f") in kivo|kivopop) ;; *) fail "unexpected /usr/bin/$(basename "$f")" ;; esac
  done
  ;;
man)
  export MANWIDTH=80 MANPAGER=cat PAGER=cat MAN_DISABLE_SECCOMP=1 LC_ALL=C.UTF-8
  # Both sources lint clean, whether or not kivopop is built yet.
  for p in kivo kivopop; do
    source_page=$build_dir/docs/man/$p.1
    out=$(groff -ww -z -man "$source_page" 2>&1) || fail "groff fails on $p.1"
    [ -z "$out" ] || fail "groff warns on $p.1: $out"
    # mandoc comes with the tests' packages: without it this check fails.
    out=$(mandoc -T lint -W style "$source_page" 2>&1) || fail "mandoc lint: $out"
    [ -z "$out" ] || fail "mandoc lint on $p.1: $out"
  done
  sections=(NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES "SEE ALSO")
  variables=(LPDEST PRINTER NO_COLOR COLORTERM SHELL COMSPEC)
  for p in "${pages[@]}"; do
    page=$root/usr/share/man/man1/$p.1.gz
    rendered=$(man --warnings -l "$page" 2> "$work/$p.man-errors") || fail "man -l $p.1.gz fails"
    [ ! -s "$work/$p.man-errors" ] || fail "man -l $p.1.gz warns: $(cat "$work/$p.man-errors")"
    for s in "${sections[@]}"; do
      grep -q "^$s\$" <<< "$rendered" || fail "$p(1) has no section $s"
    done
    environment=$(sed -n '/^ENVIRONMENT$/,/^EXIT STATUS$/p' <<< "$rendered")
    for v in "${variables[@]}"; do
      grep -q "^       $v\b" <<< "$environment" || fail "$p(1) does not describe $v under ENVIRONMENT"
    done
    # Each variable once: two entries for one variable say different things.
    twice=$(grep -oE "^       [A-Z][A-Z_]*" <<< "$environment" | sed "s/^ *//" | sort | uniq -d)
    [ -z "$twice" ] || fail "$p(1) describes $twice twice under ENVIRONMENT"
    [ "$(head -1 <<< "$rendered" | awk '{print $1}')" = "${p^^}(1)" ] || fail "$p(1) heading: $(head -1 <<< "$rendered")"
    # The licence is named where a user looks.
    grep -q "zlib licence" <<< "$rendered" || fail "$p(1) does not name the licence"
  done
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
