#!/usr/bin/env bash
# The user's scripts, run as a user runs them: script-test.sh CASE BUILD_DIR DEPS_PREFIX
#   run_quit        run.sh with no arguments shows the demo shop's page; the client's quit
#                   command ends it normally, with its settings written
#   run_interrupt   Ctrl-C in run.sh's terminal asks the client to end, which it does
#                   normally, with its settings written; the script ends everything it
#                   started and exits with status 130
#                   In both, a program that the user starts meanwhile on the same prefix,
#                   as a user does (without WINEPREFIX: the prefix is ~/.wine), lives on
#   soak_held       a short soak holds: 6 s after 3 s of warm-up, long enough for the
#                   page's reload and each of its calls many times over; what this shows
#                   is the script's verdict and the client's normal end (the long soak is
#                   what finds slow leaks); soak_interrupt, x_root and build_switch run
#                   beside it, in the suite as part of it
#   soak_interrupt  the same soak, but for its warm-up, which it does not need, interrupted
#                   part-way through its run by Ctrl-C in its terminal, fails
#   x_root          x-root.sh finds the client's main window, settings window and exit
#                   confirmation on a bare X screen, with the front one's shadow as a rim
#   build_switch    build.sh on a build folder configured for make: another source tree's
#                   is refused and left as it is; this tree's goes over to Ninja keeping
#                   the settings its cache held
#   screenshot_crop screenshot.sh cuts the frame test's window whole, with a margin of the
#                   desktop round it
#   prefix_boot_interrupt, prefix_copy_interrupt
#                   Ctrl-C in run.sh's terminal while it makes its Wine prefix, booting one
#                   (no cached prefix: an empty cache folder) or copying the one test.sh
#                   booted: the script says so and exits 130; the next run goes on and
#                   shows the demo shop, and its prefix is whole: the Wine user's folders
#                   its own, tallyhive.exe's windows kept from a window manager (the other
#                   programs' not), nothing else beside it
#   help_words      every script that starts with #! may be run, and its --help and -h
#                   print the usage and exit 0, doing nothing else (no folder made, in
#                   its HOME either, no setup, build, Wine or display started); an
#                   unknown argument is named before it (exit 2), and screenshot.sh
#                   without arguments prints its usage (exit 2); test.sh, with a work
#                   folder that the user's shell exports, hands its tests no value of its
#                   own under that name, and the user's language for their tools
#   interrupt_at_display
#                   Ctrl-C while run.sh --no-demo, try-uninstall.sh, soak.sh,
#                   screenshot.sh, x-root.sh and test.sh wait for their display: each
#                   exits 130, ending only what it made: a folder that the user's shell
#                   exports as work stays, and so does a program that the user started,
#                   without WINEPREFIX, on the user's own prefix (~/.wine; run.sh and
#                   try-uninstall.sh are given it as WINEPREFIX, the others make their own)
#   interrupt_again Ctrl-C typed over and over in the terminal of run.sh as it starts the
#                   client, and of x-root.sh once it reads its screen, and the terminal
#                   window closed once the clean-up says that it goes on: it finishes,
#                   no display, work folder or server left
#   test_interrupt  Ctrl-C in test.sh's terminal while it copies its booted prefix into
#                   its slot, and while its test (screenshot_crop) has a script running:
#                   it exits 130, and nothing of its run is left, in its temporary folder
#                   (TMPDIR) or running; it runs beside prefix_boot_interrupt, in the
#                   suite as part of it
#   run_start_interrupt
#                   run.sh with a relative build folder and prefix, interrupted by Ctrl-C
#                   as soon as it says it starts the client (and that Ctrl-C ends it, on
#                   a display of the script's own): the client still ends
#                   through its quit, with its settings written; the next run shows the
#                   page as usual, and its terminal window closed ends the client through
#                   its quit too
#   run_two_copies  a second run.sh on the same prefix, in a terminal of its own, on a
#                   display where a window manager runs that does not announce itself:
#                   the first says that a newer copy ended its client, the second's
#                   client lives, is managed and quits normally
#   run_bad_settings
#                   run.sh with a wrong argument names it; run.sh and try-uninstall.sh
#                   on a display with no server behind it say so and end
# The script starts in a session of its own (the interrupted ones on a terminal of their
# own), with no display (it makes its own) and a mark in its environment by which
# anything it leaves running is found.
set -euo pipefail

# Debian's python3, which setup.sh installs: a version manager's stand-in first in PATH
# may take a tenth of a second at every start.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

# The processes the scripts leave to whoever adopts orphans (Wine's services) are reaped
# at once, as a desktop's init does: the init of a test machine may let them lie as
# zombies for a second, and Wine's server, as it ends, waits for every program it knew
# until it is gone. A parent of this shell adopts and reaps them; this shell itself must
# not, as its wait would lose track of its own jobs among them.
if [ -z "${SCRIPT_TEST_REAPS:-}" ]; then
  SCRIPT_TEST_REAPS=1 exec "$python" -c 'import ctypes, os, signal, sys
ctypes.CDLL(None).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
test = os.fork()
if test == 0:
    os.execv("/bin/bash", ["bash"] + sys.argv[1:])
for s in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    signal.signal(s, lambda n, _: os.kill(test, n))
while True:
    pid, status = os.wait()
    if pid == test:
        code = os.waitstatus_to_exitcode(status)
        if code < 0:
            signal.signal(-code, signal.SIG_DFL)
            os.kill(os.getpid(), -code)
        sys.exit(code)' "$0" "$@"
fi
unset SCRIPT_TEST_REAPS

case=$1 build=$2 deps=$3
top=$(cd "$(dirname "$0")/../.." && pwd)
# Everything of the case's and of the scripts it runs is made in its folder (TMPDIR):
# the clean-up removes it whole, even when it had to kill a script (a test run that is
# interrupted ends its tests so). The mark's name is the case's own, so that a case run
# by a script under test (test.sh's) carries the marks of both.
tmp=$(mktemp -d --tmpdir tallyhive-script-test.XXXXXX)
mark=TALLYHIVE_SCRIPT_TEST_$$_$RANDOM=1
. "$top/scripts/wine-env.sh"
wine_env "$deps"
unset DISPLAY
export WINEPREFIX=$tmp/prefix TALLYHIVE_BUILD_DIR=$build TMPDIR=$tmp
# The cases' own: one of the same name that the user's shell exports is not taken for
# theirs (a work the shell exports reaches the scripts as it would from that shell).
unset script_work
beside_pid="" wm_pid=""

marked() { grep -lxz "$mark" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 || true; }
# It runs to its end whatever signals come meanwhile: an interrupted test run signals
# its tests' process group, and the parent that reaps orphans passes the signal on too.
# The first signal ends the case; a second one to a shell that takes the first by its
# default would end the shell before its exit trap ran.
cleanup() {
  set +e
  trap '' INT TERM HUP
  local left _
  [ -n "${beside_pid:-}" ] && kill "$beside_pid" 2>/dev/null && wait "$beside_pid"
  wine_unmake
  # Again until none is left: a process being killed may just have started another.
  for _ in $(seq 20); do
    left=$(marked)
    [ -z "$left" ] && break
    kill -9 $left 2>/dev/null
    sleep 0.1
  done
  wineserver -k >/dev/null 2>&1
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
  wine_owned "$xvfb_pid" && kill "$xvfb_pid" 2>/dev/null
  wine_remove "$tmp"
}
trap cleanup EXIT
trap 'trap "" INT TERM HUP; exit 130' INT
trap 'trap "" INT TERM HUP; exit 143' TERM
trap 'trap "" INT TERM HUP; exit 129' HUP

fail() {
  echo "FAIL: $*"
  echo "--- the script's output:"
  cat "$tmp"/out* "$tmp/err"
  exit 1
}

# beside CASE...: runs the cases one after the other, each as a test of its own, while
# this one goes on; beside_passed waits for them and fails with what they printed when
# one of them failed. The clean-up ends them, each with its own clean-up.
beside() {
  (
    trap 'kill "$child" 2>/dev/null; wait "$child"; exit 1' TERM
    for other in "$@"; do
      bash "$0" "$other" "$build" "$deps" &
      child=$!
      wait "$child" || exit 1
    done
  ) >"$tmp/beside" 2>&1 &
  beside_pid=$!
}

beside_passed() {
  local passed=0
  wait "$beside_pid" || passed=$?
  beside_pid=""
  [ "$passed" = 0 ] || fail "beside it: $(cat "$tmp/beside")"
  cat "$tmp/beside"
}

# start SCRIPT [ARGS...]: in a session of its own, whose id is the script's pid, and with
# Ctrl-C heard as from a terminal (a command put in the background ignores it).
start() {
  env "$mark" "$python" -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.setsid()
os.execv(sys.argv[1], sys.argv[1:])' "$@" >"$tmp/out" 2>"$tmp/err" &
  pid=$!
}

ended() { ! wine_running "$pid"; }

# finish TENTHS: the script's exit status, once it has ended.
finish() {
  wine_gone "$pid" "$1" || fail "the script did not end"
  status=0
  wait "$pid" || status=$?
}

# start_in_terminal SCRIPT [ARGS...]: as a user starts it from a shell in a terminal, the
# terminal's foreground job; what the terminal shows goes to $tmp/out. interrupt types
# Ctrl-C there.
start_in_terminal() {
  : >"$tmp/out"
  : >"$tmp/err"
  env "$mark" "$python" "$top/tests/scripted/terminal.py" "$tmp/out" "$@" &
  pid=$!
}

interrupt() { kill -USR1 "$pid"; }

# The script's work folder, named in the command lines of what it runs.
work_folder() {
  local p
  for p in $(marked); do tr '\0' '\n' 2>/dev/null <"/proc/$p/cmdline"; done |
    grep -m 1 -o -E "^$tmp/tallyhive-(run|soak)\.[^/]+" || true
}

# The demo shop's blue head band, inside the client's main window on the script's display
# (or on DISPLAY, when given).
page_shown() {
  local display id
  display=${1:-$(sed -n 's/.*using Xvfb on \(:[0-9]*\).*/\1/p' "$tmp/out" "$tmp/err")}
  [ -n "$display" ] || return 1
  id=$(xwininfo -root -tree -display "$display" 2>/dev/null | grep -a ' 1200x770+' | awk '{ print $1; exit }')
  [ -n "$id" ] && [ "$(xwd -id "$id" -display "$display" 2>/dev/null |
    convert xwd:- -format '%[hex:p{600,44}]' info: 2>/dev/null)" = 279AC6 ]
}

# What the script killed on its way out may take a moment to go.
nothing_left() {
  local left
  wine_until 50 eval '[ -z "$(marked)" ]' && return 0
  left=$(marked)
  fail "left running: $(ps -o pid=,args= -p "${left//$'\n'/,}")"
}

# The demo's main window is asked to quit, as its menu's 退出 does.
quit_client() {
  DISPLAY=$(sed -n 's/.*using Xvfb on \(:[0-9]*\).*/\1/p' "$tmp/out" "$tmp/err") \
    wine "$build/tests/scripted/window_poke.exe" TallyHiveMainFrameWnd post 0x111 0x10401 0 ||
    fail "no main window to send the quit command to"
}

# Making the prefix has begun: for a boot, once Wine has made the user's folders (links
# into HOME until the making is done); for a copy, once the copy has a folder.
making() {
  if [ "$1" = boot ]; then
    [ -n "$(find "$tmp" -path '*/drive_c/users' -print -quit 2>/dev/null)" ]
  else
    compgen -G "$WINEPREFIX*" >/dev/null
  fi
}

prefix_interrupted() {
  if [ "$1" = boot ]; then
    export XDG_CACHE_HOME=$tmp/cache
    mkdir "$XDG_CACHE_HOME"
  else
    [ -f "${TALLYHIVE_TEST_TEMPLATE:-}/system.reg" ] || fail "no prefix booted by test.sh to copy"
    XDG_CACHE_HOME=$(dirname "$(dirname "$TALLYHIVE_TEST_TEMPLATE")")
    export XDG_CACHE_HOME
  fi
  start_in_terminal "$top/scripts/run.sh"
  wine_until 3000 making "$1" || fail "run.sh did not begin to make its prefix"
  interrupt
  finish 1200
  [ "$status" = 130 ] || fail "exit status $status"
  grep -qxE '(\^C)?run: interrupted' "$tmp/out" || fail "no line saying the run was interrupted"
  # The next run boots a prefix anew, a wait of its own: the interrupted test.sh runs
  # beside it.
  [ "$1" = copy ] || beside test_interrupt
  start_in_terminal "$top/scripts/run.sh"
  wine_until 2400 page_shown || fail "the next run did not show the demo shop's page"
  quit_client
  finish 1200
  [ "$status" = 0 ] || fail "the next run's exit status $status"
  [ "$1" = copy ] || beside_passed
  local links beside
  links=$(find "$WINEPREFIX/drive_c/users" -type l -printf '  %p -> %l\n' 2>/dev/null)
  [ -d "$WINEPREFIX/drive_c/users" ] && [ -z "$links" ] || fail "the Wine user's folders are not the prefix's own:
$links"
  grep -F -A3 '[Software\\Wine\\AppDefaults\\tallyhive.exe\\X11 Driver]' "$WINEPREFIX/user.reg" | grep -qx '"Managed"="N"' ||
    fail "the prefix does not keep tallyhive.exe's windows from a window manager (no Managed=N of its own)"
  ! grep -F -A3 '[Software\\Wine\\X11 Driver]' "$WINEPREFIX/user.reg" | grep -q '^"Managed"=' ||
    fail "the prefix keeps every program's windows from a window manager, the user's too"
  beside=$(compgen -G "$WINEPREFIX?*" || true)
  [ -z "$beside" ] || fail "left beside the prefix: $beside"
}

help_words() {
  local row rows=() path script want args usage name
  # What a script starts is written down by a stand-in of the same name in front of the
  # real one, which fails (but for ctest); what it makes would be in the empty folder it
  # starts in, which is its HOME and temporary folder too.
  mkdir -p "$tmp/spy" "$tmp/cwd"
  for name in cmake ctest make Xvfb wine wineserver mktemp dpkg-query; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$name" "$tmp/ran" >"$tmp/spy/$name"
    if [ "$name" = ctest ]; then echo "exec $(command -v ctest) \"\$@\"" >>"$tmp/spy/$name"; else echo 'exit 1' >>"$tmp/spy/$name"; fi
    chmod +x "$tmp/spy/$name"
  done
  # Every file that starts with #! may be run, and answers -h and --help.
  while IFS= read -r path; do
    [ "$(head -c 2 "$top/$path")" = '#!' ] || continue
    [ -x "$top/$path" ] || fail "$path starts with #! but may not be run"
    rows+=("$path 0 -h" "$path 0 --help")
  done < <(cd "$top" && find scripts resources -type f | LC_ALL=C sort)
  cd "$tmp/cwd"
  # The script, its exit status, its arguments.
  for row in "${rows[@]}" "scripts/screenshot.sh 2" "scripts/screenshot.sh 0 client -h" \
    "scripts/screenshot.sh 2 no-such-window" "scripts/screenshot.sh 2 frame-window" "scripts/try-uninstall.sh 2 --bogus" \
    "scripts/soak.sh 2 --bogus" "scripts/repeat-tests.sh 2 --bogus" "scripts/repeat-tests.sh 2 --runs 2 --rnus" \
    "scripts/test.sh 0 -R x -h" "scripts/test.sh 2 --bogus" "scripts/test.sh 2 -R x y" "scripts/build.sh 0 --release -h" \
    "scripts/build.sh 2" "scripts/build.sh 2 --bogus" "scripts/build.sh 2 /deps /build --bogus" \
    "scripts/package.sh 2 --bogus" "scripts/package.sh 2 one two" "scripts/x-root.sh 2 --bogus" \
    "scripts/setup.sh 2 --bogus" "scripts/in-slot.sh 2" "scripts/in-slot.sh 2 --bogus" "scripts/check-layers.py 2 --bogus" \
    "scripts/draw-uninstall-skin.py 2 --bogus" "scripts/demo/server.py 2 --bogus" \
    "resources/client/make_skin.py 2 --bogus" "resources/client/draw_error_picture.py 2 --bogus"; do
    read -r path want args <<<"$row"
    script=${path##*/}
    : >"$tmp/ran"
    status=0
    # shellcheck disable=SC2086  # separate arguments
    PATH="$tmp/spy:$PATH" HOME="$tmp/cwd" TMPDIR="$tmp/cwd" TALLYHIVE_BUILD_DIR="$tmp/cwd/build" timeout 60 \
      "$top/$path" $args </dev/null >"$tmp/out" 2>"$tmp/err" || status=$?
    [ "$status" = "$want" ] || fail "$script $args: exit status $status, not $want"
    # The usage, on standard output when asked for.
    usage=$tmp/err
    [ "$want" = 0 ] && usage=$tmp/out
    grep -qE "(^| )(scripts/)?$script( |\$)" "$usage" || fail "$script $args: no usage"
    [ -z "$args" ] || [ "$want" = 0 ] || head -n 1 "$tmp/err" | grep -qF "'${args##* }'" ||
      fail "$script $args: the first line does not name '${args##* }'"
    # Asked for its usage, a script does nothing else; given a wrong argument, it only
    # reads ctest's options when they go to ctest.
    [ "$want" = 2 ] && sed -i '/^ctest --help$/d' "$tmp/ran"
    [ ! -s "$tmp/ran" ] || fail "$script $args ran: $(sort -u "$tmp/ran")"
    [ -z "$(ls -A)" ] || fail "$script $args made: $(ls -A)"
  done
  cd "$top"
  # test.sh hands its tests no value of its own under a name that the user's shell
  # exports (a work folder, say), and the user's language for the tools, beside Wine's
  # Chinese. Its ctest writes down what the tests would get, instead of running them; it
  # counts one test and none to package, leaving the build folder's test logs alone.
  mkdir -p "$tmp/users-work" "$tmp/ctest"
  printf '#!/bin/sh\ncase " $* " in *" --help "*) exec %q "$@" ;; *" -L package "*) echo "Total Tests: 0" ;;
  *" -N "*) echo "Total Tests: 1" ;; *) env >%q ;; esac\n' "$(command -v ctest)" "$tmp/ctest/env" >"$tmp/ctest/ctest"
  chmod +x "$tmp/ctest/ctest"
  use_booted_prefix
  start /usr/bin/env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 PATH="$tmp/ctest:$PATH" work="$tmp/users-work" \
    "$top/scripts/test.sh" -R scripts_help_words
  finish 1200
  [ "$status" = 0 ] || fail "test.sh with work exported: exit status $status"
  grep -qx LANGUAGE=C.UTF-8 "$tmp/ctest/env" && grep -qx LC_ALL=zh_CN.UTF-8 "$tmp/ctest/env" ||
    fail "test.sh's tests get $(grep -E '^(LANGUAGE|LC_ALL)=' "$tmp/ctest/env" | tr '\n' ' '), not the user's language for the tools"
  LC_ALL=C comm -13 <(work=$tmp/users-work env | LC_ALL=C sort) \
    <(grep -E '^[a-z][a-z0-9_]*=' "$tmp/ctest/env" | LC_ALL=C sort) >"$tmp/names"
  [ ! -s "$tmp/names" ] || fail "test.sh hands its tests values of its own under the user's names: $(cat "$tmp/names")"
}

# Makes the prefix with a config.ini whose index lies outside the line list, which the
# client replaces with the one in use when it ends normally; sets local_data.
new_prefix_with_settings() {
  wine_new_prefix "$WINEPREFIX"
  local_data=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Local)/tallyhive
  mkdir -p "$local_data"
  printf '[LINES]\r\nSELECT_INDEX=-1\r\n' >"$local_data/config.ini"
}

# ended_through_quit OUT: what run.sh showed in OUT says the client ended through its own
# quit and wrote its settings; nothing was killed, so neither the script nor bash says so.
ended_through_quit() {
  grep -qx 'run: tallyhive ended normally' "$1" || fail "no line saying the client ended normally"
  ! grep -q 'ending it' "$1" || fail "the client was killed"
  ! grep -qE '(line [0-9]+|第 [0-9]+ 行)' "$1" || fail "bash reported a job that was killed"
  grep -qxE $'SELECT_INDEX=0\r?' "$local_data/config.ini" || fail "config.ini was not written by the client: $(cat "$local_data/config.ini")"
}

# The client's main window on DISPLAY is one a window manager manages: it has WM_STATE.
managed() {
  local id
  id=$(xwininfo -root -tree -display "$1" 2>/dev/null | grep -a ' 1200x770+' | awk '{ print $1; exit }')
  [ -n "$id" ] && xprop -display "$1" -id "$id" WM_STATE 2>/dev/null | grep -q 'window state'
}

run_start_interrupt() {
  local relative
  new_prefix_with_settings
  # Both folders relative, as typed in the folder that holds the build folder.
  cd "$(dirname "$build")"
  relative=(env WINEPREFIX="$(realpath --relative-to=. "$WINEPREFIX")" TALLYHIVE_BUILD_DIR="${build##*/}")
  start_in_terminal "${relative[@]}" "$top/scripts/run.sh"
  wine_until 2400 eval 'grep -q "^run: starting tallyhive.exe" "$tmp/out" || ended'
  grep -qx 'run: starting tallyhive.exe; Ctrl-C here ends it' "$tmp/out" ||
    fail "run.sh did not start the client, saying that Ctrl-C ends it"
  interrupt
  finish 1200
  [ "$status" = 130 ] || fail "exit status $status"
  ended_through_quit "$tmp/out"
  # The next run goes on as usual; its terminal window closed asks the client to end as
  # Ctrl-C does, though the hang-up comes more than once (what it says then shows nowhere).
  printf '[LINES]\r\nSELECT_INDEX=-1\r\n' >"$local_data/config.ini"
  start_in_terminal "${relative[@]}" "$top/scripts/run.sh"
  wine_until 2400 page_shown || fail "the next run did not show the demo shop's page"
  kill -USR2 "$pid"
  finish 1200
  [ "$status" = 129 ] || fail "the next run's exit status is $status"
  grep -qxE $'SELECT_INDEX=0\r?' "$local_data/config.ini" ||
    fail "closing the terminal did not have the client end through its quit: $(cat "$local_data/config.ini")"
}

run_two_copies() {
  local first second
  new_prefix_with_settings
  . "$top/scripts/xvfb.sh"
  start_xvfb "$tmp/xvfb.log"
  wine_until 300 eval 'xdpyinfo >/dev/null 2>&1' || fail "the test's display does not answer: $(cat "$tmp/xvfb.log")"
  # Left to itself twm has the user place each new window by hand.
  printf 'RandomPlacement\n' >"$tmp/twmrc"
  LC_ALL=C setsid twm -f "$tmp/twmrc" </dev/null >"$tmp/twm.log" 2>&1 &
  wm_pid=$!
  wine_until 300 eval 'xwininfo -root -events | grep -q SubstructureRedirect' || fail "twm did not start: $(cat "$tmp/twm.log" "$tmp/xvfb.log")"
  start_in_terminal "$top/scripts/run.sh"
  first=$pid
  wine_until 2400 page_shown "$DISPLAY" || fail "the first client did not show the demo shop's page"
  env "$mark" "$python" "$top/tests/scripted/terminal.py" "$tmp/out2" "$top/scripts/run.sh" &
  second=$!
  # The second client ends the first as it starts.
  finish 2400
  [ "$status" = 1 ] || fail "the first run's exit status is $status"
  grep -qx 'run: tallyhive was ended by a newer copy of it started on the same Wine prefix' "$tmp/out" ||
    fail "the first run does not say that a newer copy ended its client"
  ! grep -q 'could not make its main window' "$tmp/out" || fail "the first run names the wrong cause"
  pid=$second
  wine_until 2400 page_shown "$DISPLAY" || fail "the second client did not show the demo shop's page"
  wine_until 300 managed "$DISPLAY" || fail "twm does not manage the client's main window"
  wine "$build/tests/scripted/window_poke.exe" TallyHiveMainFrameWnd post 0x111 0x10401 0 ||
    fail "no main window of the second client to send the quit command to"
  finish 1200
  [ "$status" = 0 ] || fail "the second run's exit status is $status"
  ended_through_quit "$tmp/out2"
}

run_bad_settings() {
  local display=55 script
  start "$top/scripts/run.sh" --no-such-thing
  finish 600
  [ "$status" = 2 ] || fail "exit status $status for a wrong argument"
  head -n 1 "$tmp/err" | grep -q -- "'--no-such-thing'" || fail "the wrong argument is not named first"
  grep -q -- '--no-demo' "$tmp/err" || fail "no usage after the wrong argument"
  while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
  export DISPLAY=:$display
  for script in run.sh try-uninstall.sh; do
    start "$top/scripts/$script"
    finish 1200
    [ "$status" = 1 ] || fail "$script: exit status $status"
    grep -q "cannot open display :$display" "$tmp/err" || fail "$script does not say that the display cannot be opened"
  done
  unset DISPLAY
}

# The scripts that make a prefix copy the one test.sh booted instead of booting one.
use_booted_prefix() {
  [ -f "${TALLYHIVE_TEST_TEMPLATE:-}/system.reg" ] || fail "no prefix booted by test.sh to copy"
  XDG_CACHE_HOME=$(dirname "$(dirname "$TALLYHIVE_TEST_TEMPLATE")")
  export XDG_CACHE_HOME
}

# A program of the user's on the user's own prefix, $WINEPREFIX, which is ~/.wine too
# (HOME is $tmp/home), started as a user starts one: without WINEPREFIX, on a display of
# the user's. It has started once users-program is in $tmp; users_program_lives checks
# that it still runs, and then ends it with the prefix's server.
users_program() {
  mkdir -p "$tmp/home"
  ln -sfn "$WINEPREFIX" "$tmp/home/.wine"
  . "$top/scripts/xvfb.sh"
  start_xvfb "$tmp/xvfb.log" || fail "the user's display did not start"
  env -u WINEPREFIX "$mark" HOME="$tmp/home" setsid wine "$build/tests/tallyhive_slot_keeper.exe" \
    "Z:${tmp//\//\\}\\users-program" </dev/null >/dev/null 2>&1 &
  users_pid=$!
  # Killed at the end with the prefix's server: no job of this shell's to report.
  disown
  unset DISPLAY
}

users_program_lives() {
  wine_running "$users_pid" || fail "$1 ended the program of the user's on the user's own prefix"
  wine_end_server "$WINEPREFIX"
}

interrupt_at_display() {
  local rows i script args env xvfb log pids=()
  use_booted_prefix
  wine_copy_prefix "$TALLYHIVE_TEST_TEMPLATE" "$WINEPREFIX" || fail "the user's prefix could not be copied"
  users_program
  rows=("run.sh --no-demo" try-uninstall.sh soak.sh "screenshot.sh frame-window $tmp/frame.png $build" x-root.sh
    "test.sh -R ^scripts_help_words$")
  # All at once, each in a terminal of its own, with a work folder of the user's exported
  # and a display that never comes: its stand-in for Xvfb writes down its pid and its log
  # (in the script's work folder when the script has one), and waits.
  : >"$tmp/err"
  for i in "${!rows[@]}"; do
    read -r script args <<<"${rows[$i]}"
    mkdir -p "$tmp/bin-$i" "$tmp/users-work-$i"
    touch "$tmp/users-work-$i/keep"
    printf '#!/bin/sh\necho "$$ $(readlink /proc/$$/fd/1)" >"%s.new"\nmv "%s.new" "%s"\nexec sleep 600\n' \
      "$tmp/xvfb-$i" "$tmp/xvfb-$i" "$tmp/xvfb-$i" >"$tmp/bin-$i/Xvfb"
    chmod +x "$tmp/bin-$i/Xvfb"
    # Those with a prefix of their own run as where none is set: ~/.wine is the user's.
    case "$script" in run.sh | try-uninstall.sh | test.sh) env=(env) ;; *) env=(env -u WINEPREFIX HOME="$tmp/home") ;; esac
    env+=(work="$tmp/users-work-$i" PATH="$tmp/bin-$i:$PATH")
    # shellcheck disable=SC2086  # separate arguments
    env "$mark" "$python" "$top/tests/scripted/terminal.py" "$tmp/out-$i" "${env[@]}" "$top/scripts/$script" $args &
    pids[i]=$!
  done
  wine_until 600 eval '[ -e "$tmp/users-program" ]' || fail "the user's program did not start"
  for i in "${!rows[@]}"; do
    script=${rows[$i]%% *} pid=${pids[$i]}
    wine_until 1200 eval '[ -e "$tmp/xvfb-$i" ] || ended'
    [ -e "$tmp/xvfb-$i" ] || fail "$script did not start its display"
    interrupt
  done
  for i in "${!rows[@]}"; do
    script=${rows[$i]%% *} pid=${pids[$i]}
    finish 600
    [ "$status" = 130 ] || fail "$script: exit status $status"
    ! grep -q 'unbound variable' "$tmp/out-$i" || fail "$script: an unbound variable"
    [ -e "$tmp/users-work-$i/keep" ] || fail "$script removed the folder of the user's exported work"
    read -r xvfb log <"$tmp/xvfb-$i"
    wine_until 50 wine_ended "$xvfb" || fail "$script left its display server running"
    [ "$log" = /dev/null ] || [ ! -e "$(dirname "$log")" ] || fail "$script left its work folder $(dirname "$log")"
  done
  users_program_lives "a script"
}

# A build folder that an older revision configured for make: another source tree's is
# refused and left as it is; this tree's is configured for Ninja with the settings its
# cache kept and those given now.
build_switch() {
  local other=$tmp/other-build folder=$tmp/make-build entry
  mkdir -p "$other" "$folder"
  printf 'CMAKE_HOME_DIRECTORY:INTERNAL=%s\nCMAKE_GENERATOR:INTERNAL=Unix Makefiles\n' "$tmp/elsewhere" >"$other/CMakeCache.txt"
  cp "$other/CMakeCache.txt" "$tmp/other-cache"
  start "$top/scripts/build.sh" "$deps" "$other" clean
  finish 600
  [ "$status" = 1 ] && grep -q "is configured for $tmp/elsewhere" "$tmp/err" || fail "build.sh took another tree's build folder"
  [ "$(ls -A "$other")" = CMakeCache.txt ] && cmp -s "$other/CMakeCache.txt" "$tmp/other-cache" ||
    fail "build.sh changed another tree's build folder: $(ls -A "$other")"
  printf '%s\n' "CMAKE_HOME_DIRECTORY:INTERNAL=$top" 'CMAKE_GENERATOR:INTERNAL=Unix Makefiles' \
    'CMAKE_MAKE_PROGRAM:FILEPATH=/usr/bin/gmake' 'TALLYHIVE_LINE_HOST:STRING=shop.example.com' \
    'CMAKE_CXX_COMPILER_LAUNCHER:UNINITIALIZED=ccache' >"$folder/CMakeCache.txt"
  start "$top/scripts/build.sh" "$deps" "$folder" -DTALLYHIVE_UPDATE_HOST=update.example.com clean
  finish 1800
  [ "$status" = 0 ] || fail "build.sh on this tree's make folder: exit status $status"
  for entry in CMAKE_GENERATOR:INTERNAL=Ninja TALLYHIVE_LINE_HOST:STRING=shop.example.com \
    TALLYHIVE_UPDATE_HOST:STRING=update.example.com CMAKE_CXX_COMPILER_LAUNCHER:UNINITIALIZED=ccache; do
    grep -qxF "$entry" "$folder/CMakeCache.txt" || fail "no $entry in the cache after the switch to Ninja"
  done
}

# The display of the scratch script running (see wine_scratch), "PID FOLDER": the Xvfb
# whose log is in the script's work folder.
scratch_display() {
  local p log
  for p in $(marked); do
    log=$(readlink "/proc/$p/fd/1" 2>/dev/null) || continue
    [[ $log =~ ^("$tmp"/tallyhive-x-root\.[^/]*)/xvfb\.log$ ]] && echo "$p ${BASH_REMATCH[1]}" && return
  done
  return 0
}

interrupt_again() {
  local names=(run.sh x-root.sh) lines=('^run: starting tallyhive.exe' '^x-root.sh: what the root window')
  local pids=() folders=() hung=() i ended_now held=""
  use_booted_prefix
  : >"$tmp/err"
  for i in 0 1; do
    : >"$tmp/out-$i"
    env "$mark" "$python" "$top/tests/scripted/terminal.py" "$tmp/out-$i" "$top/scripts/${names[$i]}" &
    pids[i]=$!
  done
  # Each one gets Ctrl-C once it has reached its line and its work folder is seen, then
  # again every tenth of a second, as a user might press it, until it has ended; once its
  # clean-up says that it goes on, its terminal window is closed as well. x-root.sh's
  # clean-up could be over within that tenth: its display is held still, as a slow one
  # would be, until the clean-up has said that it goes on.
  for _ in $(seq 3000); do
    ended_now=0
    for i in 0 1; do
      pid=${pids[$i]}
      if ended; then
        ended_now=$((ended_now + 1))
      elif [ -z "${folders[$i]:-}" ] && grep -q "${lines[$i]}" "$tmp/out-$i"; then
        if [ "$i" = 0 ]; then
          folders[0]=$(work_folder)
        else
          read -r held folders[1] < <(scratch_display) || true
          [ -z "$held" ] || kill -STOP "$held"
        fi
      fi
      [ -z "${folders[$i]:-}" ] || kill -USR1 "$pid" 2>/dev/null || true
      if [ -z "${hung[$i]:-}" ] && grep -q 'cleaning up, please wait$' "$tmp/out-$i"; then
        kill -USR2 "$pid" 2>/dev/null || true
        hung[i]=1
      fi
    done
    if [ -n "${held:-}" ] && grep -q 'cleaning up, please wait$' "$tmp/out-1"; then
      kill -CONT "$held"
      held=""
    fi
    [ "$ended_now" = 2 ] && break
    sleep 0.1
  done
  [ -z "${held:-}" ] || kill -CONT "$held"
  for i in 0 1; do
    pid=${pids[$i]}
    [ -n "${folders[$i]:-}" ] || fail "${names[$i]} did not reach '${lines[$i]}' with a work folder"
    finish 10
    [ "$status" = 130 ] || fail "${names[$i]}: exit status $status"
    [ "$(grep -c 'cleaning up, please wait$' "$tmp/out-$i")" = 1 ] ||
      fail "${names[$i]}: not one line saying that the clean-up goes on"
    [ ! -e "${folders[$i]}" ] || fail "${names[$i]} left its work folder ${folders[$i]}"
  done
}

# test.sh interrupted while it copies the booted prefix into its slot, and while its test
# has a script running (screenshot.sh, once it has its work folder). The copy is a
# stand-in for cp that stops itself before it copies, until test.sh has heard the
# interrupt, and again after it, as a copy that takes long would still run. test.sh reads
# the build folder's tests through a test folder of its own, where its ctest keeps its
# records: the build folder's test logs stay as they are.
test_interrupt() {
  local stage copy left path
  use_booted_prefix
  mkdir "$tmp/tests" "$tmp/bin"
  printf 'subdirs("%s/tests/scripted")\n' "$build" >"$tmp/tests/CTestTestfile.cmake"
  printf '#!/bin/sh\necho $$ >"%s.new"\nmv "%s.new" "%s"\nkill -STOP $$\n%q "$@"\nkill -STOP $$\n' \
    "$tmp/copying" "$tmp/copying" "$tmp/copying" "$(command -v cp)" >"$tmp/bin/cp"
  chmod +x "$tmp/bin/cp"
  for stage in copies tests; do
    mkdir "$tmp/$stage-tmp"
    path=$PATH
    [ "$stage" = tests ] || path=$tmp/bin:$PATH
    start_in_terminal env TMPDIR="$tmp/$stage-tmp" PATH="$path" "$top/scripts/test.sh" --test-dir "$tmp/tests" \
      -R '^scripts_screenshot_crop$'
    if [ "$stage" = copies ]; then
      wine_until 1200 eval '[ -e "$tmp/copying" ] || ended'
      [ -e "$tmp/copying" ] || fail "test.sh did not copy its prefix: $(cat "$tmp/out")"
      read -r copy <"$tmp/copying"
      interrupt
      wine_until 600 eval 'grep -q "interrupted" "$tmp/out" || ended'
      kill -CONT "$copy" || true
    else
      wine_until 1800 eval 'compgen -G "$tmp/$stage-tmp/tallyhive-script-test.*/tallyhive-shot.*" >/dev/null || ended'
      ! ended || fail "test.sh ended before its test started the script: $(cat "$tmp/out")"
      interrupt
    fi
    finish 1200
    [ "$status" = 130 ] || fail "test.sh interrupted at its $stage: exit status $status"
    left=$(compgen -G "$tmp/$stage-tmp/tallyhive-*" || true)
    [ -z "$left" ] || fail "test.sh interrupted at its $stage left $left"
    nothing_left
  done
}

case "$case" in
  prefix_boot_interrupt) prefix_interrupted boot ;;
  prefix_copy_interrupt) prefix_interrupted copy ;;
  help_words) help_words ;;
  run_quit | run_interrupt)
    new_prefix_with_settings
    if [ "$case" = run_quit ]; then start "$top/scripts/run.sh"; else start_in_terminal "$top/scripts/run.sh"; fi
    wine_until 2400 page_shown || fail "the client did not show the demo shop's page"
    script_work=$(work_folder)
    users_program
    wine_until 600 eval '[ -e "$tmp/users-program" ]' || fail "the user's program did not start"
    if [ "$case" = run_quit ]; then
      quit_client
      finish 1200
      [ "$status" = 0 ] || fail "exit status $status"
    else
      interrupt
      finish 1200
      [ "$status" = 130 ] || fail "exit status $status"
      # After the terminal's echo of the interrupt character.
      grep -qxE '(\^C)?run: interrupted' "$tmp/out" || fail "no line saying the run was interrupted"
      grep -qx 'run: asking the program to end' "$tmp/out" || fail "no line saying the client was asked to end"
    fi
    # Either way the client was asked to end, not killed: it stored its settings.
    grep -qx 'run: tallyhive ended normally' "$tmp/out" "$tmp/err" || fail "no line saying the client ended normally"
    data=$(sed -n 's/^run: data folder: //p' "$tmp/out" "$tmp/err")
    [ "$data" = "$local_data" ] || fail "the data folder printed ('$data') is not the client's ('$local_data')"
    grep -qxE $'SELECT_INDEX=0\r?' "$data/config.ini" || fail "config.ini was not written by the client: $(cat "$data/config.ini")"
    users_program_lives run.sh
    ;;
  soak_held | soak_interrupt)
    export TALLYHIVE_SOAK_SECONDS=6 TALLYHIVE_SOAK_WARMUP=3
    [ "$case" = soak_held ] || TALLYHIVE_SOAK_WARMUP=0
    if [ "$case" = soak_held ]; then
      start "$top/scripts/soak.sh"
      # Its warm-up and run are waits of the soak's own: the interrupted soak, x-root.sh
      # and build.sh's switch of a make folder run beside them, one after the other.
      wine_until 2400 eval 'grep -q "^soak: warming up" "$tmp/out" || ended' || true
      beside soak_interrupt x_root build_switch
      finish 3000
      [ "$status" = 0 ] && grep -qx 'soak: the run held' "$tmp/out" || fail "the soak did not hold"
      grep -q '^soak: the client ended normally, ' "$tmp/out" || fail "no line saying the client ended normally"
      beside_passed
    else
      start_in_terminal "$top/scripts/soak.sh"
      wine_until 2400 grep -q '^soak: running for' "$tmp/out" || fail "the soak did not start its run"
      script_work=$(work_folder)
      interrupt
      finish 1200
      [ "$status" = 130 ] || fail "exit status $status"
      grep -qx 'soak: asking the program to end' "$tmp/out" || fail "no line saying the driver was asked to end"
      ! grep -q 'held' "$tmp/out" "$tmp/err" || fail "an interrupted soak reported holding"
    fi
    ;;
  x_root)
    start "$top/scripts/x-root.sh"
    finish 3000
    [ "$status" = 0 ] || fail "exit status $status"
    for window in "main window +shows" "settings window +shows, its drop shadow a dark rim" \
      "exit confirmation +shows, its drop shadow a dark rim"; do
      grep -qE "^  tallyhive.exe's $window\$" "$tmp/out" || fail "no line for the client's ${window% +*}"
    done
    ;;
  screenshot_crop)
    start "$top/scripts/screenshot.sh" frame-window "$tmp/frame.png" "$build"
    finish 1800
    [ "$status" = 0 ] || fail "exit status $status"
    size=$(identify -format '%wx%h' "$tmp/frame.png") || fail "no picture"
    [ "$size" = 416x316 ] || fail "the picture is $size, not the 400 x 300 window with 8 pixels round it"
    # Just outside and inside each edge of the window (the desktop is black), its close
    # button at the right end of the title bar, its panel.
    for point in 7,158:000000 8,158:F4F1EA 407,158:F4F1EA 408,158:000000 208,7:000000 208,8:2F5D8A \
      208,307:F4F1EA 208,308:000000 387,28:D0504A 68,158:E3B04B; do
      have=$(convert "$tmp/frame.png" -format "%[hex:p{${point%:*}}]" info:)
      [ "${have:0:6}" = "${point#*:}" ] || fail "at ${point%:*} the picture has $have, not ${point#*:}"
    done
    ;;
  run_start_interrupt | run_two_copies | run_bad_settings) "$case" ;;
  interrupt_at_display | interrupt_again | build_switch | test_interrupt) "$case" ;;
  *) echo "script-test.sh: unknown case '$case'" >&2; exit 2 ;;
esac
nothing_left
if [ -n "${script_work+set}" ]; then
  [ -n "$script_work" ] || fail "no work folder of the script's seen while it ran"
  [ ! -e "$script_work" ] || fail "the work folder $script_work is left"
fi
echo "ok: $case"
