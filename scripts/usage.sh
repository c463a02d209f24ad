# Sourced by the scripts a user runs: each one's usage is its header comment, from its
# second line to the one before "set -".

# The scripts that run Wine switch the locale to Chinese for it (wine-env.sh), and bash
# and the tools would speak Chinese with it. Their messages come through gettext, which
# takes the language from LANGUAGE first, and Wine does not read it: it holds the user's
# own, in the environment from the start, as bash reads it only as it starts.
if [ -z "${LANGUAGE:-}" ]; then
  export LANGUAGE=${LC_ALL:-${LC_MESSAGES:-${LANG:-C}}}
  exec "$BASH" "$0" "$@"
fi
script_usage() { sed -n '2,/^set -/s/^# \{0,1\}//p' "$0"; }

# script_help ARGS...: when one of ARGS is -h or --help, prints the usage and exits 0,
# before the script does anything else.
script_help() {
  local arg
  for arg in "$@"; do
    case "$arg" in -h | --help) script_usage; exit 0 ;; esac
  done
}

# script_unknown NAME ARG: names an argument the script does not take before its usage,
# and exits 2.
script_unknown() {
  echo "$1: unknown argument '$2'" >&2
  script_usage >&2
  exit 2
}

# script_no_arguments NAME ARGS...: for a script that takes none, -h and --help print the
# usage and exit 0; anything else is unknown.
script_no_arguments() {
  local name=$1
  shift
  script_help "$@"
  [ $# = 0 ] || script_unknown "$name" "$1"
}

# script_ctest_arguments NAME ARGS...: for arguments that go to ctest. ctest takes an
# argument it does not know without a word, and every run would pass: each option must be
# one that ctest lists (a value may be joined to it), each other word the value of the
# option before it; anything else is unknown.
script_ctest_arguments() {
  local name=$1 options previous="" arg
  shift
  options=$(ctest --help | grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z0-9-]*' | tr -d ' ,')
  for arg in "$@"; do
    case "$arg" in
      -*) grep -qxF -e "${arg%%=*}" -e "${arg:0:2}" <<<"$options" || script_unknown "$name" "$arg" ;;
      *) [[ $previous == -* ]] || script_unknown "$name" "$arg" ;;
    esac
    previous=$arg
  done
}
