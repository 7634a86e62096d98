#!/usr/bin/env bash
# The Debian package: made by CPack from the build, its file list and its
# dependencies checked; as root it is installed with dpkg, run once headless,
# removed, and no file of it may be left. Usage: package_test.sh BUILD_DIR VERSION
source "$(dirname "$0")/lib.sh"
build=$1 version=$2

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb=$scratch/out/skarnweave_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$scratch/out")"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort >"$scratch/files"
for file in /usr/bin/skarnweave /usr/bin/skwshot /usr/bin/skwserve \
            /usr/lib/skarnweave/SKW3 /usr/lib/skarnweave/SKW1.DAT /usr/lib/skarnweave/ANSI.1 \
            /usr/lib/skarnweave/ANSI.2 /usr/lib/skarnweave/ARTICLES.1 /usr/lib/skarnweave/ARTICLES.4 \
            /usr/share/man/man1/skarnweave.1.gz /usr/share/man/man1/skwshot.1.gz \
            /usr/share/man/man1/skwserve.1.gz /usr/share/applications/skarnweave.desktop \
            /usr/share/pixmaps/skarnweave.png /usr/share/skarnweave/web/index.html \
            /usr/share/skarnweave/web/skarnweave.js /usr/share/skarnweave/web/skarnweave.wasm \
            /usr/share/skarnweave/web/ANSI.1 /usr/share/skarnweave/web/ARTICLES.4; do
  grep -qx "$file" "$scratch/files" || fail "the package has no $file"
done
! grep -v '^/usr/' "$scratch/files" || fail "the package installs outside /usr"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libc6' <<<"$depends" || fail "the dependencies name no libc6: '$depends'"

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
dpkg -r skarnweave >>"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg -r failed"; }
[ $status -eq 3 ] || fail "the installed magazine ended with $status, not 3 (keys ran out at the main menu)"
[ -s "$scratch/screen" ] || fail "the installed magazine wrote no screen"
while read -r file; do
  [ ! -e "$file" ] || fail "dpkg -r left $file"
done <"$scratch/files"
[ ! -e /usr/lib/skarnweave ] || fail "dpkg -r left /usr/lib/skarnweave"
echo "package $(basename "$deb"): files, dependencies ($depends), installed, run, removed"
