# Sourced by tools/lib/tool.sh: a step whose output matters only when it fails.
#   quiet LOG COMMAND...   runs the command with its output in LOG; if it
#                          fails, shows the log without cmake's progress lines
#                          (its last 200 lines, when longer), says which
#                          command failed and where the whole log is, and
#                          ends the tool with status 1.
quiet() {
  local log=$1; shift
  "$@" >"$log" 2>&1 && return 0
  local status=$?
  grep -v '^\[ *[0-9]*%\]' "$log" | tail -n 200 >&2 || true
  echo "${tool_name:-$0}: failed in step \"${tool_step:-}\" with status $status: $* (its output: $log)" >&2
  trap - ERR
  exit 1
}
