#!/usr/bin/env bash
# Builds and runs the test legs, each to its end even when an earlier one
# failed, and sums them up; see usage() below. A leg's full output goes to its
# log under build/test-report/, so that a passing run stays short.
set -uo pipefail
cd "$(dirname "$0")/.."

all_legs=(ci asan tsan linux32 mingw32 zip fuzz)

usage() {
  cat <<USAGE
usage: scripts/test.sh [-j N] [LEG...]
Builds and runs the test legs named, or all of them in this order:
  ci       Linux x86_64, warnings are errors
  asan     AddressSanitizer and UndefinedBehaviorSanitizer
  tsan     ThreadSanitizer, the layer's and the supervisor's tests
           (ctest -R '^(layer|supervisor)\.')
  linux32  32-bit Linux (g++ -m32)
  mingw32  the 32-bit Windows DLL and planhost.exe, tests and archive under wine
  zip      the Windows zip packed, unpacked, and its example host and plug-ins
           built from it with i686-w64-mingw32 and run under wine
  fuzz     a short run of every libFuzzer target
  -j N     build and test jobs (default: \$JOBS, else this machine's $(nproc)
           processors)
Installs what the legs lack first (scripts/install-deps.sh). Each leg's output
goes to build/test-report/LEG.log, its CTest JUnit report to
build/test-report/LEG.xml; a failing leg prints the tail of its log.
The last two lines sum up: "tests: N passed, M failed, K skipped" for the
tests of every leg, then "N passed, M failed" for the legs. Exits 1 when a
leg failed.
Environment:
  JOBS          build and test jobs when -j is not given
  FUZZ_SECONDS  seconds each fuzz target runs (default 45)
  CI            when "true", a leg skipped for a missing tool fails the run
USAGE
}

legs=()
jobs=${JOBS:-}
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    -j) jobs=${2:-}; shift ;;
    -j*) jobs=${1#-j} ;;
    ci | asan | tsan | linux32 | mingw32 | zip | fuzz) legs+=("$1") ;;
    *) echo "scripts/test.sh: unknown leg or option '$1'" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
[ ${#legs[@]} -gt 0 ] || legs=("${all_legs[@]}")
jobs=${jobs:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "scripts/test.sh: -j (or JOBS) needs a whole number of jobs, 1 or more; got '$jobs'" >&2
  exit 2
fi

source scripts/requirements.sh

# The steps of the leg's workflow preset, with CTest's JUnit report kept for
# the counts.
run_ctest_leg() {
  local leg=$1 junit=$2
  cmake --preset "$leg" && cmake --build --preset "$leg" -j "$jobs" &&
    ctest --preset "$leg" -j "$jobs" --output-junit "$PWD/$junit"
}

# The mingw32 build (nothing to do after the mingw32 leg), packed, then the
# tests of the zip as a Windows author unpacks it.
run_zip_leg() {
  local junit=$1
  cmake --preset mingw32 && cmake --build --preset mingw32 -j "$jobs" && cpack --preset mingw32 &&
    ctest --preset zip -j "$jobs" --output-junit "$PWD/$junit"
}

# Each fuzz target is one test: passed when scripts/fuzz.sh reports it ok.
# No counts when no target ran (the fuzzers did not build).
run_fuzz_leg() {
  local log=$1 counts=$2 ok failed status
  JOBS=$jobs bash scripts/fuzz.sh "${FUZZ_SECONDS:-45}" >"$log" 2>&1
  status=$?
  ok=$(grep -c '^=== fuzz_[a-z_]*: ok$' "$log")
  failed=$(grep -c '^=== fuzz_[a-z_]*: FAILED' "$log")
  [ $((ok + failed)) -gt 0 ] && printf '%d %d 0\n' "$ok" "$failed" >"$counts"
  return "$status"
}

lacking=$(for leg in "${legs[@]}"; do missing_for_leg "$leg"; done | awk '!seen[$0]++' | joined)
if [ -n "$lacking" ]; then
  install_lacking scripts/test.sh "$lacking" run "${legs[@]}" || exit 1
fi

report=build/test-report
mkdir -p "$report"
rows=()
notes=""
legs_passed=0
legs_failed=0
legs_skipped=0
tests_passed=0
tests_failed=0
tests_skipped=0
for leg in "${legs[@]}"; do
  lacking=$(missing_for_leg "$leg" | joined)
  if [ -n "$lacking" ]; then
    echo "=== leg $leg: skipped (missing $lacking)"
    rows+=("$leg skipped - - - -")
    legs_skipped=$((legs_skipped + 1))
    continue
  fi

  log=$report/$leg.log
  counts_file=$report/$leg.counts
  rm -f "$counts_file" "$report/$leg.xml"
  echo "=== leg $leg (log: $log, $jobs jobs)"
  start=$SECONDS
  if [ "$leg" = fuzz ]; then
    run_fuzz_leg "$log" "$counts_file"
    ok=$?
  else
    if [ "$leg" = zip ]; then
      run_zip_leg "$report/$leg.xml"
    else
      run_ctest_leg "$leg" "$report/$leg.xml"
    fi >"$log" 2>&1
    ok=$?
    [ -f "$report/$leg.xml" ] && python3 scripts/junit_summary.py "$report/$leg.xml" >"$counts_file"
  fi
  elapsed=$((SECONDS - start))
  time=$(printf '%dm%02ds' $((elapsed / 60)) $((elapsed % 60)))

  if [ -s "$counts_file" ]; then
    read -r passed failed skipped <"$counts_file"
    leg_notes=$(tail -n +2 "$counts_file")
    tests_passed=$((tests_passed + passed))
    tests_failed=$((tests_failed + failed))
    tests_skipped=$((tests_skipped + skipped))
  else
    passed=- failed=- skipped=- leg_notes=""
  fi
  if [ "$ok" -eq 0 ] && [ "$failed" = 0 ]; then
    result=passed
    legs_passed=$((legs_passed + 1))
  else
    result=FAILED
    legs_failed=$((legs_failed + 1))
    echo "--- the last 40 lines of $log:"
    tail -n 40 "$log"
  fi
  echo "=== leg $leg: $result"
  [ -n "$leg_notes" ] && notes+="$leg:"$'\n'"$leg_notes"$'\n'
  rows+=("$leg $result $passed $failed $skipped $time")
done

echo
printf '%-8s %-8s %7s %7s %8s %7s\n' leg result passed failed skipped time
for row in "${rows[@]}"; do
  # shellcheck disable=SC2086  # a row is six words
  printf '%-8s %-8s %7s %7s %8s %7s\n' $row
done
[ -n "$notes" ] && printf '\n%s' "$notes"
echo "JUnit reports: $report/LEG.xml; logs: $report/LEG.log"
status=0
[ "$legs_failed" -eq 0 ] || status=1
if [ "$legs_skipped" -gt 0 ] && [ "${CI:-}" = true ]; then
  echo "scripts/test.sh: under CI every leg must run; $legs_skipped skipped"
  status=1
fi
# CI reads the last line: it stays alone, in this form.
echo "tests: $tests_passed passed, $tests_failed failed, $tests_skipped skipped"
echo "$legs_passed passed, $legs_failed failed"
exit "$status"
