#!/usr/bin/env bash
# Runs the end-to-end tests (tests/e2e/*.test.mjs) against <build dir>/tamarel
# on a private Xvfb display, then stops Xvfb. Exits with the tests' status.
# Usage: scripts/run-e2e.sh [build dir]
# TAMAREL_E2E_TESTS narrows the run to some files (a glob relative to
# tests/e2e, e.g. TAMAREL_E2E_TESTS=ledger.test.mjs); all of them by default.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")

if [ ! -x "$build/tamarel" ]; then
  echo "run-e2e: $build/tamarel is missing: build first (make build)" >&2
  exit 2
fi
if [ ! -d tests/e2e/node_modules ]; then
  (cd tests/e2e && npm ci --no-audit --no-fund --loglevel=error)
fi

# Xvfb picks a free display itself and writes its number to fd 3.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "run-e2e: Xvfb did not start" >&2; exit 2; }
  sleep 0.1
done
[ -s "$display_file" ] || { echo "run-e2e: Xvfb did not report a display" >&2; exit 2; }

export DISPLAY=":$(head -n1 "$display_file")"
export TAMAREL_BINARY="$build/tamarel"
export TAMAREL_E2E_SCREENSHOTS="$build/e2e-screenshots"
unset WAYLAND_DISPLAY

status=0
tests="${TAMAREL_E2E_TESTS:-*.test.mjs}"
# Nothing may hang the run: each test has ten minutes, and the whole run
# (hooks included, which the runner's own timeout does not cover) is ended
# after TAMAREL_E2E_MINUTES, 30 by default.
minutes="${TAMAREL_E2E_MINUTES:-30}"
# The glob is expanded by the shell inside tests/e2e, on purpose unquoted.
# shellcheck disable=SC2086
(cd tests/e2e && timeout --kill-after=30 "${minutes}m" node --test --test-concurrency=1 --test-timeout=600000 ./$tests) ||
  status=$?
[ "$status" -ne 124 ] || echo "run-e2e: stopped after $minutes minutes" >&2
echo "run-e2e: screenshots in $TAMAREL_E2E_SCREENSHOTS"
exit "$status"
