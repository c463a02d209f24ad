#!/usr/bin/env bash
# Configures and builds the tree incrementally.
#   build.sh DEPS_PREFIX BUILD_DIR [-DNAME=VALUE...] [TARGET...]
#       the tested build: programs and tests, debug information inside the exes. -D
#       settings go to the configuration (and stay in the build folder's cache). With
#       targets named, only those are built, quietly: the output goes to
#       BUILD_DIR/build.log and only a failure's messages are shown.
#   build.sh --release [BUILD_DIR]
#       the release build, by default into build-release/: the two programs only, each
#       exe without debug sections and its debug information in a .debug file beside it
#       (client/tallyhive.exe and client/tallyhive.debug, uninstall/uninstall.exe and
#       uninstall/uninstall.debug)
#   build.sh -h | --help
set -euo pipefail
# On a terminal the progress line (below) is wiped first.
trap '[ -t 2 ] && printf "\r\033[K" >&2; echo "build: interrupted" >&2; exit 130' INT
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
script_help "$@"
settings=()
targets=()
if [ "${1:-}" = --release ]; then
  [ $# -le 2 ] || script_unknown build "$3"
  [[ ${2:-} != -* ]] || script_unknown build "$2"
  prefix=$("$top/scripts/setup.sh" | tail -n 1)
  build=${2:-$top/build-release}
  settings=(-DCMAKE_BUILD_TYPE=Release -DTALLYHIVE_TESTS=OFF)
else
  for arg in "$@"; do
    [[ $arg != -* || $arg == -D?* ]] || script_unknown build "$arg"
  done
  [ $# -ge 2 ] || { echo "build: the dependency prefix and the build folder are needed" >&2; script_usage >&2; exit 2; }
  prefix=$1
  build=$2
  for arg in "$prefix" "$build"; do
    [[ $arg != -* ]] || script_unknown build "$arg"
  done
  for arg in "${@:3}"; do
    case "$arg" in
      -D*) settings+=("$arg") ;;
      *) targets+=("$arg") ;;
    esac
  done
fi
# A folder configured for another source tree is left as it is, as cmake would leave it.
if [ -f "$build/CMakeCache.txt" ]; then
  source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
  if [ -z "$source_dir" ] || [ ! "$source_dir" -ef "$top" ]; then
    echo "build: $build is configured for ${source_dir:-another source tree}, not for $top: name another build folder" >&2
    exit 1
  fi
fi
# Builds into one folder take turns (two run.sh started at once, or one beside a test
# run that starts another): two configures or makes writing the same files would clash.
mkdir -p "$build"
exec 9>"$build/.build-lock"
flock 9
# Ninja: with nothing to do it answers in a tenth of a second where make took two, and
# every run.sh, soak.sh and try-uninstall.sh builds first. A folder configured for make
# by an older revision is configured anew (CMake keeps to a folder's first generator),
# with the entries its cache kept, but CMake's own and make's, given again before the -D
# settings of this call, which win (cmake is told not to list those that it leaves
# unread); its objects are then built again once.
kept=()
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$build/CMakeCache.txt"; then
  mapfile -t kept < <(echo --no-warn-unused-cli; sed -nE -e '/^(CMAKE_MAKE_PROGRAM|CMAKE_COLOR_MAKEFILE):/d' \
    -e 's/^([A-Za-z_][^:=]*):UNINITIALIZED=/-D\1=/p' -e 's/^([A-Za-z_][^:=]*:(BOOL|STRING|PATH|FILEPATH)=)/-D\1/p' \
    "$build/CMakeCache.txt")
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles" "$build/Makefile" "$build/.configured"
fi
# Ninja checks the CMake files and the folders' file lists itself. What it cannot see
# calls for a configure: -D settings, another dependency prefix or a change of what it
# holds, and a folder that appears with a CMakeLists.txt of its own (a new area of code or
# tests). Otherwise the configure is skipped: it takes seconds under load, and every
# run.sh and try-uninstall.sh builds here, taking turns. The lists are sorted alike in
# every locale: the scripts that run Wine build in Chinese, test.sh in the user's.
configured=$({ echo "$prefix"; LC_ALL=C ls "$prefix/lib" 2>/dev/null
  find "$top" \( -name CMakeFiles -o -name .git \) -prune -o -name CMakeLists.txt -print | LC_ALL=C sort; } | md5sum)
if [ ${#settings[@]} -gt 0 ] || [ ! -f "$build/build.ninja" ] || [ "$(cat "$build/.configured" 2>/dev/null)" != "$configured" ]; then
  cmake -G Ninja -S "$top" -B "$build" "${kept[@]}" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" \
    -DTALLYHIVE_DEPS_PREFIX="$prefix" "${settings[@]}" >/dev/null
  echo "$configured" >"$build/.configured"
fi
jobs=${TALLYHIVE_BUILD_JOBS:-$(nproc)}
if [ ${#targets[@]} = 0 ]; then
  cmake --build "$build" -j"$jobs"
  exit 0
fi
log=$build/build.log
echo "build: ${targets[*]} (output in $log)" >&2
# On a terminal the progress shows as one line that counts up.
progress() {
  local line
  while IFS= read -r line; do
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\  ]] && [ -t 2 ] &&
      printf '\rbuild: %s%%' $((BASH_REMATCH[1] * 100 / BASH_REMATCH[2])) >&2
  done
  [ -t 2 ] && printf '\r\033[K' >&2
  return 0
}
if ! cmake --build "$build" -j"$jobs" --target "${targets[@]}" 2>&1 | tee "$log" | progress; then
  grep -v -E '^\[[0-9]+/[0-9]+\] ' "$log" >&2
  echo "build: failed (the whole output is in $log)" >&2
  exit 1
fi
