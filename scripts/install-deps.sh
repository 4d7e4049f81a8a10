#!/usr/bin/env bash
# Installs everything the builds and test legs need on a Debian machine.
#   scripts/install-deps.sh          native build, tests, sanitizers, fuzzers, benchmarks
#   scripts/install-deps.sh --cross  also the 32-bit legs: mingw-w64 i686, wine, g++-multilib
set -euo pipefail

cross=0
[ "${1:-}" = "--cross" ] && cross=1

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

packages=(cmake ninja-build g++ clang-14 libclang-rt-14-dev libgtest-dev libgmock-dev
          libbenchmark-dev nlohmann-json3-dev python3 binutils)
packages+=(chromium)  # renders planhost --report pages in the tests
if [ "$cross" -eq 1 ]; then
  $sudo dpkg --add-architecture i386
  # googletest: its sources, built by the 32-bit legs (the packaged library is x86_64).
  packages+=(g++-mingw-w64-i686 mingw-w64-i686-dev wine wine32:i386 g++-multilib googletest)
fi

$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${packages[@]}"
