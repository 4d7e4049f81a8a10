#!/usr/bin/env bash
# Builds and runs every test leg: ci, asan, then the 32-bit targets linux32
# (g++ -m32) and mingw32 (the Windows DLL cross-built, its tests and its
# release archive run under wine), and last a short run of every fuzzer
# (FUZZ_SECONDS per target, 45 by default). Under CI (CI=true) every leg must
# run: a missing toolchain fails the run instead of skipping its leg.
set -euo pipefail
cd "$(dirname "$0")/.."

legs=(ci asan linux32 mingw32 fuzz)

# Prints what a leg needs and this machine lacks; nothing when it can run.
missing_for() {
  case "$1" in
    linux32)
      printf '#include <string>\nint main() { return std::string("x").size() == 1 ? 0 : 1; }\n' |
        g++ -m32 -x c++ - -o /dev/null 2>/dev/null || echo "g++ -m32 (g++-multilib)"
      [ -f /usr/src/googletest/CMakeLists.txt ] || echo "/usr/src/googletest (googletest)"
      ;;
    mingw32)
      local tool
      for tool in i686-w64-mingw32-g++-posix i686-w64-mingw32-objdump wine wineboot wineserver; do
        command -v "$tool" >/dev/null || echo "$tool"
      done
      [ -f /usr/src/googletest/CMakeLists.txt ] || echo "/usr/src/googletest (googletest)"
      ;;
    fuzz)
      printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' |
        clang++-14 -fsanitize=fuzzer -x c++ - -o /dev/null 2>/dev/null ||
        echo "clang++-14 with libFuzzer (clang-14, libclang-rt-14-dev)"
      ;;
  esac
}

# The archive must work on its own: its planhost.exe finds the DLL beside it,
# needs no runtime DLL, and replays every bundled scenario as recorded.
check_windows_archive() {
  local build=build/mingw32 archive unpacked scenario
  archive=$(ls "$build"/package/skillplanner-*-win32.zip)
  unpacked="$build/archive-check"
  rm -rf "$unpacked" && mkdir -p "$unpacked"
  (cd "$unpacked" && cmake -E tar xf "$OLDPWD/$archive")
  unpacked=$(ls -d "$PWD/$unpacked"/skillplanner-*-win32)
  for scenario in "$unpacked"/scenarios/*.json; do
    cmake/toolchains/wine-run.sh "$PWD/$build/wineprefix" "$unpacked/planhost.exe" \
      --expect "${scenario%.json}.expected.jsonl" "$scenario" >/dev/null
  done
  echo "archive $archive: every bundled scenario replays as recorded"
}

passed=0
skipped=0
for leg in "${legs[@]}"; do
  lacking=$(missing_for "$leg" | paste -sd, -)
  if [ -n "$lacking" ]; then
    if [ "${CI:-}" = true ]; then
      echo "=== leg: $leg FAILED: missing $lacking" >&2
      exit 1
    fi
    echo "=== leg: $leg SKIPPED: missing $lacking (scripts/install-deps.sh --cross installs it)"
    skipped=$((skipped + 1))
    continue
  fi
  echo "=== leg: $leg"
  if [ "$leg" = fuzz ]; then
    bash scripts/fuzz.sh "${FUZZ_SECONDS:-45}"
  else
    cmake --workflow --preset "$leg"
  fi
  if [ "$leg" = mingw32 ]; then check_windows_archive; fi
  passed=$((passed + 1))
done
echo "legs: $passed passed, 0 failed, $skipped skipped"

