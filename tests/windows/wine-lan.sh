# shellcheck shell=bash
# Sourced by the Wine end-to-end tests, once they have set `here` to this folder: sources
# e2e-lan.sh (which ends the test as skipped without root), and gives:
#   take_arguments NAME... -- ARGUMENT...
#                                    ends the test with its usage (exit 2) unless there is one
#                                    ARGUMENT per NAME, and sets each NAME, in lower case, to its
#                                    ARGUMENT
#   skip_unless_built PROGRAM...     ends the test as skipped (exit 77) unless every PROGRAM of
#                                    the Linux build is there
#   wine_lan_up NAME [ADDRESS...]    lan_up, with Wine's server stopped before the namespaces go
#   wine_up                          starts Wine's server afresh inside the finder's namespace,
#                                    with the display of desktop_up when there is one
source "$here/../netns/e2e-lan.sh"

take_arguments() {
  local names=()
  while [ "$1" != -- ]; do
    names+=("$1")
    shift
  done
  shift
  if [ $# -ne ${#names[@]} ]; then
    echo "usage: $0 ${names[*]}" >&2
    exit 2
  fi
  local name
  for name in "${names[@]}"; do
    printf -v "${name,,}" '%s' "$1"
    shift
  done
}

skip_unless_built() {
  local program
  for program in "$@"; do
    if [ ! -x "$program" ]; then
      echo "SKIPPED: the Linux build's $(basename "$program") is not built"
      exit 77
    fi
  done
}

wine_lan_up() {
  lan_up "$@"
  trap 'wineserver -k 2>/dev/null || true; lan_down' EXIT
}

# A server started elsewhere shows the programs the cards of its own namespace, and a session
# that started without a display cannot show windows later.
wine_up() {
  wineserver -k 2>/dev/null || true
  ip netns exec "$finder_ns" env ${display:+DISPLAY="$display"} "$here/start-wine.sh" ||
    fail "Wine did not start in the namespace"
}
