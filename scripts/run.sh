#!/usr/bin/env bash
# Builds the plug-in and planhost (preset run: no tests, so no GoogleTest
# needed) and plays a scenario against the plug-in: scenarios/kickoff.json
# unless another is named. Every other argument goes to planhost, before or
# after the scenario:
#   scripts/run.sh [planhost options] [SCENARIO] [planhost options]
# Installs what the build lacks first (scripts/install-deps.sh --run). The
# build's progress and messages go to stderr, so that stdout is the trace.
set -euo pipefail
cd "$(dirname "$0")/.."

# Answered here, before anything is built: planhost's own help needs a build.
for arg in "$@"; do
  case "$arg" in
    -h | --help)
      cat <<USAGE
usage: scripts/run.sh [planhost options] [SCENARIO] [planhost options]
Builds the plug-in and planhost (preset run, in build/run/: no tests, no
GoogleTest) and plays SCENARIO against the plug-in, scenarios/kickoff.json
when none is named; the trace goes to stdout, the build's progress to stderr.
Every other argument goes to planhost, e.g. --json, --validate,
--record FILE. planhost's options: build/run/src/planhost --help once built,
or docs/planhost.md.
Installs what the build lacks first (scripts/install-deps.sh --run).
USAGE
      exit 0
      ;;
  esac
done

source scripts/requirements.sh

lacking=$(missing_for_build | joined)
if [ -n "$lacking" ]; then
  install_lacking scripts/run.sh "$lacking" --run >&2
  lacking=$(missing_for_build | joined)
  if [ -n "$lacking" ]; then
    echo "scripts/run.sh: still missing after the installation: $lacking" >&2
    exit 1
  fi
fi

build=build/run
configure_log=$(mktemp)
trap 'rm -f "$configure_log"' EXIT
if ! cmake --preset run >"$configure_log" 2>&1; then
  cat "$configure_log" >&2
  echo "scripts/run.sh: configuring $build failed (CMake's messages above)" >&2
  exit 1
fi
if ! cmake --build --preset run >&2; then
  echo "scripts/run.sh: the build failed (the compiler's messages above)" >&2
  exit 1
fi
planhost=$build/src/planhost

# The scenario is the one argument that is neither an option nor an option's
# value. Which options take a value, planhost's help says ("  --repeat N").
valued=" $("$planhost" --help | sed -n 's/^  \(--[a-z-]*\) [A-Z][A-Z]*.*/\1/p' | tr '\n' ' ') "
args=("$@")
needs_scenario=1
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[$i]}" in
    --version) needs_scenario=0 ;;
    -?*) [[ "$valued" == *" ${args[$i]} "* ]] && i=$((i + 1)) ;;
    *) needs_scenario=0 ;;
  esac
done
[ "$needs_scenario" -eq 1 ] && args+=(scenarios/kickoff.json)
exec "$planhost" "${args[@]}"
