# What scripts/run.sh and scripts/test.sh need from the machine, sourced by
# both. Each missing_* function prints one line per thing this machine lacks,
# naming the Debian package that brings it, and prints nothing when all is
# there. Nothing here installs anything.

# The Debian packages LEG... need (scripts/packages.txt), one a line, each
# once; a word "@OTHER" stands for OTHER's packages. Fails, naming it, on a
# leg the list does not know.
packages_for() {
  local list leg line word words=()
  list="$(dirname "${BASH_SOURCE[0]}")/packages.txt"
  for leg in "$@"; do
    line=$(grep -m 1 "^$leg:" "$list") || {
      echo "scripts/packages.txt lists no leg '$leg'" >&2
      return 1
    }
    read -ra line <<<"${line#*:}"
    for word in "${line[@]}"; do
      if [[ $word == @* ]]; then
        words+=($(packages_for "${word#@}")) || return 1
      else
        words+=("$word")
      fi
    done
  done
  printf '%s\n' "${words[@]}" | awk '!seen[$0]++'
}

# Where CMake's find_package looks on a Debian machine.
config_prefixes=(/usr /usr/local)

# One line: the lines of stdin joined by ", ".
joined() {
  paste -sd ';' - | sed 's/;/, /g'
}

# True when the CMake package NAME has a config file where find_package finds it.
have_cmake_config() {
  local name=$1 prefix file
  for prefix in "${config_prefixes[@]}"; do
    for file in "$prefix"/{lib,lib64,lib/*,share}/cmake/"$name"*/{"$name"Config,"${name,,}"-config}.cmake; do
      [ -f "$file" ] && return 0
    done
  done
  return 1
}

# True when the C++ compiler COMPILER, with FLAGS, compiles and links a small
# program that uses the standard library.
compiles() {
  local compiler=$1
  shift
  command -v "$compiler" >/dev/null &&
    printf '#include <string>\nint main() { return std::string("x").size() == 1 ? 0 : 1; }\n' |
    "$compiler" "$@" -x c++ - -o /dev/null 2>/dev/null
}

missing_cmake() {
  local version
  version=$(cmake --version 2>/dev/null | sed -n '1s/^cmake version //p')
  if [ -z "$version" ] || [ "$(printf '%s\n' 3.25 "$version" | sort -V | head -n 1)" != 3.25 ]; then
    echo "cmake 3.25 or later (cmake)"
  fi
  command -v ninja >/dev/null || echo "ninja (ninja-build)"
}

# The plug-in and planhost: what scripts/run.sh needs.
missing_for_build() {
  missing_cmake
  compiles g++ -std=c++17 || echo "g++ (g++)"
  have_cmake_config nlohmann_json || echo "nlohmann_json's CMake config (nlohmann-json3-dev)"
}

# The googletest sources that the 32-bit legs build for their target.
missing_googletest_sources() {
  [ -f /usr/src/googletest/CMakeLists.txt ] || echo "/usr/src/googletest (googletest)"
}

# What a leg of scripts/test.sh needs.
missing_for_leg() {
  case "$1" in
    ci)
      missing_for_build
      have_cmake_config GTest || echo "GoogleTest's CMake config (libgtest-dev)"
      # The example host's pkg-config build, the DEB's library dependencies, the
      # report page's checks and rendering.
      command -v pkg-config >/dev/null || echo "pkg-config (pkg-config)"
      command -v dpkg-shlibdeps >/dev/null || echo "dpkg-shlibdeps (dpkg-dev)"
      command -v file >/dev/null || echo "file (file)"
      command -v make >/dev/null || echo "make (make)"
      command -v python3 >/dev/null || echo "python3 (python3)"
      command -v chromium >/dev/null || echo "chromium (chromium)"
      command -v man >/dev/null || echo "man (man-db)"
      command -v gdb >/dev/null || echo "gdb (gdb)"
      ;;
    asan)
      missing_for_leg ci
      compiles g++ -fsanitize=address,undefined || echo "g++'s sanitizer runtimes (g++)"
      ;;
    tsan)
      missing_for_build
      have_cmake_config GTest || echo "GoogleTest's CMake config (libgtest-dev)"
      command -v python3 >/dev/null || echo "python3 (python3)"
      compiles g++ -fsanitize=thread || echo "g++'s ThreadSanitizer runtime (g++)"
      ;;
    linux32)
      missing_for_build
      compiles g++ -m32 || echo "g++ -m32 (g++-multilib)"
      command -v gdb >/dev/null || echo "gdb (gdb)"
      missing_googletest_sources
      ;;
    mingw32 | zip)
      missing_for_build
      local tool
      for tool in i686-w64-mingw32-g++-posix i686-w64-mingw32-objdump i686-w64-mingw32-windres; do
        command -v "$tool" >/dev/null || echo "$tool (g++-mingw-w64-i686)"
      done
      for tool in wine wineboot wineserver; do
        command -v "$tool" >/dev/null || echo "$tool (wine)"
      done
      # The loader of 32-bit Windows programs.
      [ -e /usr/lib/wine/wine ] || echo "32-bit wine (wine32:i386)"
      missing_googletest_sources
      ;;
    fuzz)
      missing_cmake
      command -v clang++-14 >/dev/null &&
        printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' |
        clang++-14 -fsanitize=fuzzer,address,undefined -x c++ - -o /dev/null 2>/dev/null ||
        echo "clang++-14 with libFuzzer (clang-14, libclang-rt-14-dev)"
      ;;
  esac
}

# Installs what WHO lacks (LACKING, one line) with scripts/install-deps.sh
# ARGS, saying so in one line first. Fails when the installation does.
install_lacking() {
  local who=$1 lacking=$2
  shift 2
  echo "$who: missing $lacking; installing with scripts/install-deps.sh $*"
  bash scripts/install-deps.sh "$@"
}
