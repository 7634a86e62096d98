#!/usr/bin/env bash
# The installed magazine: `cmake --install` into a prefix that nobody may
# write to, then the `skarnweave` command run from another folder through a
# key script to an application form. The application lands in that folder and
# the prefix stays as installed. A build without the browser reader installs
# no skwserve, and `skarnweave --serve` says so; one without the web page
# none, and `skarnweave --web` says so.
# Usage: installed_test.sh BUILD_DIR VERSION BROWSER_READER(yes|no) WEB_PAGE(yes|no)
source "$(dirname "$0")/lib.sh"
build=$1 version=$2 browser_reader=$3 web_page=$4
servers=; [ "$browser_reader" = no ] || servers=skwserve
web_files=
[ "$web_page" = no ] || web_files="share/skarnweave/web/index.html share/skarnweave/web/skarnweave.js
  share/skarnweave/web/skarnweave.wasm share/skarnweave/web/ANSI.1 share/skarnweave/web/ARTICLES.4"

prefix=$scratch/prefix reader=$scratch/reader
mkdir -p "$reader"
cmake --install "$build" --prefix "$prefix" >/dev/null
skarnweave=$prefix/bin/skarnweave
for file in bin/skarnweave bin/skwshot ${servers:+bin/$servers} lib/skarnweave/SKW3 lib/skarnweave/SKW1.DAT \
            share/man/man1/skarnweave.1.gz share/applications/skarnweave.desktop \
            share/pixmaps/skarnweave.png $web_files; do
  [ -e "$prefix/$file" ] || fail "the install has no $file"
done
desktop-file-validate "$prefix/share/applications/skarnweave.desktop" || fail "the desktop entry is not valid"
[ "$(file -b "$prefix/share/pixmaps/skarnweave.png" | cut -d, -f1-2)" = "PNG image data, 144 x 144" ] ||
  fail "the icon is $(file -b "$prefix/share/pixmaps/skarnweave.png")"
for page in skarnweave skwshot $servers; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null) ||
    fail "man cannot show $page(1)"
  [ -z "$warnings" ] || fail "$page(1): $warnings"
done

# The options of the launcher.
out=$("$skarnweave" --version) || fail "--version failed"
[ "$out" = "skarnweave $version" ] || fail "--version says '$out'"
out=$("$skarnweave" --help) || fail "--help failed"
grep -q '^Usage: skarnweave' <<<"$out" || fail "--help shows no usage: $out"
if [ -n "$servers" ]; then
  out=$("$skarnweave" --serve --help) || fail "--serve --help failed"
  grep -q '^Usage: skwserve' <<<"$out" || fail "--serve does not reach skwserve: $out"
else
  [ ! -e "$prefix/bin/skwserve" ] || fail "a build without the browser reader installed skwserve"
  set +e; err=$("$skarnweave" --serve 2>&1 >/dev/null); status=$?; set -e
  [ $status -eq 1 ] && grep -q 'no browser reader' <<<"$err" || fail "--serve without skwserve: $status, '$err'"
fi
# --web DIR: the static folder, the module, loader and archives compressed too;
# an install without the web page says so.
site=$scratch/site
if [ -n "$web_files" ]; then
  out=$("$skarnweave" --web "$site") || fail "--web failed: $out"
  for file in "$prefix/share/skarnweave/web"/*; do
    name=$(basename "$file")
    cmp -s "$file" "$site/$name" || fail "--web did not copy $name"
    [ "$name" = index.html ] || cmp -s "$file" <(gunzip -c "$site/$name.gz") || fail "--web did not compress $name"
  done
else
  [ ! -e "$prefix/share/skarnweave/web" ] || fail "a build without the web page installed one"
  set +e; err=$("$skarnweave" --web "$site" 2>&1 >/dev/null); status=$?; set -e
  [ $status -eq 1 ] && grep -q 'no web page' <<<"$err" || fail "--web without the page: $status, '$err'"
fi
for bad in --frobnicate -x extra "--version extra" --web "--web a b"; do
  set +e; err=$("$skarnweave" $bad 2>&1 >/dev/null); status=$?; set -e
  [ $status -eq 2 ] || fail "'$bad' ended with $status, not 2"
  grep -q '^Usage: skarnweave' <<<"$err" || fail "'$bad' printed no usage line: $err"
done

before=$(fingerprint "$prefix")
# The run itself, with the prefix read-only: a bind mount in a mount namespace
# of its own where that can be made (root writes through permissions), the
# permissions otherwise.
run='cd "$2" && SKW_CONSOLE=headless SKW_KEYS="$3" SKW_SCREEN="$4" "$1/bin/skarnweave"'
keys=$(artist_form_keys)
set +e
if [ "$(id -u)" = 0 ]; then
  unshare -m --propagation private sh -c \
    'mount --bind -o ro "$1" "$1" || exit 99; touch "$1/probe" 2>/dev/null && exit 98; '"$run" \
    sh "$prefix" "$reader" "$keys" "$scratch/screen"
else
  chmod -R a-w "$prefix"
  sh -c "$run" sh "$prefix" "$reader" "$keys" "$scratch/screen"
fi
status=$?
set -e
[ $status -ne 99 ] || { echo "no read-only mount can be made here"; exit 77; }
[ $status -ne 98 ] || fail "the prefix was not read-only"
[ $status -eq 3 ] || fail "the magazine ended with $status, not 3 (keys ran out at the submenu)"
[ "$(ls -A "$reader")" = "AB-ART.APP" ] || fail "the reader's folder holds: $(ls -A "$reader")"
cmp -s "$reader/AB-ART.APP" <(artist_form_file) || fail "AB-ART.APP holds: $(cat -A "$reader/AB-ART.APP")"
[ "$(fingerprint "$prefix")" = "$before" ] || fail "the run changed the installed prefix"
installed_shots "$prefix/bin/skwshot" "$prefix/lib/skarnweave" "$scratch/screen" "$scratch/shots"
[ "$(fingerprint "$prefix")" = "$before" ] || fail "skwshot changed the installed prefix"
echo "installed magazine: options, a run from a read-only prefix, the application saved, every skwshot form"
