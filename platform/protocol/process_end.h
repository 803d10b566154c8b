// How the process ends after a run, on every system: the line on standard
// error, if any, and the way the process ends. A failure of standard output
// comes first, then one of a redirected standard input (each a line naming
// it, with the system's message for its error, and status 1); then a
// signal, the process ending as that signal ends it; then the run's own
// exit status.
#pragma once

#include <string>

#include "base/program_end.h"

namespace torvex {

struct ProcessEnd {
  std::string report;  // the whole line for standard error ("torvex: ...\n"), or ""
  int signal;          // non-zero: end as this signal would
  int exitStatus;      // otherwise
};

// `systemMessage` gives the system's text for an error code (strerror's,
// FormatMessage's).
ProcessEnd processEnd(const RunOutcome& outcome, std::string (*systemMessage)(int error));

}  // namespace torvex
