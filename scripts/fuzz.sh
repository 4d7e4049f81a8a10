#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset) and runs them side by side,
# each for SECONDS_PER_TARGET seconds (default 60) on a fresh copy of its seed
# corpus. Exits non-zero when any target finds a crash, a leak or a hang.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]
# Logs and findings go to fuzz/work/<target>/ (git-ignored). JOBS sets the
# build's jobs (default: the machine's processors).
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
  -h | --help)
    cat <<USAGE
usage: scripts/fuzz.sh [SECONDS_PER_TARGET]
Builds the libFuzzer targets (preset fuzz, clang-14) and runs each for
SECONDS_PER_TARGET seconds (default 60) on a fresh copy of its seed corpus,
side by side. Logs and findings go to fuzz/work/TARGET/. Exits 1 when a target
finds a crash, a leak, a timeout or an out-of-memory.
Environment:
  JOBS  build jobs (default: this machine's $(nproc) processors)
USAGE
    exit 0
    ;;
esac

seconds="${1:-60}"
targets=(fuzz_plan_reader fuzz_conversation fuzz_change_text fuzz_recording_reader fuzz_stand_ins)
# Longest input per target: plan and change texts of a few dozen skills,
# sessions of a few dozen messages, recordings of a few cycles, a few dozen
# request frames.
declare -A max_len=([fuzz_plan_reader]=4096 [fuzz_conversation]=8192 [fuzz_change_text]=4096
  [fuzz_recording_reader]=16384 [fuzz_stand_ins]=8192)

cmake --preset fuzz
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"

work=fuzz/work
status=0
pids=()
for target in "${targets[@]}"; do
  dir="$work/$target"
  rm -rf "$dir"
  mkdir -p "$dir/corpus"
  if [[ "$target" == fuzz_recording_reader ]]; then
    build/fuzz/fuzz/make_recording_seeds "$dir/corpus"
  elif [[ "$target" == fuzz_stand_ins ]]; then
    build/fuzz/fuzz/make_stand_in_seeds "$dir/corpus"
  else
    cp fuzz/corpus/"$target"/* "$dir/corpus/"
  fi
  # Every input is small: a run of seconds is a loop that never ends.
  build/fuzz/fuzz/"$target" "$dir/corpus" \
    -dict=fuzz/skill.dict -max_total_time="$seconds" -timeout=3 -rss_limit_mb=2048 \
    -max_len="${max_len[$target]}" -artifact_prefix="$dir/" -print_final_stats=1 \
    >"$dir/log" 2>&1 &
  pids+=($!)
done

for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  dir="$work/$target"
  if ! wait "${pids[$i]}" || compgen -G "$dir/crash-*" >/dev/null || compgen -G "$dir/leak-*" >/dev/null ||
    compgen -G "$dir/timeout-*" >/dev/null || compgen -G "$dir/oom-*" >/dev/null; then
    echo "=== $target: FAILED (see $dir/log)"
    tail -n 40 "$dir/log"
    status=1
  else
    echo "=== $target: ok"
    grep -E '^#[0-9]+[[:space:]]+DONE' "$dir/log" | tail -n 1 || true
    grep -E '^stat::number_of_executed_units' "$dir/log" || true
  fi
done
exit "$status"
