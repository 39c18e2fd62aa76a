#!/usr/bin/env bash
# tools/play without a display: the README's own example and the demo of the whole loop both run
# under Xvfb, write their screenshots, and leave the player's real save alone.
set -euo pipefail
game="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home"
fail() { echo "FAIL: $*"; tail -n 20 "$tmp/out"; exit 1; }

play() {  # play SHOTS ARGS...: tools/play as a player without a display runs it
  local shots="$1"; shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME="$tmp/home" COURIER_PLAY_GAME="$game" \
    COURIER_SHOTS="$tmp/$shots" bash "$root/tools/play" "$@" >"$tmp/out" 2>&1
}

play scene --scene testdrive || fail "tools/play --scene testdrive exits $?"
for n in 01 02 03; do [ -s "$tmp/scene/shot-$n.png" ] || fail "no shot-$n.png of the test drive"; done

play demo || fail "the demo exits $?"
[ -s "$tmp/demo/shot-08-level-cleared.png" ] || fail "the demo's level was not cleared"

if find "$tmp/home" -name 'prefs.sqlite3*' | grep -q .; then
  fail "a run without a display wrote the player's own save: $(find "$tmp/home" -name 'prefs.sqlite3*')"
fi
echo "tools/play's demos ran on saves of their own"
