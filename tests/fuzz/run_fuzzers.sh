#!/bin/sh
# Runs each fuzz target for a fixed time on a working copy of its corpus.
#
#   tests/fuzz/run_fuzzers.sh BUILD_DIR SECONDS [TARGET...]
#
# BUILD_DIR holds a TAMAREL_FUZZ build (its fuzz/ folder has the targets and
# targets.txt). Each target runs as a single process; new inputs go to
# fuzz-output/<target>/corpus, crashes to fuzz-output/<target>/findings/, the
# log to fuzz-output/<target>/log. The seed corpus in tests/fuzz/corpus is read,
# never written. Exits non-zero when any target found something.
set -u
build=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/../.." && pwd)
targets=${*:-$(cat "$build/fuzz/targets.txt")}
# The unpacking target writes files for every input: RAM is much faster.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

status=0
for target in $targets; do
  out="$root/fuzz-output/$target"
  mkdir -p "$out/corpus" "$out/findings"
  echo "== $target: $seconds s"
  "$build/fuzz/${target}_fuzz" "$out/corpus" "$root/tests/fuzz/corpus/$target" \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$out/findings/" >"$out/log" 2>&1
  result=$?
  grep -E '^Done [0-9]+ runs' "$out/log" || tail -n 30 "$out/log"
  if [ $result -ne 0 ]; then
    echo "   $target FOUND SOMETHING: see $out/log and $out/findings/"
    status=1
  fi
done
exit $status
