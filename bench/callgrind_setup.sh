# Sourced by the callgrind scripts: `callgrind_setup NAME EXECUTABLE` leaves the script
# (successfully) when valgrind is not installed, fails when the executable is not built,
# and sets $work to a scratch folder removed on exit. Expects $root, the checkout.
callgrind_setup() {
  local name="$1" exe="$2"
  if ! command -v valgrind >/dev/null; then
    echo "$name: valgrind is not installed; nothing measured" >&2
    exit 0
  fi
  [ -x "$exe" ] || { echo "$name: no $exe (build first)" >&2; exit 1; }
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  export LINEBRAWL_CONTENT_DIR="${LINEBRAWL_CONTENT_DIR:-$root/content}"
}
