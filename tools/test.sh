#!/usr/bin/env bash
# Builds everything and runs the whole suite headless. Each test program runs
# on an Xvfb of its own (tools/own-display.sh), the rest under one private
# Xvfb (-noreset: the server stays up when its last client leaves, as a
# desktop's does); OpenAL uses its null backend. --sanitize
# runs the suite under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
SANITIZE=0
if [ "${1:-}" = "--sanitize" ]; then SANITIZE=1; fi
BUILD_DIR=$(bash tools/build.sh "$@" | tail -n 1)
export ALSOFT_DRIVERS=null
# The software renderer draws on one thread of its own in each test process:
# the window tests wait on the game's clock, not on drawing, and spare cores
# go to the test programs running beside them.
export LP_NUM_THREADS=1
JOBS=$(nproc 2>/dev/null || echo 2)
cd "$BUILD_DIR"

run_ctest() {
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-noreset -screen 0 1280x1024x24" ctest "$@"
  else
    ctest "$@"
  fi
}

if [ "$SANITIZE" = 0 ]; then
  # Twice as many programs as cores: the window test programs spend most of
  # their minutes waiting on the game's clock, and the cores they leave idle
  # run the other programs beside them.
  run_ctest --output-on-failure -j "$((JOBS * 2))"
  exit
fi

# Under the sanitizers the leak checker's own tracer, which scans the process
# at exit, now and then crashes when a driver thread is ending at that moment
# ("LeakSanitizer has encountered a fatal error", after the test passed). That
# is a fault of the checker, not a finding: such tests run once more, alone.
# Any other failure fails the run.
LOG=Testing/sanitize-run.log
mkdir -p Testing
set +e
run_ctest --output-on-failure -j "$JOBS" 2>&1 | tee "$LOG"
status=${PIPESTATUS[0]}
set -e
[ "$status" = 0 ] && exit 0
# Only when every failed test shows the checker's own failure.
if ! awk '
  / Test +#[0-9]+: / { current = ($0 ~ /\*\*\*/) ? $0 : ""; if (current != "") failed[current] = 1 }
  /LeakSanitizer has encountered a fatal error/ { if (current != "") checker[current] = 1 }
  END { n = 0; for (t in failed) { n++; if (!(t in checker)) exit 1 } exit n == 0 }' "$LOG"; then
  exit "$status"
fi
echo "The leak checker itself failed in each failed test; running them once more." >&2
run_ctest --output-on-failure --rerun-failed
