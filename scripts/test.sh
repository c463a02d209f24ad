#!/usr/bin/env bash
# The test command: installs what is missing, builds incrementally, and runs every test
# executable through 32-bit Wine, several at a time in slots.
#   test.sh [-h | --help] [CTEST_ARGUMENTS...]
# Every other argument goes to ctest (for example -R core_strings). When the tests chosen
# include those labelled package (the whole suite does), it also builds the release and
# lays out its package first (scripts/package.sh). A slot is a private Xvfb
# display, a copy of a booted Wine prefix with its wineserver and a hidden-window keeper
# running for the whole run, and a HOME (with its own sound capture file) and temporary
# folder of its own; CTest hands each test one slot. TALLYHIVE_TEST_JOBS sets the number
# of slots (default: the number of processors). The booted prefix is cached per Wine
# version under ~/.cache/tallyhive, so only the first run on a machine boots one.
# Exit code: ctest's.
set -euo pipefail

trap 'echo "test.sh: interrupted" >&2; exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
script_help "$@"
build=${TALLYHIVE_BUILD_DIR:-$top/build}
[[ $build = /* ]] || build=$PWD/$build
# The user's shell may export a name the script uses for its own (work=~/projects, say):
# what the script sets under it goes to none of the programs it starts.
export -n top build checked prefix packaged wine_version slots chosen work xvfb_pids xvfb_pid \
  ctest_pid cache template copies slot dir ready ids status

# A wrong argument is named at once where ctest is there already, else once setup has
# installed it.
checked=""
if command -v ctest >/dev/null; then script_ctest_arguments test.sh "$@"; checked=1; fi
prefix=$("$top/scripts/setup.sh" | tail -n 1)
[ -n "$checked" ] || script_ctest_arguments test.sh "$@"
"$top/scripts/build.sh" "$prefix" "$build" >&2
# The tests labelled "package" read the release package (build-release/package), made
# here when one of them is chosen, so that the release build cannot rot.
packaged=$(ctest --test-dir "$build" -N -L package "$@" | awk '/^Total Tests:/ { print $3 }')
if [ "${packaged:-0}" -gt 0 ]; then "$top/scripts/package.sh" >&2; fi

. "$top/scripts/wine-env.sh"
wine_env "$prefix"

# Where 32-bit programs cannot start at all (a machine without 32-bit code that setup.sh
# could not give an emulator), one line saying so beats a wall of failed tests.
if ! wine_version=$(wine --version 2>&1); then
  echo "test.sh: 32-bit Wine does not start on this machine: $wine_version" >&2
  exit 1
fi

slots=${TALLYHIVE_TEST_JOBS:-$(nproc)}
# No more slots than tests chosen: a run of one test starts one slot.
chosen=$(ctest --test-dir "$build" -N "$@" | awk '/^Total Tests:/ { print $3 }')
[ "${chosen:-0}" -lt "$slots" ] && slots=$((chosen > 0 ? chosen : 1))

work=$(mktemp -d --tmpdir tallyhive-test.XXXXXX)
xvfb_pids=()
copies=()
ctest_pid=""

# group_runs PGID: true while a process of process group PGID runs.
group_runs() {
  ps -e -o pgid=,stat= | awk -v group="$1" '$1 == group && $2 !~ /^Z/ { found = 1 } END { exit !found }'
}

# The tests first, each with its own clean-up: ctest runs in a session of its own, and a
# signal to its process group reaches ctest and every test it started, each of which
# ends what it started in turn (a minute at most, then the rest is killed). Then the
# copies of the prefix under way, the slots' servers and displays, and the folder.
cleanup() {
  local p
  if wine_owned "$ctest_pid"; then
    kill -TERM -- "-$ctest_pid" 2>/dev/null
    wine_until 600 eval '! group_runs "$ctest_pid"' || kill -KILL -- "-$ctest_pid" 2>/dev/null
  fi
  for p in "${copies[@]}"; do wine_owned "$p" && kill "$p" 2>/dev/null && wine_gone "$p" 50; done
  wine_unmake
  for p in "$work"/*/prefix*; do
    [ -d "$p" ] && wine_end_server "$p"
  done
  for p in "${xvfb_pids[@]}" "$xvfb_pid"; do wine_owned "$p" && kill "$p" 2>/dev/null && wine_gone "$p" 50; done
  # A small disk that a test killed on its time-out left mounted in its slot goes first.
  awk -v work="$work/" 'index($2, work) == 1 { print $2 }' /proc/mounts | xargs -r -n 1 umount -l
  wine_remove "$work"
}
# It runs to its end whatever Ctrl-C, TERM or HUP come meanwhile.
trap 'wine_clean_up cleanup' EXIT

. "$top/scripts/xvfb.sh"
for slot in $(seq "$slots"); do
  mkdir -p "$work/$slot/home" "$work/$slot/tmp"
  mkdir -m 700 "$work/$slot/run"
  start_xvfb "$work/$slot/xvfb.log"
  xvfb_pids+=("$xvfb_pid")
  echo "$DISPLAY" >"$work/$slot/display"
done

# The booted prefix every slot starts from, made once per Wine version (and per change
# of what goes into it: the -rN suffix), whole or not at all (wine_make). Runs that start
# together may each boot one; the first to finish keeps its copy.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/tallyhive
template="$cache/prefix-$(echo "$wine_version" | tr -c 'A-Za-z0-9.~+\n-' '_')-r2"
if [ ! -f "$template/system.reg" ]; then
  echo "test.sh: booting a Wine prefix for $template (once per Wine version)" >&2
  wine_make "$template" "$work/boot.log" wine_boot_prefix || { cat "$work/boot.log" >&2; exit 1; }
  # Those of other versions go; another run's making is not one.
  find "$cache" -maxdepth 1 -name 'prefix-*' ! -name '*.making.*' ! -path "$template" -exec rm -rf {} +
fi

wine_hold
for slot in $(seq "$slots"); do
  cp -a "$template" "$work/$slot/prefix" &
  copies+=($!)
  wine_note $!
done
wine_release
wait "${copies[@]}"

# A slot's environment, loaded by scripts/in-slot.sh in each test CTest starts there.
for slot in $(seq "$slots"); do
  dir=$work/$slot
  # Sound goes to a file instead of a card: tests read back the exact PCM bytes played.
  cat >"$dir/home/.asoundrc" <<ASOUND
pcm.!default { type file slave.pcm "null" file "$dir/home/sound.raw" format "raw" }
ASOUND
  {
    printf 'export DISPLAY=%q WINEPREFIX=%q HOME=%q\n' "$(cat "$dir/display")" "$dir/prefix" "$dir/home"
    printf 'export TALLYHIVE_SOUND_CAPTURE=%q TALLYHIVE_TEST_TMP=%q\n' "$dir/home/sound.raw" "$dir/tmp"
    # Wine's sound driver asks for a runtime folder; without one of the slot's own it
    # makes one in /tmp that outlives the run.
    printf 'export XDG_RUNTIME_DIR=%q\n' "$dir/run"
  } >"$dir/env"
  # The server and the keeper hold no pipe of ours or of any test's: a test's output
  # ends when the test does.
  (
    . "$dir/env"
    wineserver -p
    wine "$build/tests/tallyhive_slot_keeper.exe" "Z:${dir//\//\\}\\ready" &
  ) </dev/null >/dev/null 2>&1
done
# Generous: under an emulator and a loaded machine a slot's first processes take minutes.
for _ in $(seq 6000); do
  ready=0
  for slot in $(seq "$slots"); do [ -e "$work/$slot/ready" ] && ready=$((ready + 1)); done
  [ "$ready" = "$slots" ] && break
  sleep 0.1
done
if [ "$ready" != "$slots" ]; then
  echo "test.sh: only $ready of $slots test slots came up" >&2
  exit 1
fi

ids=$(seq -s, -f '{"id":"%g","slots":1}' "$slots")
echo "{\"version\":{\"major\":1,\"minor\":0},\"local\":[{\"slots\":[$ids]}]}" >"$work/slots.json"
export TALLYHIVE_TEST_RUN=$work TALLYHIVE_TEST_TEMPLATE=$template

# In the background so that a signal to this script is handled at once, not when ctest
# ends by itself; in a session of its own, so that only this script hears the terminal,
# and ends the tests with their clean-ups (see cleanup).
status=0
wine_hold
setsid ctest --test-dir "$build" --output-on-failure --resource-spec-file "$work/slots.json" -j "$slots" "$@" &
ctest_pid=$!
wine_note "$ctest_pid"
wine_release
wait "$ctest_pid" || status=$?
ctest_pid=""
exit "$status"
