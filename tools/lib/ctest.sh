# Sourced by the tools that run ctest, so that a log shows what failed in
# full and what passed in one line a group:
#   run_ctest TITLE DIRECTORY [CTEST ARGUMENTS...]
# runs the tests of that build directory (its log: DIRECTORY/ctest.log). When
# all pass it prints one line for each group of tests (the labels that
# tests/CMakeLists.txt gives: unit, e2e), with the count and the time; where
# a group is one GoogleTest program run whole (under Wine), its count is that
# program's tests, read from its output (ctest's -V shows it). When any
# fails: the whole output of each failing test and ctest's list of them, and
# it returns 1.

run_ctest() {
  local title=$1 dir=$2; shift 2
  local log=$dir/ctest.log
  if ctest --test-dir "$dir" --output-on-failure "$@" >"$log" 2>&1; then
    awk -v title="$title" '
      match($0, /\[  PASSED  \] [0-9]+/) { passed = substr($0, RSTART, RLENGTH); sub(/.*\] /, "", passed); cases += passed }
      /^Label Time Summary:/ { labels = 1; next }
      labels && /^[a-z0-9]+ *= / {
        group = $1 == "unit" ? "unit tests" : $1 == "e2e" ? "end-to-end tests" : $1
        count = $0; sub(/.*\(/, "", count); sub(/ tests?\)$/, "", count)
        line[++lines] = sprintf("%s, %s: %%d passed (%s s of test time)", title, group, $3)
        counted[lines] = count; next }
      labels { labels = 0 }
      /tests passed/ { verdict = $0 }
      END {
        if (!lines) print title ": " verdict
        for (i = 1; i <= lines; i++)
          printf line[i] "\n", (lines == 1 && counted[i] == 1 && cases > 1) ? cases : counted[i]
      }' "$log"
    return 0
  fi
  echo "$title: FAILED; each failing test's output, then the list:"
  # Everything but the starts and the one-line reports of the tests that passed.
  grep -vE '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^Internal ctest changing|^Test project ' "$log" || true
  return 1
}
