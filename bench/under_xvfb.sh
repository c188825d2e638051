# Sourced by the bench scripts that open a window: re-runs the calling script under its own
# virtual display, once, so its figures do not depend on a desktop.
#   lb_under_xvfb NAME "$0" ARGS...   (returns only when already under the display)
lb_under_xvfb() {
  local name="$1"; shift
  [ -n "${LB_UNDER_XVFB:-}" ] && return 0
  command -v xvfb-run >/dev/null || { echo "$name: xvfb-run is not installed" >&2; exit 1; }
  LB_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
}
