#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree a desktop reads: the program, the desktop entry,
# the icons and the AppStream metadata, each validated by the freedesktop tools; then starts the installed program
# and checks that it keeps its board in the per-user data folder, not beside itself.
# Usage: check_install.sh <build folder> <application id> <version>
set -euo pipefail
build="$1" id="$2" version="$3"
root="$(mktemp -d)"
program=""
cleanup() {
  if [ -n "$program" ] && kill -0 "$program" 2>/dev/null; then kill -KILL "$program" 2>/dev/null || true; fi
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$root/usr" >/dev/null
prefix="$root/usr"
for file in bin/velmora "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
            "share/icons/hicolor/scalable/apps/$id.svg"; do
  [ -f "$prefix/$file" ] || fail "missing $file"
done
[ -x "$prefix/bin/velmora" ] || fail "bin/velmora is not executable"
for size in 16 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "missing the ${size} px icon"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a $size x $size PNG: $(file "$png")"
done

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -q "^Categories=.*Utility;" "$prefix/share/applications/$id.desktop" || fail "not in the Utility category"
grep -q "^Keywords=" "$prefix/share/applications/$id.desktop" || fail "no Keywords"
grep -q "<screenshot" "$prefix/share/metainfo/$id.metainfo.xml" || fail "no screenshot in the metadata"

[ "$("$prefix/bin/velmora" --version)" = "velmora $version" ] || fail "--version of the installed program"

# The installed program, started as a user would, keeps its board in the per-user data folder.
home="$root/home"
mkdir -p "$home" "$root/run"
chmod 700 "$root/run"
(
  cd "$home"
  export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$root/run"
  exec "$prefix/bin/velmora" >"$root/out.txt" 2>&1
) &
program=$!
board="$home/.local/share/Velmora/Velmora/notas.json"
for _ in $(seq 1200); do
  if [ -f "$board" ] && grep -q "Menus ready" "$root/out.txt"; then break; fi
  kill -0 "$program" 2>/dev/null || { cat "$root/out.txt"; fail "the installed program ended early"; }
  sleep 0.1
done
[ -f "$board" ] || { cat "$root/out.txt"; fail "no board in the per-user data folder"; }
kill -TERM "$program"
wait "$program" || true
program=""
[ ! -e "$prefix/bin/notas.json" ] || fail "the installed program wrote its board beside itself"
grep -q "cannot be written" "$root/out.txt" && fail "an installed program is not a fallback"
echo "Installed tree: program, desktop entry, icons and metadata valid; board in the per-user data folder"
