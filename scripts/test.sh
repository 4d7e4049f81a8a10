#!/usr/bin/env bash
# Builds and runs the test legs, each to its end even when an earlier one
# failed, and sums them up; see usage() below. A leg's full output goes to its
# log under build/test-report/, so that a passing run stays short.
set -uo pipefail
cd "$(dirname "$0")/.."

all_legs=(ci asan tsan linux32 mingw32 fuzz)

usage() {
  cat <<USAGE
usage: scripts/test.sh [LEG...]
Builds and runs the test legs named, or all of them in this order:
  ci       Linux x86_64, warnings are errors
  asan     AddressSanitizer and UndefinedBehaviorSanitizer
  tsan     ThreadSanitizer, the layer's tests (ctest -R '^layer\.')
  linux32  32-bit Linux (g++ -m32)
  mingw32  the 32-bit Windows DLL and planhost.exe, tests and archive under wine
  fuzz     a short run of every libFuzzer target
Installs what the legs lack first (scripts/install-deps.sh). Each leg's output
goes to build/test-report/LEG.log, its CTest JUnit report to
build/test-report/LEG.xml; a failing leg prints the tail of its log.
The last two lines sum up: "tests: N passed, M failed, K skipped" for the
tests of every leg, then "N passed, M failed" for the legs. Exits 1 when a
leg failed.
Environment:
  FUZZ_SECONDS  seconds each fuzz target runs (default 45)
  CI            when "true", a leg skipped for a missing tool fails the run
USAGE
}

legs=()
for arg in "$@"; do
  case "$arg" in
    -h | --help) usage; exit 0 ;;
    ci | asan | tsan | linux32 | mingw32 | fuzz) legs+=("$arg") ;;
    *) echo "scripts/test.sh: unknown leg or option '$arg'" >&2; usage >&2; exit 2 ;;
  esac
done
[ ${#legs[@]} -gt 0 ] || legs=("${all_legs[@]}")

source scripts/requirements.sh

# The steps of the leg's workflow preset, with CTest's JUnit report kept for
# the counts.
run_ctest_leg() {
  local leg=$1 junit=$2
  cmake --preset "$leg" && cmake --build --preset "$leg" -j 8 &&
    ctest --preset "$leg" -j 8 --output-junit "$PWD/$junit"
}

# Each fuzz target is one test: passed when scripts/fuzz.sh reports it ok.
# No counts when no target ran (the fuzzers did not build).
run_fuzz_leg() {
  local log=$1 counts=$2 ok failed status
  bash scripts/fuzz.sh "${FUZZ_SECONDS:-45}" >"$log" 2>&1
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
  echo "=== leg $leg (log: $log)"
  start=$SECONDS
  if [ "$leg" = fuzz ]; then
    run_fuzz_leg "$log" "$counts_file"
    ok=$?
  else
    run_ctest_leg "$leg" "$report/$leg.xml" >"$log" 2>&1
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
