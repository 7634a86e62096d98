# Helpers of the install tests: a scratch folder removed on exit, and checks
# that say what went wrong.
set -euo pipefail

scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The keys from the layout chooser to the artist's form, every field typed
# (no sysop, so the board's fields are not asked), saved as AB-ART.APP.
artist_form_keys() {
  local keys='<Enter><Enter><Down><Down><Down><Down><Down><Down><Enter><Enter>'
  local field
  for field in 1 2 3 4 5 6 7; do keys+="answer $field<Enter>"; done
  keys+='N<Enter>'
  for field in 16 17 18; do keys+="answer $field<Enter>"; done
  printf '%s' "${keys}AB<Enter>"
}

# What the artist's form above writes.
artist_form_file() {
  local field
  for field in 1 2 3 4 5 6 7; do printf '"answer %s"\r\n' $field; done
  printf '"N"\r\n'
  for field in 9 10 11 12 13 14 15; do printf '""\r\n'; done
  for field in 16 17 18; do printf '"answer %s"\r\n' $field; done
}

# Every file under a folder with its checksum, to see that nothing changed.
fingerprint() { (cd "$1" && find . -printf '%y %m %p\n' | sort && find . -type f -exec sha256sum {} + | sort); }

# The Debian package made by CPack from a build into the scratch folder; its
# path is left in $deb.
make_package() {
  local build=$1 version=$2
  cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack failed"; }
  deb=$scratch/out/skarnweave_${version}_$(dpkg --print-architecture).deb
  [ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$scratch/out")"
}

# Every form of skwshot run from an install: the screen file a run left, and
# a section of the installed archive through the installed viewer. Usage:
# installed_shots SKWSHOT MAGAZINE_DIR SCREEN_FILE OUT_DIR
installed_shots() {
  local shot=$1 magazine=$2 screen=$3 out=$4 form kind
  mkdir -p "$out"
  while IFS='|' read -r form kind; do
    # shellcheck disable=SC2086
    "$shot" $form "$out/picture" 2>"$out/err" || fail "skwshot $form: $(cat "$out/err")"
    file -b "$out/picture" | grep -q "^$kind" || fail "skwshot $form wrote $(file -b "$out/picture")"
  done <<EOT
$screen|PNG image data, 720 x 400
--aspect $screen|PNG image data, 960 x 720
--html $screen|HTML document
--cells 1,1,10,5 $screen|PNG image data, 90 x 80
--section $magazine/ANSI.1 OPENER A|PNG image data, 720 x 400
--section $magazine/ANSI.1 OPENER B|PNG image data, 720 x 400
--whole --section $magazine/ANSI.1 OPENER A|PNG image data, 720 x
EOT
}
