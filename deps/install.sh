#!/bin/sh
# Installs the Debian packages of debian-packages.txt that the given needs
# (programs, browser, tests ...) name and that are not installed yet; of
# alternatives "a|b", the first, unless one of them is there. With --list it
# only prints the packages those needs name, installed or not.
#   install.sh [--list] NEED...
set -eu
list=$(dirname "$0")/debian-packages.txt

only_list=
if [ "${1-}" = --list ]; then only_list=1; shift; fi
[ $# -gt 0 ] || { echo "usage: install.sh [--list] NEED..." >&2; exit 2; }

# Every need asked for must be one the list knows, so that a misspelt one is
# not read as needing nothing.
known=$(grep -v '^#' "$list" | awk 'NF { for (i = 2; i <= NF; i++) print $i }' | sort -u)
for need in "$@"; do
  printf '%s\n' "$known" | grep -qx -- "$need" ||
    { echo "install.sh: no package is needed by '$need' (needs: $(echo $known))" >&2; exit 2; }
done

wanted=$(grep -v '^#' "$list" | awk -v needs=" $* " '
  NF { for (i = 2; i <= NF; i++) if (index(needs, " " $i " ")) { print $1; break } }' | sort -u)

if [ -n "$only_list" ]; then
  printf '%s\n' "$wanted"
  exit 0
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=
for alternatives in $wanted; do
  met=
  for p in $(echo "$alternatives" | tr '|' ' '); do installed "$p" && met=1; done
  [ -n "$met" ] || missing="$missing ${alternatives%%|*}"
done
[ -n "$missing" ] || exit 0

echo "Installing:$missing"
if [ "$(id -u)" = 0 ]; then sudo=; else sudo=sudo; fi
$sudo apt-get update -qq
# shellcheck disable=SC2086 # one word a package
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
