# Sourced, after wine-env.sh, by the scripts that need a display of their own. start_xvfb
# LOGFILE starts Xvfb on a display number that the server picks itself (-displayfd: it
# takes the first number whose socket no other server holds and says which once it takes
# connections; a number guessed from the free ones could be taken by another program
# before our server got it), sets xvfb_pid and exports DISPLAY. xvfb_pid is set, and the
# server noted, before the display is up, so that a script interrupted meanwhile stops it.
# False, with the log shown, when no server came up. The server runs in a session of its
# own: the terminal's Ctrl-C goes to the script, which ends its programs before their
# display, instead of to Xvfb, which would quit at once. -noreset: a server resets as its
# last client leaves and may turn away a client that comes meanwhile: a program started
# just after a check of the display (xdpyinfo) could not open it.
start_xvfb() {
  local log=$1 fd display=""
  wine_hold
  exec {fd}< <(exec setsid Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>&1 >"$log" 2>&1)
  xvfb_pid=$!
  wine_note "$xvfb_pid"
  wine_release
  # Generous: a loaded machine may be slow to start it.
  read -r -t 120 -u "$fd" display || true
  exec {fd}<&-
  if [ -z "$display" ]; then
    echo "Xvfb did not start: $(cat "$log" 2>/dev/null)" >&2
    wine_owned "$xvfb_pid" && kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    return 1
  fi
  export DISPLAY=":$display"
}
