#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1280 x 1024, -noreset).
#   tools/own-display.sh program [argument...]
# Each test program gets its own server: window tests of different programs
# then run side by side instead of taking turns on one shared display, where
# they would cover each other and take each other's pointer and focus. The
# server picks a free display number itself (-displayfd), so programs started
# together never race for one. Without Xvfb the command runs on the display it
# was given. The command's exit status is this script's.
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
  exec "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/own-display.XXXXXX")
server=""
child=""
finish() {
  if [ -n "$child" ]; then kill -TERM "$child" 2>/dev/null; wait "$child" 2>/dev/null; fi
  if [ -n "$server" ]; then kill -TERM "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
  rm -rf "$work"
}
trap 'finish; exit 143' TERM INT HUP
mkfifo "$work/number"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$work/number" 2>"$work/server.log" &
server=$!
number=""
# The server writes its display number once it accepts connections; EOF
# without one means it did not start.
read -r -t 60 number <"$work/number" || true
if [ -z "$number" ]; then
  echo "own-display: Xvfb did not start:" >&2
  cat "$work/server.log" >&2
  finish
  exit 1
fi

DISPLAY=":$number" "$@" &
child=$!
wait "$child"
status=$?
child=""
finish
exit "$status"
