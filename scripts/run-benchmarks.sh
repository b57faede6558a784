#!/usr/bin/env bash
# Runs every benchmark binary (bench_*) of a build folder, one after another,
# on a private Xvfb display for those that open windows.
# Usage: scripts/run-benchmarks.sh [build dir] [extra Google Benchmark flags]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
shift || true

mapfile -t benches < <(find "$build" -type f -name 'bench_*' -perm -u+x | sort)
if [ ${#benches[@]} -eq 0 ]; then
  echo "run-benchmarks: no bench_* binary in $build: build first (make build)" >&2
  exit 2
fi

display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
[ -s "$display_file" ] || { echo "run-benchmarks: Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$(head -n1 "$display_file")"

status=0
for bench in "${benches[@]}"; do
  echo "=== ${bench#"$build"/}"
  "$bench" "$@" || status=$?
done
exit "$status"
