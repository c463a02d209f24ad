# Sourced by the scripts that run Wine: wine_env DEPS_PREFIX exports what every Wine
# process of ours runs with.
wine_env() {
  export WINEARCH=win32 WINEDEBUG=-all
  # Mono and Gecko cannot be had here; without this wineboot asks to install them.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # The users run Chinese Windows: code page 936.
  export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  # Present only where 32-bit programs run through qemu (see setup.sh). $LIB is left for
  # the dynamic loader, which picks the 32-bit or 64-bit copy.
  if [ -d "$1/i386-runner/lib" ]; then
    export LD_PRELOAD="$1/i386-runner/\$LIB/noreplace.so${LD_PRELOAD:+ $LD_PRELOAD}"
  fi
}

# Every name the exit and interrupt code below reads is set here, before any of its traps
# can run, and only the script sets it afterwards: a variable of the same name from the
# user's environment (an exported work=~/projects, say) is never taken for a folder, a
# process or a prefix of the script's own. wine_work is the work folder the exit removes,
# xvfb_pid the display it stops, wine_prefix the prefix whose server it ends or waits for
# (empty until the script's prefix is in place: then it touches nothing of Wine's), and
# wine_own_prefix says the script made that prefix in its work folder.
wine_work="" xvfb_pid="" wine_prefix="" wine_own_prefix="" wine_hurry="" wine_said_cleaning="" wine_status=""
wine_name="" wine_poke="" wine_held="" wine_heard=""
unset -f script_cleanup on_interrupted

# A pid names its process only until the process has ended and been reaped, which bash
# does by itself as its children end: the number may then go to any new process. So the
# start of each process the script may signal later is noted with its pid (wine_note),
# and wine_owned tells whether that pid still names the process noted.
declare -gA wine_started=()

# wine_start_time PID: when the process started, in clock ticks since boot.
wine_start_time() {
  local stat fields
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  read -r -a fields <<<"${stat##*) }"
  echo "${fields[19]}"
}

wine_note() {
  local start
  if start=$(wine_start_time "$1"); then wine_started[$1]=$start; fi
}

wine_owned() {
  [ -n "${1:-}" ] && [ -n "${wine_started[$1]:-}" ] && [ "$(wine_start_time "$1")" = "${wine_started[$1]}" ]
}

# A signal that came between starting a process and noting it would leave the process to
# no one: between wine_hold and wine_release, INT, TERM and HUP are heard, and acted on
# once the process is noted.
wine_hold() {
  wine_held=$(trap -p INT TERM HUP) wine_heard=""
  trap 'wine_heard=INT' INT
  trap 'wine_heard=TERM' TERM
  trap 'wine_heard=HUP' HUP
}

wine_release() {
  trap - INT TERM HUP
  eval "$wine_held"
  [ -z "$wine_heard" ] || kill -s "$wine_heard" "$BASHPID"
}

# wine_remove FOLDER: removes FOLDER, again while a process just killed still writes a
# last file into it.
wine_remove() {
  local _
  for _ in $(seq 50); do
    rm -rf "$1" 2>/dev/null
    [ -e "$1" ] || return 0
    sleep 0.1
  done
  rm -rf "$1"
}

# wine_boot_prefix PREFIX boots a new Wine prefix for windows shown on a display without
# a window manager (the tests', the screenshots'). Without one, every hide or destroy of
# a visible top-level window waits about 2 s for it to answer; windows Wine does not hand
# to one do not. A step of wine_make. It boots without a display, in half the time, and
# once wineboot is done ends the server (which writes the registry files as it ends)
# rather than wait seconds for Wine's services and desktop to wind down: what they would
# still record, of the screen or the devices, Wine records again at every start.
wine_boot_prefix() {
  WINEPREFIX=$1 env -u DISPLAY wineboot -i
  WINEPREFIX=$1 env -u DISPLAY wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
  wine_end_server "$1"
  wine_own_user_folders "$1"
}

# wine_own_user_folders PREFIX: wineboot links the Wine user's Desktop, Documents,
# Downloads, Music, Pictures, Videos and Templates to HOME's folders (or to HOME itself):
# in a copy of a prefix booted with a HOME that is gone they lead nowhere, and with the
# user's own HOME our programs' shortcuts and downloads would land among the user's
# files. Each becomes an empty folder of the prefix's own, which Wine leaves as it is.
wine_own_user_folders() {
  local link
  while IFS= read -r -d '' link; do
    rm "$link" && mkdir "$link" || return 1
  done < <(find "$1/drive_c/users" -type l -print0)
}

# wine_copy_prefix TEMPLATE PREFIX: a copy of a booted prefix, a step of wine_make. A
# template of an older revision may still hold links to nowhere.
wine_copy_prefix() {
  cp -a "$1" "$2" && wine_own_user_folders "$2"
}

# wine_for_user STEP ARGS... PREFIX: a step of wine_make for a prefix that the user's own
# programs may use too (run.sh's, try-uninstall.sh's): STEP's prefix without the booted
# one's setting that keeps every program's windows from a window manager.
# wine_window_manager sets that for the script's program alone: the others stay managed.
# No server runs on a prefix in the making, so its registry file is changed as text.
wine_for_user() {
  "$@" && sed -i '/^\[Software\\\\Wine\\\\X11 Driver\]/,/^$/{/^"Managed"=/d}' "${!#}/user.reg"
}

# A new prefix is made apart, in a folder of its own beside its place, and moved there
# once whole: a run interrupted while making one leaves nothing that the next run would
# take for a made prefix (user folders still links into HOME, half of the files copied).
# The making runs in a session of its own, so that Ctrl-C reaches only the script. Until
# it is done, wine_making is its folder and wine_making_pid its process, which the exit
# trap ends and removes (wine_unmake).
wine_making=""
wine_making_pid=""

# wine_make PREFIX LOG STEP [ARGS...]: makes a new prefix at PREFIX, whole or not at all.
# STEP ARGS... FOLDER (a function of this file) makes it in FOLDER, its output going to
# LOG, with HOME in the making's folder: booting makes Wine's menu entries in HOME, and
# they would lead into a folder that is gone once the prefix has moved. True once PREFIX
# holds a prefix (this one, or one that another run made first); false when the step
# failed or PREFIX is taken by a folder that is not empty.
wine_make() {
  local prefix status=0
  # Both the folder and the step's process are noted before a Ctrl-C is heard. The folder
  # is named before it is made, as a Ctrl-C ends the commands of the moment too.
  wine_hold
  if prefix=$(realpath -m -- "$1") && mkdir -p "$(dirname "$prefix")"; then
    wine_making=$prefix.making.$$.$RANDOM$RANDOM
    mkdir "$wine_making" 2>/dev/null
    if [ -d "$wine_making" ]; then
      HOME=$wine_making setsid bash -c '. "$1"; shift; "$@"' wine_make "${BASH_SOURCE[0]}" "${@:3}" "$wine_making/prefix" \
        </dev/null >"$2" 2>&1 &
      wine_making_pid=$!
      wine_note "$wine_making_pid"
    else
      wine_making=""
    fi
  fi
  wine_release
  [ -n "$wine_making_pid" ] || return 1
  wait "$wine_making_pid" || status=$?
  wine_making_pid=""
  [ "$status" = 0 ] && [ -f "$wine_making/prefix/system.reg" ] && mv -T "$wine_making/prefix" "$prefix" 2>/dev/null
  wine_unmake
  [ "$status" = 0 ] && [ -f "$prefix/system.reg" ]
}

# wine_end_server PREFIX: ends what runs on PREFIX and its server, and waits for the
# server to go: it writes the registry files as it ends, which would be left of a folder
# removed before. A program that was starting as the server ended (one of Wine's
# services, started by a program killed as it started) starts a server anew: it is
# ended in the same way. The programs are killed first: the server would give each half
# a second to end, and one of Wine's device services never does. The server's end is
# waited for with -w, which sees it at once, where -k looks ever more seldom; for 20 s at
# most, timed by the script itself: timeout would take the signals that the clean-up
# ignores, and end the wait. Only for a prefix the script made.
wine_end_server() {
  local _ pid killer waiter
  for _ in 1 2 3 4 5; do
    for pid in $(WINEPREFIX=$1 wine_prefix_programs); do kill -KILL "$pid" 2>/dev/null || true; done
    WINEPREFIX=$1 wineserver -k >/dev/null 2>&1 &
    killer=$!
    wine_note "$killer"
    WINEPREFIX=$1 wineserver -w >/dev/null 2>&1 &
    waiter=$!
    wine_note "$waiter"
    wine_gone "$waiter" 200 || true
    for pid in "$killer" "$waiter"; do
      wine_owned "$pid" && kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    done
    WINEPREFIX=$1 wine_prefix_wine_runs || return 0
    sleep 0.1
  done
}

# wine_unmake: ends the making under way, if any, and removes its folder.
wine_unmake() {
  # The process first: it may not have made its session yet, and then it is no group.
  if wine_owned "$wine_making_pid"; then
    kill -KILL "$wine_making_pid" 2>/dev/null || true
    kill -KILL -- "-$wine_making_pid" 2>/dev/null || true
  fi
  [ -z "$wine_making_pid" ] || wait "$wine_making_pid" 2>/dev/null || true
  if [ -n "$wine_making" ]; then
    wine_end_server "$wine_making/prefix"
    wine_remove "$wine_making"
  fi
  wine_making="" wine_making_pid=""
}

# Ctrl-C, TERM and the terminal's hang-up (HUP, its window closed) in the scripts that
# run a program for a while (run.sh, soak.sh, try-uninstall.sh, screenshot.sh). The Wine
# programs they start do not hear the terminal (see wine_apart), so a script that waited
# on one would wait for ever; instead the program started by wine_start is asked to end
# (its quit command when it has one, since its close may ask a question that no one is
# there to answer; else WM_CLOSE to its main window; a program interrupted as it starts
# is asked once it has made that window; then termination after a bound), the caller's
# on_interrupted runs, the script says it was interrupted and exits 130 (143 for TERM,
# 129 for HUP); the exit trap then ends the rest.
wine_program_pid=""
wine_background_pids=()

# From a terminal, Wine puts a console host for the terminal in the process group of the
# program it starts, and the desktop process that the program's first window starts joins
# that group too: the terminal's Ctrl-C would reach them all and end the program at once,
# without its shutdown (the client would not store its settings). So every Wine program
# the scripts start and wait on runs in a session of its own, away from the terminal and
# reading none of its input, and only the script hears Ctrl-C.
# wine_apart COMMAND [ARGS...] runs one so and waits for it; Ctrl-C cuts the wait short
# (the exit trap ends what is left). A background start names setsid itself: through a
# function the pid in $! would be a subshell's, not the program's.
wine_apart() {
  setsid "$@" </dev/null &
  wait $!
}

# wine_quiet COMMAND [ARGS...]: wine_apart with the program's output dropped, in the
# program alone: a redirection of the call would also send what a trap that runs
# meanwhile says (at Ctrl-C) away from the terminal.
wine_quiet() {
  setsid "$@" </dev/null >/dev/null 2>&1 &
  wait $!
}

# wine_start CLASS QUIT_WPARAM PROGRAM [ARGS...]: starts a Wine program in the background
# whose main window has class CLASS and ends on a WM_COMMAND of QUIT_WPARAM (empty: none).
wine_start() {
  wine_program_class=$1 wine_program_quit=$2
  shift 2
  setsid wine "$@" </dev/null &
  wine_program_pid=$!
  wine_note "$wine_program_pid"
}

# wine_wait: waits for the program of wine_start; its exit code goes to wine_status.
# A program ended by a signal is reported by the script, not by bash's job line.
wine_wait() {
  wine_status=0
  wait "$wine_program_pid" 2>/dev/null || wine_status=$?
  wine_program_pid=""
}

# A process that has ended but was not waited for yet is not running. Read without a
# process of its own: the waits below look often.
wine_running() {
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  stat=${stat##*) }
  [ -n "$stat" ] && [ "${stat%% *}" != Z ]
}

# wine_await PID TENTHS: true once PID has ended, false when the bound (tenths of a
# second) passed or a second signal asked to hurry. A process told to end goes within
# moments: it is looked at every fiftieth of a second.
wine_await() {
  local _
  for _ in $(seq $(($2 * 5))); do
    wine_running "$1" || return 0
    [ -n "${wine_hurry:-}" ] && return 1
    sleep 0.02
  done
  ! wine_running "$1"
}

# wine_gone PID TENTHS: wine_await without the hurry, for the clean-up, which finishes.
wine_gone() { wine_hurry="" wine_await "$@"; }

# wine_until TENTHS COMMAND...: true once COMMAND succeeds, tried every tenth of a second
# and once more when the bound has passed. Programs under Wine draw and end in their own
# time, later still on a loaded machine: a script waits for what it needs, never a fixed
# while.
wine_until() {
  local bound=$1 _
  shift
  for _ in $(seq "$bound"); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

wine_post() {
  [ -f "${wine_poke:-}" ] && wine_quiet wine "$wine_poke" "$wine_program_class" post "$1" "$2" 0
}

# How long a program asked to end as it starts has to make its main window, in seconds.
# Generous: under an emulator on a loaded machine the client starts slowly.
wine_window_bound=120

# wine_ask MESSAGE WPARAM: posts to the program's main window once it has one; false when
# it ended first, the bound passed or a second signal asked to hurry.
wine_ask() {
  local until=$((SECONDS + wine_window_bound)) said=""
  [ -f "${wine_poke:-}" ] || return 1
  until wine_post "$1" "$2"; do
    wine_running "$wine_program_pid" && [ -z "${wine_hurry:-}" ] && [ "$SECONDS" -lt "$until" ] || return 1
    [ -n "$said" ] || echo "$wine_name: waiting for its main window first (Ctrl-C again ends it at once)" >&2
    said=1
    sleep 0.2
  done
}

wine_end_program() {
  local pid=$wine_program_pid
  wine_running "$pid" || return 0
  echo "$wine_name: asking the program to end" >&2
  if [ -n "$wine_program_quit" ]; then
    { wine_ask 0x111 "$wine_program_quit" && wine_await "$pid" 200; } || { wine_post 0x10 0 && wine_await "$pid" 30; }
  else
    wine_ask 0x10 0 && wine_await "$pid" 30
  fi
  if wine_running "$pid"; then
    echo "$wine_name: the program did not end; ending it" >&2
    kill -KILL "$pid" 2>/dev/null
  fi
  wine_wait
}

# A second Ctrl-C (or TERM) cuts the waits short, and says once that the clean-up goes
# on. A closed terminal sends its hang-up more than once (the shell passes it on to its
# job, the kernel sends it again as the shell goes): after the first, HUP is ignored, and
# the program is still asked to end as at Ctrl-C.
wine_hurry_up() {
  wine_hurry=1
  [ -n "$wine_said_cleaning" ] || echo "${wine_name:-$(basename "$0")}: cleaning up, please wait" >&2
  wine_said_cleaning=1
}

wine_interrupted() {
  set +e
  trap wine_hurry_up INT TERM
  trap '' HUP
  echo "$wine_name: interrupted" >&2
  [ -n "$wine_program_pid" ] && wine_end_program
  declare -F on_interrupted >/dev/null && on_interrupted
  exit "$1"
}

# The processes on $WINEPREFIX, one "PID SCRIPT" a line: SCRIPT is the pid of the script
# of ours that started the process (see wine_traps), or empty. Those of the prefix's
# server, however they named the prefix (as ~/.wine without WINEPREFIX, or a relative
# one): the server holds the prefix folder open, and each process it serves maps a file
# of the server's own folder, where the server works. (The folder's name, after the
# prefix folder's device and inode, would not do: an inode of a prefix removed while its
# server ran may be a new prefix's.) And those with the prefix as WINEPREFIX in their
# environment, however its path is spelled: a program still starting, our shells.
wine_prefix_processes() {
  local record pid fd server servers=()
  local -A prefix=() script=() on=()
  while IFS= read -r -d '' record; do
    pid=${record#/proc/}
    pid=${pid%%/*}
    case "${record#*/environ:}" in
      WINEPREFIX=*) prefix[$pid]=${record#*/environ:WINEPREFIX=} ;;
      TALLYHIVE_WINE_SCRIPT=*) script[$pid]=${record#*/environ:TALLYHIVE_WINE_SCRIPT=} ;;
    esac
  done < <(grep -Hasz -e '^WINEPREFIX=' -e '^TALLYHIVE_WINE_SCRIPT=' /proc/[0-9]*/environ)
  for pid in "${!prefix[@]}"; do
    [ "${prefix[$pid]}" -ef "$WINEPREFIX" ] && on[$pid]=1
  done
  for pid in $(pgrep '^wineserver'); do
    for fd in /proc/"$pid"/fd/*; do
      [ "$fd" -ef "$WINEPREFIX" ] || continue
      server=$(readlink "/proc/$pid/cwd") && servers+=(-e "$server/")
      break
    done 2>/dev/null
  done
  if [ ${#servers[@]} != 0 ]; then
    while IFS= read -r record; do
      pid=${record#/proc/}
      on[${pid%%/*}]=1
    done < <(grep -lsF "${servers[@]}" /proc/[0-9]*/maps)
  fi
  for pid in "${!on[@]}"; do
    # A reader that has found what it looked for stops reading.
    echo "$pid ${script[$pid]:-}" 2>/dev/null || return 0
  done
}

# wine_program_path PID: the path of the Windows program that process PID runs, in lower
# case, or nothing for a process that is none (Wine shows the program's command line; a
# program still starting shows Wine's loader before it).
wine_program_path() {
  local args command IFS=' '
  { mapfile -d '' args <"/proc/$1/cmdline"; } 2>/dev/null || return 0
  if [[ ${args[0]:-} =~ (^|/)wine(64)?(-preloader)?$ ]]; then
    [[ ${args[1]:-} =~ (^|/)wine(64)?$ ]] && args=("${args[@]:1}")
    command=${args[1]:-}
    command=${command,,}
    [[ $command == *.exe ]] && echo "$command"
    return 0
  fi
  command=${args[*]}
  command=${command,,}
  [[ $command =~ ^(\"([^\"]*\.exe)\"|([^\ \"]*\.exe))(\ |$) ]] && echo "${BASH_REMATCH[2]}${BASH_REMATCH[3]}"
}

# wine_prefix_runs NAME: true when a process on the prefix runs the Windows program of
# file name NAME (in lower case).
wine_prefix_runs() {
  local pid _ path
  while read -r pid _; do
    path=$(wine_program_path "$pid")
    [ "${path##*[\\/]}" = "$1" ] && return 0
  done < <(wine_prefix_processes)
  return 1
}

# wine_comm PID: the name of the process's program, as the kernel keeps it.
wine_comm() {
  local comm=""
  { read -r comm <"/proc/$1/comm"; } 2>/dev/null
  echo "$comm"
}

# wine_process PID: true when PID is one of Wine's, its server or a Windows program; a
# shell of ours that has the prefix in its environment is none.
wine_process() {
  [[ $(wine_comm "$1") == wineserver* ]] || [ -n "$(wine_program_path "$1")" ]
}

# The Windows programs running on the prefix, one pid a line.
wine_prefix_programs() {
  local pid _
  while read -r pid _; do
    [ -z "$(wine_program_path "$pid")" ] || echo "$pid"
  done < <(wine_prefix_processes)
}

# True while a Wine process runs on the prefix.
wine_prefix_wine_runs() {
  local pid _
  while read -r pid _; do
    wine_process "$pid" && return 0
  done < <(wine_prefix_processes)
  return 1
}

# True while the prefix's server runs with nothing on it but what this script, or one of
# ours that has ended and left it to this one, started there: Wine's own programs in
# C:\windows that serve the prefix and end with the server, and the server. A program of
# anyone else's (the user's, another run's), or one that our program started elsewhere
# (the installer of an update), keeps the server, and the script leaves it to them.
wine_prefix_ours() {
  local pid script path server=""
  while read -r pid script; do
    # Read once: Wine's programs end one after the other as the server winds down.
    path=$(wine_program_path "$pid")
    [[ $(wine_comm "$pid") == wineserver* ]] && path=server
    [ -n "$path" ] || continue
    [ -n "$script" ] && { [ "$script" = $$ ] || ! wine_running "$script"; } || return 1
    case $path in
      server) server=1 ;;
      c:\\windows\\*) ;;
      *) return 1 ;;
    esac
  done < <(wine_prefix_processes)
  [ -n "$server" ]
}

# wine_ended PID: true once PID has ended, for a process the caller cannot wait for.
wine_ended() { ! wine_running "$1"; }

# wine_clean_up COMMAND...: runs a script's clean-up on exit to its end whatever Ctrl-C,
# TERM or HUP (the terminal closed) come meanwhile, saying once that it does. It runs in a
# subshell that ignores them, as what it starts then does (an rm stopped half-way would
# leave half of the folder), and the script waits for it: a signal's trap cuts the wait
# short (a status above 128), and it is waited for again until it has ended. The
# script's jobs that it ends are its no longer: bash would report each killed one.
wine_clean_up() {
  local pid
  set +e
  trap wine_hurry_up INT TERM
  trap '' HUP
  disown -a
  (trap '' INT TERM HUP; "$@") &
  pid=$!
  until wait "$pid" 2>/dev/null; [ $? -le 128 ]; do :; done
}

# On exit the caller's script_cleanup runs when it is defined, then what the script
# started ends, each process only while it is still the one started. A prefix the
# script made ends with all on it. On any other (the user's, or run.sh's own in the build
# folder) the script ends no program it did not start, nor the server: the server ends
# by itself once no program runs there, and the script waits for that while nothing but
# what it started and Wine's own programs run there (Wine's desktop would otherwise lose
# the display under it, and say so on the terminal). Then the Xvfb and the work folder go.
wine_exit() { wine_clean_up wine_exit_steps; }

# True once the prefix holds anything but what wine_prefix_ours counts, or nothing.
wine_prefix_left() { ! wine_prefix_ours; }

wine_exit_steps() {
  declare -F script_cleanup >/dev/null && script_cleanup
  wine_unmake
  local pid
  for pid in "${wine_background_pids[@]}"; do wine_owned "$pid" && kill "$pid" 2>/dev/null && wine_gone "$pid" 50; done
  wine_owned "$wine_program_pid" && kill -KILL "$wine_program_pid" 2>/dev/null && wine_gone "$wine_program_pid" 50
  if [ -n "$wine_own_prefix" ]; then
    wine_end_server "$wine_prefix"
  elif [ -n "$wine_prefix" ]; then
    WINEPREFIX=$wine_prefix wine_until 200 wine_prefix_left
  fi
  wine_owned "$xvfb_pid" && kill "$xvfb_pid" 2>/dev/null && wine_gone "$xvfb_pid" 50
  [ -n "$wine_work" ] && wine_remove "$wine_work"
}

# The mark by which the processes a script starts are known as its own.
wine_traps() {
  wine_name=$1
  export TALLYHIVE_WINE_SCRIPT=$$
  trap wine_exit EXIT
  trap 'wine_interrupted 130' INT
  trap 'wine_interrupted 143' TERM
  trap 'wine_interrupted 129' HUP
}

# wine_window_manager EXE: how EXE's windows meet the display's window manager. Wine
# hands most top-level windows to one: it then waits about 2 s for it at every hide or
# destroy of a visible top-level window, and leaves maximising to it. On a display
# without one (an Xvfb of the script's own, a bare VNC server) a maximised window would
# keep its old size on the screen and Wine would soon take that size back, so there
# EXE's windows are kept from a window manager (the test runner's prefixes keep every
# program's); where one runs they are managed as usual. A window manager is the one
# client that redirects the root window's substructure (only one can at a time), whether
# it announces itself or not (twm does not). Written only when the prefix says otherwise.
wine_window_manager() {
  local want=N have
  xwininfo -root -events 2>/dev/null | sed -n '/Someone wants/,/Do not propagate/p' | grep -qw SubstructureRedirect &&
    want=Y
  have=$(for key in "AppDefaults\\\\$1\\\\X11 Driver" "X11 Driver"; do
    grep -F -A3 "[Software\\\\Wine\\\\$key]" "$WINEPREFIX/user.reg" 2>/dev/null | sed -n 's/^"Managed"="\(.\).*/\1/p'
  done | head -n 1) || true
  [ "${have:-Y}" = "$want" ] ||
    wine_quiet wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$1\\X11 Driver" /v Managed /d "$want" /f
}

# wine_session NAME EXE: for the scripts that start a program for the user (run.sh,
# try-uninstall.sh). Uses $DISPLAY or, without one, an Xvfb of its own; makes
# $WINEPREFIX when it is new; sets how EXE's windows meet a window manager. NAME
# prefixes messages.
wine_session() {
  # A folder of other things is left as it is, before anything of Wine's touches it.
  if [ ! -f "$WINEPREFIX/system.reg" ] && [ -n "$(ls -A "$WINEPREFIX" 2>/dev/null)" ]; then
    echo "$1: $WINEPREFIX is not empty but holds no Wine prefix (no system.reg): remove it, or name another WINEPREFIX" >&2
    exit 1
  fi
  wine_prefix=$WINEPREFIX
  wine_traps "$1"
  . "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
  if [ -z "${DISPLAY:-}" ]; then
    start_xvfb /dev/null
    echo "$1: no DISPLAY set, using Xvfb on $DISPLAY (nothing shows; Ctrl-C here ends the run)" >&2
  elif ! timeout 20 xdpyinfo >/dev/null 2>&1; then
    # Wine would wait for ever for a display it cannot open.
    echo "$1: cannot open display $DISPLAY; start its X server, or unset DISPLAY to run on a display of the script's own (nothing shows there)" >&2
    exit 1
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "$1: creating the Wine prefix $WINEPREFIX (once)" >&2
    wine_new_prefix "$WINEPREFIX" for-user || { echo "$1: the Wine prefix $WINEPREFIX could not be made" >&2; exit 1; }
  fi
  # A user's prefix may be a 64-bit one, which runs our 32-bit programs as it is.
  grep -q '^#arch=win64' "$WINEPREFIX/system.reg" && unset WINEARCH
  wine_window_manager "$2"
}

# Where scripts/test.sh keeps its booted prefixes, taken while HOME is still the user's.
wine_prefix_cache=${XDG_CACHE_HOME:-$HOME/.cache}/tallyhive

# wine_new_prefix PREFIX [for-user]: a copy of the test runner's booted prefix when there
# is one (booting takes minutes under an emulator), otherwise a freshly booted one; made
# whole or not at all (wine_make). for-user: see wine_for_user.
wine_new_prefix() {
  local template step=()
  [ -z "${2:-}" ] || step=(wine_for_user)
  template=$(ls -d "$wine_prefix_cache"/prefix-*/system.reg 2>/dev/null | head -n 1 || true)
  if [ -n "$template" ]; then
    wine_make "$1" /dev/null "${step[@]}" wine_copy_prefix "$(dirname "$template")"
  else
    wine_make "$1" /dev/null "${step[@]}" wine_boot_prefix
  fi
}

# wine_scratch NAME DEPS_PREFIX: for the scripts that run programs on a display and in a
# prefix of their own (screenshot.sh, soak.sh, x-root.sh). Makes a work folder ($work) in
# $TMPDIR (default /tmp), starts an Xvfb, exports the Wine environment with an empty HOME
# (Wine's menu folders, made when a prefix boots, go there rather than into the user's
# own) and a new prefix there. On exit (see wine_exit) the prefix's server and the Xvfb
# end and the folder goes. Messages start with the script's own name, or wine_name when
# it set one.
wine_scratch() {
  wine_traps "${wine_name:-$(basename "$0")}"
  wine_work=$(mktemp -d --tmpdir "tallyhive-$1.XXXXXX")
  work=$wine_work
  . "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
  start_xvfb "$work/xvfb.log"
  wine_env "$2"
  export HOME="$work" WINEPREFIX="$work/prefix"
  # Wine's sound driver looks there for the user's sound server, which the scripts' programs
  # must not play into; without the folder it makes one in /tmp that outlives the script.
  mkdir -m 700 "$work/run"
  export XDG_RUNTIME_DIR="$work/run"
  wine_own_prefix=1 wine_prefix=$WINEPREFIX
  wine_new_prefix "$WINEPREFIX" || { echo "$wine_name: a Wine prefix could not be made" >&2; exit 1; }
}
