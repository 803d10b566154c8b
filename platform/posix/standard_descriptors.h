// Standard input, output and error as torvex found them. One that was closed
// gets a placeholder before anything else opens a descriptor, so that no
// pipe, terminal or file of torvex's own ever takes its number. The
// placeholder reads as an empty input and refuses every write: a closed
// standard input is an input with no bytes, a closed standard output fails
// its first write, and a closed standard error loses what is written to it.
#pragma once

namespace torvex {

// Call first thing in main.
void holdClosedStandardDescriptors();

// Whether `fd` is open for writing only (the write end of a pipe, say): poll
// never calls it readable, and a read of it fails at once and says why.
bool openOnlyForWriting(int fd);

}  // namespace torvex
