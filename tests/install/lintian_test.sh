#!/usr/bin/env bash
# The Debian package as Debian's policy checker sees it: lintian may report
# nothing worse than information (no error, no warning).
# Usage: lintian_test.sh BUILD_DIR VERSION
source "$(dirname "$0")/lib.sh"
build=$1 version=$2

make_package "$build" "$version"
# Root is warned about on stderr; the tags go to stdout.
set +e
tags=$(lintian --fail-on error,warning --display-info "$deb" 2>"$scratch/lintian.err")
status=$?
set -e
[ $status -eq 0 ] || fail "lintian ($status) on $(basename "$deb"):
$tags
$(grep -v 'running with root privileges' "$scratch/lintian.err" || true)"
echo "lintian: $(basename "$deb") has no error or warning${tags:+; information:
$tags}"
