# Sourced by .ci/run: steps that each run to their end whatever the others
# did, and one table of them at the end.
#   step NAME COMMAND...   runs the command (its standard input from
#                          /dev/null), notes its outcome and its seconds
#   steps_table            prints the table; fails if any step failed

step_names=() step_outcomes=() step_seconds=()

step() {
  local name=$1 start=$SECONDS status=0; shift
  echo "==== $name"
  "$@" </dev/null || status=$?
  step_names+=("$name")
  step_seconds+=($((SECONDS - start)))
  if ((status == 0)); then step_outcomes+=(passed); else step_outcomes+=("FAILED (status $status)"); fi
}

steps_table() {
  local i total=0 failed=0 width=4 name
  for name in "${step_names[@]}"; do ((${#name} > width)) && width=${#name}; done
  echo
  printf '%-*s  %-20s %8s\n' "$width" step outcome seconds
  for i in "${!step_names[@]}"; do
    printf '%-*s  %-20s %8d\n' "$width" "${step_names[i]}" "${step_outcomes[i]}" "${step_seconds[i]}"
    total=$((total + step_seconds[i]))
    [ "${step_outcomes[i]}" = passed ] || failed=1
  done
  printf '%-*s  %-20s %8d\n' "$width" all "$( ((failed)) && echo FAILED || echo passed)" "$total"
  ((failed == 0))
}
