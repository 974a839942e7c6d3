# Sourced by the test scripts. timed NAME COMMAND [ARG...] runs the command and then prints
# "time: NAME: N s" on standard error, so that every log gives each phase's figure.
timed() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "time: $name: $((SECONDS - start)) s" >&2
}
