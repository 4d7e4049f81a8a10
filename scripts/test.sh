#!/usr/bin/env bash
# Builds and runs every test leg. Under CI (CI=true) every leg must run: a
# missing toolchain fails the run instead of skipping its leg.
set -euo pipefail
cd "$(dirname "$0")/.."

legs=(ci asan)

for leg in "${legs[@]}"; do
  echo "=== leg: $leg"
  cmake --workflow --preset "$leg"
done
