#!/usr/bin/env bash
# CTest's launcher of every test program: starts it under Wine inside the slot of
# scripts/test.sh's run that CTest handed it (resource group 0), with that slot's display,
# Wine prefix, HOME and temporary folder. Outside such a run it starts Wine in the
# caller's environment. Not for users: scripts/test.sh runs the tests.
#   in-slot.sh PROGRAM [ARGS...]
#   in-slot.sh -h | --help
# Exit code: the program's.
set -euo pipefail

. "$(dirname "$0")/usage.sh"
# Arguments after the program are the program's.
case "${1:-}" in
  -h | --help) script_usage; exit 0 ;;
  "") script_usage >&2; exit 2 ;;
  -*) script_unknown in-slot.sh "$1" ;;
esac
# What the script sets under a name the user's shell exports goes to no test.
export -n slot status

if [ -n "${CTEST_RESOURCE_GROUP_0_SLOTS:-}" ] && [ -n "${TALLYHIVE_TEST_RUN:-}" ]; then
  slot=${CTEST_RESOURCE_GROUP_0_SLOTS#id:}
  . "$TALLYHIVE_TEST_RUN/${slot%%,*}/env"
else
  exec wine "$@"
fi

# Every process the test starts inherits this mark, so whatever it leaves running (after
# a failure, say) ends with it, instead of holding CTest's output pipe open until the
# timeout or showing up in the next test of the slot.
export TALLYHIVE_TEST_MARK=$$.$RANDOM
data_disk=""
ended() {
  local mark=TALLYHIVE_TEST_MARK=$TALLYHIVE_TEST_MARK left
  unset TALLYHIVE_TEST_MARK
  # Again until none is left: a process being killed may just have started another.
  for _ in $(seq 20); do
    left=$(grep -lxz "$mark" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3) || true
    [ -z "$left" ] && break
    kill -9 $left 2>/dev/null || true
    sleep 0.1
  done
  [ -z "$data_disk" ] || umount -l "$data_disk" || true
  if [ "${TALLYHIVE_FRESH_PREFIX:-}" = 1 ]; then
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
  fi
  return 0
}
trap ended EXIT

# A test that asked for a prefix nobody used gets a copy of the booted one, with a server
# of its own that holds no pipe of the test's.
if [ "${TALLYHIVE_FRESH_PREFIX:-}" = 1 ]; then
  export WINEPREFIX=$WINEPREFIX.fresh
  cp -a "$TALLYHIVE_TEST_TEMPLATE" "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1
fi

# An entry that sets TALLYHIVE_DATA_DISK (a size, such as 600m) runs with the client's
# data folder on a disk of that size of its own, a tmpfs that goes when the test ends
# (test.sh's clean-up unmounts one that a test killed on its time-out left).
if [ -n "${TALLYHIVE_DATA_DISK:-}" ]; then
  disk=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/tallyhive
  mkdir -p "$disk"
  mount -t tmpfs -o size="$TALLYHIVE_DATA_DISK" tallyhive-data "$disk"
  data_disk=$disk
fi

status=0
wine "$@" || status=$?
exit "$status"
