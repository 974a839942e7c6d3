# shellcheck shell=bash
# Sourced by the scripts that build namespace LANs:
#   check_lan_name NAME        exits 2 unless NAME can name namespaces (they become file names
#                              under /run/netns)
#   any_namespace_exists NS... whether one of the namespaces exists already
#   remove_namespaces NS...    ends every process inside each namespace that exists and deletes
#                              it, and with it its veth cards

check_lan_name() {
  [[ $1 =~ ^[A-Za-z0-9_.-]{1,48}$ ]] || { echo "$0: bad name: $1" >&2; exit 2; }
}

any_namespace_exists() {
  local ns
  for ns in "$@"; do
    ip netns list | awk '{print $1}' | grep -qxF "$ns" && return 0
  done
  return 1
}

remove_namespaces() {
  local ns pid
  for ns in "$@"; do
    any_namespace_exists "$ns" || continue
    for pid in $(ip netns pids "$ns" 2>/dev/null); do
      kill "$pid" 2>/dev/null || true
    done
    ip netns delete "$ns" 2>/dev/null || true
  done
}
