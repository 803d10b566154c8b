# Sourced by the tools that compare a build's answers with the x86-64 Linux
# build's on the same redirected inputs (tools/redirected-inputs makes them).
#   run_inputs INPUTS OUT COMMAND...
#       runs the command on each INPUTS/NAME.in, $jobs at a time (every core
#       when unset), each within $run_seconds (120 when unset): its output
#       (standard output and error) in OUT/NAME.out, its exit status in
#       OUT/NAME.status.
#   count_differences EXPECTED OUT
#       compares every file of EXPECTED with its twin in OUT (a missing twin
#       differs), shows the first five that differ (as cat -v shows them, the
#       first lines of the difference) on standard error and prints how many
#       differ.

run_inputs() {
  local inputs=$1 dir=$2; shift 2
  rm -rf "$dir"; mkdir -p "$dir"
  # shellcheck disable=SC2016
  printf '%s\n' "$inputs"/*.in | xargs -P "${jobs:-$(nproc)}" -I{} bash -c \
    'input=$1 dir=$2 seconds=$3; shift 3; name=$(basename "$input" .in)
     status=0; timeout -k 5 "$seconds" "$@" <"$input" >"$dir/$name.out" 2>&1 || status=$?
     echo "$status" >"$dir/$name.status"' run {} "$dir" "${run_seconds:-120}" "$@"
}

count_differences() {
  local expected actual count=0
  for expected in "$1"/*; do
    actual=$2/$(basename "$expected")
    cmp -s "$expected" "$actual" && continue
    count=$((count + 1))
    if ((count <= 5)); then
      echo "  differs: $(basename "$expected")" >&2
      { diff <(cat -v "$expected") <(cat -v "$actual" 2>&1) || true; } | sed -n '1,8s/^/    /p' >&2
    fi
  done
  echo "$count"
}
