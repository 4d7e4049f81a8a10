#!/usr/bin/env bash
# Builds the benchmarks with the bench preset (Release) and runs them on one
# pinned core, then prints the ratios to the floors and redraws the plot.
#   scripts/bench.sh [extra Google Benchmark flags, e.g. --benchmark_filter=Planning]
# Environment:
#   BENCH_BUILD_DIR    build directory (default build/bench)
#   BENCH_CPU          core to pin to (default 2)
#   BENCH_REPETITIONS  repetitions of each benchmark (default 5; the fastest is reported)
#   BENCH_PLOT         plot to write (default docs/bench-planning.svg)
set -euo pipefail

case "${1:-}" in
  -h | --help)
    cat <<USAGE
usage: scripts/bench.sh [Google Benchmark flags]
Builds the benchmarks (preset bench, Release) and runs them pinned to one core,
then prints each figure beside its floor and redraws the plot; the flags go
to the benchmark, e.g. --benchmark_filter=Planning. docs/benchmarks.md reads
the tables.
Environment:
  BENCH_BUILD_DIR    build directory (default build/bench)
  BENCH_CPU          core to pin to (default 2)
  BENCH_REPETITIONS  repetitions of each benchmark (default 5; the fastest is reported)
  BENCH_PLOT         plot to write (default docs/bench-planning.svg)
USAGE
    exit 0
    ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build/bench}
cpu=${BENCH_CPU:-2}
repetitions=${BENCH_REPETITIONS:-5}
plot=${BENCH_PLOT:-$root/docs/bench-planning.svg}
json=$build/bench.json

cd "$root"
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" --target skillplanner_bench

# Interleaved repetitions spread the noise of a shared machine evenly over a
# benchmark and its floor.
taskset -c "$cpu" "$build/bench/skillplanner_bench" \
  --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json "$@"

python3 "$root/scripts/plot_bench.py" "$json" "$plot"
