#!/bin/sh
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs each for a fixed number
# of executions from its seed corpus (fuzz/corpus/<target>/). Prints per
# target the executions done and the findings (inputs kept in
# build-fuzz/findings/<target>/). Exit status 1 when something was found.
#
#   bench/fuzz.sh                 every target, default executions
#   bench/fuzz.sh text_rewrite    one target (name with or without _fuzz)
#   FUZZ_RUNS=1000 bench/fuzz.sh  the same number of executions for every target
#
# Not part of CTest: a run takes about a quarter of an hour on two cores.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${FUZZ_JOBS:-2}

# Executions per target, so that each takes two to five minutes on a busy
# core (the settings reader reads its file at each look-up; a PVO run writes,
# zips and tries its upload).
runs_for() {
  case $1 in
    settings_fuzz) echo 60000 ;;
    cp1252_fuzz) echo 1000000 ;;
    text_rewrite_fuzz) echo 300000 ;;
    xml_cursor_fuzz) echo 400000 ;;
    pvo_feed_fuzz) echo 15000 ;;
    *) echo 10000 ;;
  esac
}

if [ $# -gt 0 ]; then
  targets=$(for t in "$@"; do echo "${t%_fuzz}_fuzz"; done)
else
  targets=$(cd "$root/fuzz" && ls *_fuzz.cpp | sed 's/\.cpp$//')
fi

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
launcher=
command -v ccache >/dev/null && launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
mkdir -p "$build"
cmake -S "$root" -B "$build" -DQUORLIX_FUZZ=ON -DQUORLIX_WINDOW=OFF \
  -DCMAKE_C_COMPILER=/usr/bin/clang -DCMAKE_CXX_COMPILER=/usr/bin/clang++ $launcher >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 2; }
# shellcheck disable=SC2086
cmake --build "$build" -j"$jobs" --target $targets >"$build/build.log" 2>&1 || { tail -n 30 "$build/build.log"; exit 2; }

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
status=0
printf '%-20s %12s %8s  %s\n' target executions findings seconds
for t in $targets; do
  corpus=$build/corpus/$t
  findings=$build/findings/$t
  mkdir -p "$corpus" "$findings"
  cp "$root/fuzz/corpus/$t/"* "$corpus/" 2>/dev/null
  before=$(ls "$findings" | wc -l)
  log=$build/findings/$t.log
  start=$(date +%s)
  "$build/fuzz/$t" -runs="${FUZZ_RUNS:-$(runs_for "$t")}" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1
  rc=$?
  seconds=$(( $(date +%s) - start ))
  # The executions libFuzzer counted, whether it ran them all or stopped.
  done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  [ -n "$done_runs" ] || done_runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -n 1)
  found=$(( $(ls "$findings" | wc -l) - before ))
  [ $rc -ne 0 ] && [ $found -eq 0 ] && found=1
  printf '%-20s %12s %8s  %s\n' "$t" "${done_runs:-?}" "$found" "$seconds"
  if [ $found -ne 0 ]; then
    status=1
    grep -m 5 -E 'ERROR|PROPERTY FAILED|runtime error|Test unit written' "$log" | sed 's/^/    /'
  fi
done
exit $status
