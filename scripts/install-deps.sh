#!/usr/bin/env bash
# Installs the Debian packages the builds and test legs need, as
# scripts/packages.txt lists them per leg.
#   scripts/install-deps.sh --run    only what scripts/run.sh needs: the plug-in and planhost
#   scripts/install-deps.sh          the native legs too: ci, asan, tsan, fuzz, bench
#   scripts/install-deps.sh --cross  also the 32-bit legs: linux32, mingw32, zip
#   scripts/install-deps.sh LEG...   the legs named
# scripts/run.sh and scripts/test.sh call it themselves when something is
# missing. Runs apt-get as root, or through sudo; without either it names the
# packages and the command to run, and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/requirements.sh

case "${1:-}" in
  -h | --help)
    cat <<USAGE
usage: scripts/install-deps.sh [--run | --cross | LEG...]
Installs the Debian packages that scripts/packages.txt lists per leg:
  --run    only what scripts/run.sh needs: the plug-in and planhost
  (none)   the native legs too: ci, asan, tsan, fuzz, bench
  --cross  also the 32-bit legs: linux32, mingw32, zip
  LEG...   the legs named
Runs apt-get as root, or through sudo; without either it names the packages
and the command to run, and fails.
USAGE
    exit 0
    ;;
  --run) legs=(run) ;;
  --cross) legs=(run ci asan tsan fuzz bench linux32 mingw32 zip) ;;
  "") legs=(run ci asan tsan fuzz bench) ;;
  -*) echo "usage: scripts/install-deps.sh [--run | --cross | LEG...]" >&2; exit 2 ;;
  *) legs=("$@") ;;
esac
packages_for "${legs[@]}" >/dev/null || exit 2
mapfile -t packages < <(packages_for "${legs[@]}")
needs_i386=false
[[ " ${packages[*]} " == *:i386\ * ]] && needs_i386=true

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  {
    echo "scripts/install-deps.sh: installing needs root, and sudo is not installed."
    echo "As root, run:"
    [ "$needs_i386" = true ] && echo "  dpkg --add-architecture i386"
    echo "  apt-get update && apt-get install -y --no-install-recommends ${packages[*]}"
    echo "(or run scripts/install-deps.sh $* as root)"
  } >&2
  exit 1
fi
if ! command -v apt-get >/dev/null; then
  echo "scripts/install-deps.sh: no apt-get here; install these Debian packages or their equivalents: ${packages[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
[ "$needs_i386" = true ] && "${as_root[@]}" dpkg --add-architecture i386
# Another installation may hold dpkg's lock for a while: wait for it.
apt=("${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 -q)
"${apt[@]}" update
"${apt[@]}" install -y --no-install-recommends "${packages[@]}"
