#!/usr/bin/env bash
#   soak.sh [-h | --help]
# The soak run (the test suite runs it for seconds only): starts the real tallyhive.exe
# under Wine on a display of its own, with a page from a loopback server that calls
# ResizeWindow, SetThemeColor, WindowFlash and PlayMp3 in a loop, for
# TALLYHIVE_SOAK_SECONDS (default 600) after a warm-up of TALLYHIVE_SOAK_WARMUP seconds
# (default 60). Fails when the client's GDI objects, user objects, handles, threads or
# private bytes are not back within a small bound of their value after the warm-up, or
# when its log holds a line of level ERROR or FATAL. It builds what it runs first (the
# client and the soak's driver, with the build folder's settings, as run.sh does).
# Exit code 0 when the run held (the driver's verdict), 130 when interrupted, 1 otherwise.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/usage.sh"
script_no_arguments soak "$@"
build=${TALLYHIVE_BUILD_DIR:-$top/build}
[[ $build = /* ]] || build=$PWD/$build
seconds=${TALLYHIVE_SOAK_SECONDS:-600}
warmup=${TALLYHIVE_SOAK_WARMUP:-60}

prefix=$("$top/scripts/setup.sh" | tail -n 1)
# The driver holds the hosts the client was built with: both come from one build.
"$top/scripts/build.sh" "$prefix" "$build" soak_client window_poke client_mp3_fixtures
driver=$build/tests/scripted/soak_client.exe
prompt=$build/tests/client/mp3-fixtures/short.mp3

. "$top/scripts/wine-env.sh"
wine_poke=$build/tests/scripted/window_poke.exe
# Its messages start as its driver's do.
wine_name=soak
wine_scratch soak "$prefix"
# The prompts play into nothing: ten minutes of sound would fill a capture file.
cat >"$HOME/.asoundrc" <<'ASOUND'
pcm.!default { type file slave.pcm "null" file "/dev/null" format "raw" }
ASOUND

echo "soak: ${warmup} s of warm-up, then ${seconds} s" >&2
# The driver's report shows as it comes and is kept for its verdict; tail looks for the
# driver's end every tenth of a second, not every second.
wine_start TallyHiveMainFrameWnd 0x10401 "$driver" "$seconds" "Z:${prompt//\//\\}" "$warmup" >"$work/driver.out"
tail -s 0.1 -f --pid="$wine_program_pid" "$work/driver.out" &
report=$!
wine_background_pids+=("$report")
wine_note "$report"
wine_wait
wait "$report" || true
status=$wine_status
tr -d '\r' <"$work/driver.out" | grep -qx 'soak: verdict: held' || status=1

# The log's texts are GBK: shown as text.
as_text() { iconv -c -f GBK -t UTF-8 || true; }

# The run causes no failure on purpose, so any ERROR or FATAL line is a fault.
log=$(find "$WINEPREFIX/drive_c/users" -path '*/tallyhive/log.txt' 2>/dev/null | head -n 1)
# The log's lines: those log.txt has rolled into its older file first.
log_lines() { cat "${log%.txt}.old.txt" "$log" 2>/dev/null || true; }
if [ -z "$log" ]; then
  echo "soak: the client wrote no log" >&2
  status=1
else
  echo "soak: the log has $(log_lines | wc -l) lines, by level:" $(log_lines | awk '{ print $2 }' | sort | uniq -c)
  errors=$(log_lines | grep -a -E '^[0-9]{2}:[0-9]{2}:[0-9]{2} (ERROR|FATAL) ' || true)
  if [ -n "$errors" ]; then
    printf '%s\n' "$errors" | as_text >&2
    echo "soak: the log holds the ERROR lines above" >&2
    status=1
  fi
fi
if [ "$status" = 0 ]; then
  echo "soak: the run held"
else
  [ -n "$log" ] && { echo "soak: the log ends with:"; log_lines | tail -n 8 | as_text; } >&2
  echo "soak: the run failed" >&2
fi
exit "$status"
