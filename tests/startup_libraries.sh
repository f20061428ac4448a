#!/usr/bin/env bash
# What the programs load before their first window: neither the program nor the start-up
# benchmark nor the bare window it is measured against may load Qt Charts or the OpenGL
# libraries that come with it, whose symbols cost the start-up time in the dynamic loader.
# Only the charts module, loaded when the history window is first built, needs them.
#
#   startup_libraries.sh CHARTS_MODULE PROGRAM...
set -euo pipefail

# libQt6OpenGL also matches libQt6OpenGLWidgets.
heavy='libQt6Charts\.so|libQt6OpenGL'

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

module=$1
shift
loads=$(ldd "$module") || fail "ldd cannot read $module"
# The pattern must see what it looks for, or this check would pass whatever the programs load.
grep -Eq "$heavy" <<<"$loads" || fail "ldd shows no Qt Charts for the charts module $module"

for program in "$@"; do
  loads=$(ldd "$program") || fail "ldd cannot read $program"
  if found=$(grep -E "$heavy" <<<"$loads"); then
    fail "$(basename "$program") loads at start-up:"$'\n'"$found"
  fi
  echo "$(basename "$program"): no Qt Charts, no Qt OpenGL"
done
