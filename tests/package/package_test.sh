#!/usr/bin/env bash
# The Debian package as a player gets it: built with CPack from this build tree, unpacked into a
# root of its own with dpkg -x, and the unpacked programs run from there.
#
#   package_test.sh STEP CPACK BUILD_DIR WORK_DIR VERSION APP_ID EV_BUILT CHARTS_DIR
#
# STEP is one of build (makes the package and unpacks it; the other steps need it first),
# lintian, contents, program, velmora-ev, velmora-sim. EV_BUILT is 1 when the build tree has velmora-ev, so
# that a package without it is a fault rather than a skip. CHARTS_DIR is the folder of the
# charts module in the package, e.g. usr/lib/velmora. Exit 77: skipped.
set -euo pipefail

step=$1 cpack=$2 build_dir=$3 work=$4 version=$5 app_id=$6 ev_built=$7 charts_dir=$8
root=$work/root

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

package_file() {
  local debs=("$work"/out/velmora_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package in $work/out"
  echo "${debs[0]}"
}

# A home of its own for a program run, so that nothing reads or writes the user's settings.
own_home() {
  local home
  home=$(mktemp -d "$work/home.XXXXXX")
  mkdir -p "$home/config" "$home/runtime"
  chmod 700 "$home/runtime"
  export XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime HOME=$home
  export QT_QPA_PLATFORM=offscreen
}

case $step in
build)
  rm -rf "$work"
  mkdir -p "$work/out"
  "$cpack" --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
  deb=$(package_file)
  dpkg-deb -x "$deb" "$root"
  echo "built and unpacked $(basename "$deb")"
  ;;

lintian)
  deb=$(package_file)
  # lintian warns on stderr when run as root, as CI does; the verdict is its exit status.
  lintian --fail-on error "$deb" || fail "lintian reported errors"
  ;;

contents)
  deb=$(package_file)
  # The control fields a package manager shows and resolves.
  field() { dpkg-deb --field "$deb" "$1"; }
  [ "$(field Package)" = velmora ] || fail "Package is '$(field Package)'"
  [ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
  [[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
    fail "Maintainer is '$(field Maintainer)'"
  [ -n "$(field Section)" ] || fail "no Section"
  [[ "$(field Depends)" == *libqt6widgets6* ]] ||
    fail "Depends lacks the Qt widgets library: '$(field Depends)'"
  # The charts module's own library, which only the module names.
  [[ "$(field Depends)" == *libqt6charts6* ]] ||
    fail "Depends lacks the Qt Charts library: '$(field Depends)'"
  [ "$(field Description | wc -l)" -ge 2 ] || fail "no long description"

  for path in \
    usr/bin/velmora \
    "$charts_dir/velmora-charts.so" \
    usr/share/velmora/velmora.html \
    "usr/share/applications/$app_id.desktop" \
    "usr/share/metainfo/$app_id.metainfo.xml" \
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
    "usr/share/icons/hicolor/48x48/apps/$app_id.png" \
    "usr/share/icons/hicolor/128x128/apps/$app_id.png" \
    "usr/share/icons/hicolor/256x256/apps/$app_id.png" \
    usr/share/man/man6/velmora.6.gz \
    usr/share/doc/velmora/copyright \
    usr/share/doc/velmora/changelog.gz; do
    [ -s "$root/$path" ] || fail "missing from the package: /$path"
  done

  help=$root/usr/share/velmora/velmora.html
  grep -q "<title>[^<]*Velmora ${version//./\\.}[^0-9.]" "$help" ||
    fail "the help's title does not carry version $version: $(grep -o '<title>.*</title>' "$help")"
  if grep -q '@[A-Z_]*@' "$help"; then fail "the help has a placeholder left in it"; fi
  zcat "$root/usr/share/man/man6/velmora.6.gz" | grep -q "^\.TH VELMORA 6 .*\"Velmora $version\"" ||
    fail "velmora(6) does not carry version $version"

  # Each PNG is a picture of the size its folder names.
  for side in 48 128 256; do
    png=$root/usr/share/icons/hicolor/${side}x${side}/apps/$app_id.png
    got=$(identify -format '%m %wx%h' "$png") || fail "$png is no picture"
    [ "$got" = "PNG ${side}x${side}" ] || fail "$png is $got, not a ${side}x${side} PNG"
  done

  desktop-file-validate "$root/usr/share/applications/$app_id.desktop" ||
    fail "desktop-file-validate rejects the menu entry"
  grep -qx "Icon=$app_id" "$root/usr/share/applications/$app_id.desktop" ||
    fail "the menu entry does not name the icon $app_id"
  appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "appstreamcli rejects the metainfo"
  grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metainfo does not name release $version"
  echo "the package holds the program, the charts, the help, the menu entry, the icons and the" \
    "metainfo"
  ;;

program)
  program=$root/usr/bin/velmora
  [ -x "$program" ] || fail "no program at $program"
  own_home
  # The program ends by itself once the rules window has been painted.
  VELMORA_END_WHEN_SHOWN=1 timeout 120 "$program" || fail "the unpacked program ended with $?"
  echo "the unpacked program started and showed the rules window"
  # ... or the history window, with status 3 when it found no charts module.
  VELMORA_END_WHEN_SHOWN=history timeout 120 "$program" ||
    fail "the unpacked program ended with $? over the history window (3: no charts)"
  echo "the unpacked program found its charts module and showed the history window"

  # Without the module the history window opens all the same, saying why it has no charts.
  bare=$work/without-charts
  rm -rf "$bare"
  cp -a "$root" "$bare"
  rm "$bare/$charts_dir/velmora-charts.so"
  log=$work/without-charts.log
  status=0
  VELMORA_END_WHEN_SHOWN=history timeout 120 "$bare/usr/bin/velmora" 2>"$log" || status=$?
  if [ "$status" -ne 3 ]; then
    cat "$log" >&2
    fail "without its charts module the program ended with $status, not 3"
  fi
  grep -q "velmora-charts.so is missing" "$log" ||
    fail "without its charts module the program did not say so: $(cat "$log")"
  echo "without its charts module the program showed the history window all the same"
  ;;

velmora-ev)
  ev=$root/usr/bin/velmora-ev
  if [ ! -e "$ev" ]; then
    [ "$ev_built" = 1 ] && fail "velmora-ev is built but not in the package"
    echo "NOTE: this build has no velmora-ev, so the package has none: skipped"
    exit 77
  fi
  [ -s "$root/usr/share/man/man1/velmora-ev.1.gz" ] || fail "velmora-ev has no manual page"
  own_home
  line='{"shoe": {"A": 24, "T": 96, "9": 24, "8": 24, "7": 24, "6": 24, "5": 24, "4": 24, "3": 24, "2": 24}, "player": ["T", "6"], "up": "T"}'
  out=$(printf '%s\n' "$line" | timeout 120 "$ev") || fail "velmora-ev ended with $?"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "one line in, not one line out: $out"
  [[ "$out" == *'"stand":'* && "$out" == *'"best":'* ]] || fail "not a spot's answer: $out"
  [[ "$out" != *'"error"'* ]] || fail "velmora-ev refused the line: $out"
  printf 'velmora-ev answered: %s\n' "$out"
  ver=$(timeout 60 "$ev" --version) || fail "velmora-ev --version ended with $?"
  [[ "$ver" == *"$version"* ]] || fail "velmora-ev --version says '$ver', not $version"
  ;;

velmora-sim)
  sim=$root/usr/bin/velmora-sim
  [ -x "$sim" ] || fail "no velmora-sim at $sim"
  [ -s "$root/usr/share/man/man1/velmora-sim.1.gz" ] || fail "velmora-sim has no manual page"
  zcat "$root/usr/share/man/man1/velmora-sim.1.gz" | grep -q "^\.TH VELMORA-SIM 1 .*\"Velmora $version\"" ||
    fail "velmora-sim(1) does not carry version $version"
  own_home
  out=$(timeout 120 "$sim" --shoes 20 --seed 5) || fail "velmora-sim ended with $?"
  [[ "$out" == *'"ev_round":'* && "$out" == *"\"version\": \"$version\""* ]] ||
    fail "not a result of version $version: $out"
  echo "velmora-sim played $(printf '%s\n' "$out" | grep -m1 '"rounds"' | tr -dc 0-9) rounds"
  ;;

*)
  fail "unknown step $step"
  ;;
esac
