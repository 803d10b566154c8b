# Sourced by the tools: a step whose output matters only when it fails.
#   quiet LOG COMMAND...   runs the command with its output in LOG; if it
#                          fails, shows LOG in full (without cmake's progress
#                          lines) and exits
quiet() {
  local log=$1; shift
  "$@" >"$log" 2>&1 || { grep -v '^\[ *[0-9]*%\]' "$log"; echo "failed: $*" >&2; exit 1; }
}
