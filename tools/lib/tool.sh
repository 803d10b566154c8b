# Sourced first by every tool (`. "$(dirname "$0")/lib/tool.sh"`): strict
# mode, the project's root as the working directory, apt without questions,
# the shared functions of tools/lib, and a line on standard error that names
# the tool, the step and the command whenever a command ends the tool that
# no check of the tool's own caught:
#   tools/test: stopped in step "sanitizers" (tools/test line 40): status 2 from: cmake ...
# A tool names its steps with `step_name NAME`; until then the step is "start".
set -Eeuo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
export DEBIAN_FRONTEND=noninteractive
tool_name=$(realpath --relative-to=. "$0" 2>/dev/null || basename "$0")
tool_step=start
step_name() { tool_step=$1; }
trap 'tool_status=$?; trap - ERR
      echo "$tool_name: stopped in step \"$tool_step\" (${BASH_SOURCE[0]} line $LINENO): status $tool_status from: $BASH_COMMAND" >&2' ERR

# The first N lines of the input. It reads the input to its end, so that the
# command writing it never dies of a closed pipe (status 141 under pipefail,
# as `grep | head` may).
first() { sed -n "1,${1}p"; }
# The lines that match the extended regular expression; none is no failure.
matching() { grep -E "$@" || [ $? -eq 1 ]; }

. tools/lib/packages.sh
. tools/lib/quiet.sh
