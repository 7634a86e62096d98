#!/usr/bin/env bash
# The Debian package: made by CPack from the build, its file list and its
# dependencies checked; as root it is installed with dpkg, run once headless,
# removed, and no file of it may be left. Its dependencies hold nothing of a
# display: the window console's SDL is only recommended.
# Usage: package_test.sh BUILD_DIR VERSION BROWSER_READER(yes|no) WEB_PAGE(yes|no)
source "$(dirname "$0")/lib.sh"
build=$1 version=$2 browser_reader=$3 web_page=$4
web_files=
[ "$web_page" = no ] || web_files="/usr/share/skarnweave/web/index.html /usr/share/skarnweave/web/skarnweave.js
  /usr/share/skarnweave/web/skarnweave.wasm /usr/share/skarnweave/web/ANSI.1 /usr/share/skarnweave/web/ARTICLES.4"

make_package "$build" "$version"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort >"$scratch/files"
for file in /usr/bin/skarnweave /usr/bin/skwshot \
            /usr/lib/skarnweave/SKW3 /usr/lib/skarnweave/SKW1.DAT /usr/lib/skarnweave/skwview \
            /usr/lib/skarnweave/ANSI.1 \
            /usr/lib/skarnweave/ANSI.2 /usr/lib/skarnweave/ARTICLES.1 /usr/lib/skarnweave/ARTICLES.4 \
            /usr/share/man/man1/skarnweave.1.gz /usr/share/man/man1/skwshot.1.gz \
            /usr/share/applications/skarnweave.desktop /usr/share/pixmaps/skarnweave.png \
            /usr/share/doc/skarnweave/copyright /usr/share/doc/skarnweave/changelog.gz $web_files; do
  grep -qx "$file" "$scratch/files" || fail "the package has no $file"
done
for file in /usr/bin/skwserve /usr/share/man/man1/skwserve.1.gz; do
  if [ "$browser_reader" = yes ]; then
    grep -qx "$file" "$scratch/files" || fail "the package has no $file"
  else
    ! grep -qx "$file" "$scratch/files" || fail "the package has $file, but the build no browser reader"
  fi
done
! grep -v '^/usr/' "$scratch/files" || fail "the package installs outside /usr"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libc6' <<<"$depends" || fail "the dependencies name no libc6: '$depends'"
! grep -Eq 'libsdl|libx11|libwayland|libgl|libxcb' <<<"$depends" ||
  fail "a terminal-only install would pull in display libraries: '$depends'"
recommends=$(dpkg-deb -f "$deb" Recommends)
[ "$recommends" = libsdl2-2.0-0 ] || fail "the package recommends '$recommends', not the window's SDL"

if [ "$(id -u)" != 0 ]; then echo "not root: the package is not installed"; exit 77; fi
if dpkg-query -W -f='${Status}' skarnweave 2>/dev/null | grep -q 'ok installed'; then
  echo "a skarnweave package is installed already; it is left alone"; exit 77
fi
dpkg -i "$deb" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg -i failed"; }
mkdir "$scratch/reader"
set +e
(cd "$scratch/reader" && SKW_CONSOLE=headless SKW_KEYS='<Enter><Enter>' SKW_SCREEN="$scratch/screen" skarnweave)
status=$?
set -e
(installed_shots /usr/bin/skwshot /usr/lib/skarnweave "$scratch/screen" "$scratch/shots") || shots=failed
dpkg -r skarnweave >>"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg -r failed"; }
[ $status -eq 3 ] || fail "the installed magazine ended with $status, not 3 (keys ran out at the main menu)"
[ -s "$scratch/screen" ] || fail "the installed magazine wrote no screen"
[ "${shots-}" != failed ] || fail "the packaged skwshot failed"
while read -r file; do
  [ ! -e "$file" ] || fail "dpkg -r left $file"
done <"$scratch/files"
[ ! -e /usr/lib/skarnweave ] || fail "dpkg -r left /usr/lib/skarnweave"
echo "package $(basename "$deb"): files, dependencies ($depends), installed, run, pictures made, removed"
