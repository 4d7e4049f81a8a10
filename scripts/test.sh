#!/usr/bin/env bash
# Builds and runs every test leg: ci, asan, then the 32-bit targets linux32
# (g++ -m32) and mingw32 (the Windows DLL cross-built, its tests and its
# release archive run under wine), and last a short run of every fuzzer
# (FUZZ_SECONDS per target, 45 by default).
# Installs what the legs lack first (scripts/install-deps.sh --cross). Every
# leg runs even when an earlier one fails; the run ends with a table of the
# legs and the tests inside them, and fails when a leg failed. A leg whose
# tools are still missing is skipped, which fails the run under CI (CI=true).
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/requirements.sh

legs=(ci asan linux32 mingw32 fuzz)

# Counts a CTest JUnit report: prints "PASSED FAILED SKIPPED", then a line
# per test that did not pass. A skipped test must say why: a GoogleTest skip
# gives its message on the line after "...: Skipped", any other skip its
# first line of output; a skip with no reason counts as a failure.
count_junit() {
  awk '
    function unescape(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
      gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s)
      return s
    }
    /<testcase / {
      name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
      status = $0; sub(/.*status="/, "", status); sub(/".*/, "", status)
      gtest_skip = 0; reason = ""; first = ""; after_skip = 0
      next
    }
    status == "" { next }
    after_skip { reason = $0; after_skip = 0 }
    /: Skipped$/ { gtest_skip = 1; after_skip = 1 }
    {
      line = $0; sub(/^[ \t]*<system-out>/, "", line)
      if (first == "" && line !~ /^[ \t]*(<|$)/) first = line
    }
    /<\/testcase>/ {
      if (!gtest_skip) reason = first
      if (status == "run") passed++
      else if (status == "disabled") { skipped++; notes = notes "  skipped " name ": disabled\n" }
      else if (status == "notrun" && reason != "") { skipped++; notes = notes "  skipped " name ": " unescape(reason) "\n" }
      else if (status == "notrun") { failed++; notes = notes "  FAILED " name ": skipped without a reason\n" }
      else { failed++; notes = notes "  FAILED " name "\n" }
      status = ""
    }
    END { printf "%d %d %d\n%s", passed, failed, skipped, notes }
  ' "$1"
}

# The archive must work on its own: its planhost.exe finds the DLL beside it,
# needs no runtime DLL, reports the project's version, and replays every
# bundled scenario as recorded.
check_windows_archive() {
  local build=build/mingw32 version archive unpacked scenario count=0
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  archive="$build/package/skillplanner-$version-win32.zip"
  [ -f "$archive" ] || { echo "no archive $archive"; return 1; }
  unpacked="$build/archive-check"
  rm -rf "$unpacked" && mkdir -p "$unpacked"
  (cd "$unpacked" && cmake -E tar xf "$OLDPWD/$archive") || return 1
  unpacked="$PWD/$unpacked/skillplanner-$version-win32"
  wine_run() { cmake/toolchains/wine-run.sh "$PWD/$build/wineprefix" "$unpacked/planhost.exe" "$@"; }
  if [ "$(wine_run --version)" != "planhost $version" ]; then
    echo "archive $archive: its planhost.exe does not report version $version"
    return 1
  fi
  for scenario in "$unpacked"/scenarios/*.json; do
    [ -f "$scenario" ] || continue
    wine_run --expect "${scenario%.json}.expected.jsonl" "$scenario" >/dev/null || {
      echo "archive $archive: ${scenario##*/} does not replay as recorded"
      return 1
    }
    count=$((count + 1))
  done
  [ "$count" -gt 0 ] || { echo "archive $archive: no scenarios in it"; return 1; }
  echo "archive $archive: planhost.exe $version, $count bundled scenarios replay as recorded"
}

# The steps of the leg's workflow preset, with CTest's JUnit report kept for
# the counts.
run_ctest_leg() {
  local leg=$1 junit=$2
  cmake --preset "$leg" && cmake --build --preset "$leg" &&
    ctest --preset "$leg" --output-junit "$PWD/$junit" || return 1
  if [ "$leg" = mingw32 ]; then
    cpack --preset mingw32 && check_windows_archive || return 1
  fi
}

# Each fuzz target is one test: passed when scripts/fuzz.sh reports it ok.
# No counts when no target ran (the fuzzers did not build).
run_fuzz_leg() {
  local log=$1 counts=$2 ok failed
  bash scripts/fuzz.sh "${FUZZ_SECONDS:-45}" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  ok=$(grep -c '^=== fuzz_[a-z_]*: ok$' "$log")
  failed=$(grep -c '^=== fuzz_[a-z_]*: FAILED' "$log")
  [ $((ok + failed)) -gt 0 ] && printf '%d %d 0\n' "$ok" "$failed" >"$counts"
  return "$status"
}

# Keeps the order of first appearance.
unique_lines() {
  awk '!seen[$0]++'
}

lacking=$(for leg in "${legs[@]}"; do missing_for_leg "$leg"; done | unique_lines | joined)
if [ -n "$lacking" ]; then
  install_lacking scripts/test.sh "$lacking" --cross || exit 1
fi

mkdir -p build/test-report
rows=()
notes=""
legs_passed=0
legs_failed=0
legs_skipped=0
for leg in "${legs[@]}"; do
  lacking=$(missing_for_leg "$leg" | joined)
  if [ -n "$lacking" ]; then
    echo "=== leg $leg: skipped (missing $lacking)"
    rows+=("$leg skipped - - - -")
    legs_skipped=$((legs_skipped + 1))
    continue
  fi

  echo "=== leg $leg"
  counts_file=build/test-report/$leg.counts
  rm -f "$counts_file" "build/test-report/$leg.xml"
  start=$SECONDS
  if [ "$leg" = fuzz ]; then
    run_fuzz_leg build/test-report/fuzz.log "$counts_file"
    ok=$?
  else
    run_ctest_leg "$leg" "build/test-report/$leg.xml"
    ok=$?
    [ -f "build/test-report/$leg.xml" ] && count_junit "build/test-report/$leg.xml" >"$counts_file"
  fi
  elapsed=$((SECONDS - start))
  time=$(printf '%dm%02ds' $((elapsed / 60)) $((elapsed % 60)))

  if [ -f "$counts_file" ]; then
    read -r passed failed skipped <"$counts_file"
    leg_notes=$(tail -n +2 "$counts_file")
  else
    passed=- failed=- skipped=- leg_notes=""
  fi
  if [ "$ok" -eq 0 ] && [ "$failed" = 0 ]; then
    result=passed
    legs_passed=$((legs_passed + 1))
  else
    result=FAILED
    legs_failed=$((legs_failed + 1))
  fi
  echo "=== leg $leg: $result"
  if [ -n "$leg_notes" ]; then
    echo "$leg_notes"
    notes+="$leg:"$'\n'"$leg_notes"$'\n'
  fi
  rows+=("$leg $result $passed $failed $skipped $time")
done

echo
printf '%-8s %-8s %7s %7s %8s %7s\n' leg result passed failed skipped time
for row in "${rows[@]}"; do
  # shellcheck disable=SC2086  # a row is six words
  printf '%-8s %-8s %7s %7s %8s %7s\n' $row
done
[ -n "$notes" ] && printf '\n%s' "$notes"
summary="$legs_passed passed, $legs_failed failed"
[ "$legs_skipped" -gt 0 ] && summary+=", $legs_skipped skipped"
echo "$summary"

[ "$legs_failed" -eq 0 ] || exit 1
if [ "$legs_skipped" -gt 0 ] && [ "${CI:-}" = true ]; then
  echo "scripts/test.sh: under CI every leg must run" >&2
  exit 1
fi
exit 0
