#!/usr/bin/env bash
# Builds the plug-in and planhost (preset dev) and plays a scenario against
# the plug-in: scenarios/kickoff.json unless another is named. Options after
# the scenario go to planhost (--json, --quiet, --repeat N, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
scenario="${1:-scenarios/kickoff.json}"
[ $# -gt 0 ] && shift
cmake --preset dev >/dev/null
cmake --build --preset dev >/dev/null
exec build/dev/src/planhost "$@" "$scenario"
