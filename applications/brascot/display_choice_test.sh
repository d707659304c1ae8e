#!/usr/bin/env bash
# scripts/run opens the control program only where a display is there.
set -euo pipefail
choice="$1"
sockets=$(mktemp -d)
trap 'rm -rf "$sockets"' EXIT
export X11_SOCKET_DIR="$sockets"

check() {
  local expected="$1"
  shift
  local got
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY "$@" bash "$choice")
  if [ "$got" != "$expected" ]; then
    echo "FAILED: $* gave $got, expected $expected"
    exit 1
  fi
}

check none
check none DISPLAY=:7              # no X server behind it
check wayland WAYLAND_DISPLAY=wayland-0
touch "$sockets/X7" # stands for the server's socket
check x11 DISPLAY=:7
check x11 DISPLAY=:7.0 WAYLAND_DISPLAY=wayland-0
check x11 DISPLAY=labhost:0
echo "display choice: 6 passed, 0 failed"
