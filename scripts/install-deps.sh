#!/usr/bin/env bash
# Installs the Debian packages the builds and test legs need.
#   scripts/install-deps.sh --run    only what scripts/run.sh needs: the plug-in and planhost
#   scripts/install-deps.sh          the native legs too: tests, sanitizers, fuzzers, benchmarks
#   scripts/install-deps.sh --cross  also the 32-bit legs: mingw-w64 i686, wine, g++-multilib
# scripts/run.sh and scripts/test.sh call it themselves when something is
# missing. Runs apt-get as root, or through sudo; without either it names the
# packages and the command to run, and fails.
set -euo pipefail

tier=native
case "${1:-}" in
  --run) tier=run ;;
  --cross) tier=cross ;;
  "") ;;
  *) echo "usage: scripts/install-deps.sh [--run | --cross]" >&2; exit 2 ;;
esac

# make, pkg-config: the example host's pkg-config build; dpkg-dev, file: the
# DEB's library dependencies (dpkg-shlibdeps).
packages=(cmake ninja-build g++ nlohmann-json3-dev)
if [ "$tier" != run ]; then
  packages+=(clang-14 libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev python3 binutils
             make pkg-config dpkg-dev file)
  packages+=(chromium)  # renders planhost --report pages in the tests
fi
if [ "$tier" = cross ]; then
  # googletest: its sources, built by the 32-bit legs (the packaged library is x86_64).
  packages+=(g++-mingw-w64-i686 mingw-w64-i686-dev wine wine32:i386 g++-multilib googletest)
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  {
    echo "scripts/install-deps.sh: installing needs root, and sudo is not installed."
    echo "As root, run:"
    [ "$tier" = cross ] && echo "  dpkg --add-architecture i386"
    echo "  apt-get update && apt-get install -y --no-install-recommends ${packages[*]}"
    echo "(or run scripts/install-deps.sh ${1:-} as root)"
  } >&2
  exit 1
fi
if ! command -v apt-get >/dev/null; then
  echo "scripts/install-deps.sh: no apt-get here; install these Debian packages or their equivalents: ${packages[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
[ "$tier" = cross ] && "${as_root[@]}" dpkg --add-architecture i386
# Another installation may hold dpkg's lock for a while: wait for it.
apt=("${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 -q)
"${apt[@]}" update
"${apt[@]}" install -y --no-install-recommends "${packages[@]}"
