// Runs with standard input and output redirected to files: the whole
// transcript on standard output, byte for byte, with a terminal as the
// controlling terminal and with no terminal at all; and runs with standard
// descriptors closed or of a kind that cannot be read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <tuple>

#include "expected_screens.h"
#include "pty_session.h"
#include "terminal_checks.h"

namespace torvex::e2e {
namespace {

// Each text gets its own carriage return and line feed, so an empty string in the list stands for
// a blank line and an empty list gives an empty string.
std::string lines(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += t + "\r\n";
  return out;
}

// One prompt and its answer as the transcript holds them: the answer is echoed right after the
// prompt, then the line ends. An empty answer leaves the prompt and the line end alone, as for
// kLossPrompt below.
std::string asked(std::string_view prompt, std::string_view typed) {
  return std::string(prompt) + std::string(typed) + "\r\n";
}

// The whole failure report: message, module name field and location.
std::string report(std::string_view message, std::string_view location) {
  // The leading line end closes the row the run stopped on. After an unanswered prompt the report
  // therefore starts on the next row, with no blank row between.
  return "\r\n" + std::string(message) + " in module TORVEX   at address " + std::string(location) + "\r\n";
}

// These strings are built from one another at start-up, in the order they stand in this file, so a
// piece has to stay above the strings that use it.
const std::string kIntro = lines(kIntroduction) + "\r\n";
// The five answers of one pass: 14.2, 3, 1, an empty line and 100. They must stay in step with
// kAnswers, which feeds the same values to the run.
const std::string kEntry14MHz = asked(kFrequencyPrompt, "14.2") +
                                lines({std::string(kHint14MHz), std::string(kHintEnd)}) +
                                asked(kDiameterPrompt, "3") + asked(kConductorPrompt, "1") +
                                lines({std::string(kLossLine1), std::string(kLossLine2)}) +
                                asked(kLossPrompt, "") + asked(kPowerPrompt, "100");
const std::string kPage = lines(pageLines(kPage14MHz)) + "\r\n";
const std::string kWholeRun =
    kIntro + kEntry14MHz + kPage + asked(kRepeatQuestion, "n") + lines({std::string(kFarewell)});

// One run: the bytes given as standard input, then the exact bytes and the exit code expected
// back.
struct Transcript {
  const char* name;
  std::string input;
  std::string output;
  int status;
};

// GoogleTest calls this to show a parameter. The name alone keeps whole transcripts out of the
// test listing and the failure messages.
void PrintTo(const Transcript& c, std::ostream* os) { *os << c.name; }

class Redirected : public ::testing::TestWithParam<std::tuple<Transcript, bool>> {};

TEST_P(Redirected, TranscriptOnStandardOutput) {
  const auto& [c, withTerminal] = GetParam();
  int input = fileWith(c.input);
  int output = fileWith("");
  int errors = fileWith("");
  ASSERT_GE(input, 0);
  // With a terminal, standard error is left at the session's default and the errors file is not
  // handed over. Without one, it goes to that file, where anything written makes the emptiness
  // check below fail.
  SessionOptions options{.stdinFd = input, .stdoutFd = output};
  if (!withTerminal) {
    options.stderrFd = errors;
    options.controllingTerminal = false;
  }
  PtySession s(options);
  close(input);
  auto status = s.waitExit();
  ASSERT_TRUE(status) << "still running";
  EXPECT_EQ(*status, ExitStatus::code(c.status)) << describe(*status);
  // Read only once the run has ended, so that the file holds everything it wrote.
  std::string got = contents(output);
  EXPECT_EQ(got, c.output);
  // Already covered by the full comparison, but stated apart: with input from a file no key is
  // awaited, so the key prompt must not appear.
  EXPECT_EQ(got.find(kHitAnyKey), std::string::npos);
  EXPECT_EQ(contents(errors), "");
  if (withTerminal) {
    EXPECT_EQ(terminalRestoredProblems(s), "");
  }
  close(output);
  close(errors);
}

// The last line, n, answers the repeat question and ends the run with status 0. TwoPasses puts a
// pass ending in y in front of it.
const std::string kAnswers = "14.2\n3\n1\n\n100\nn\n";

// Ten transcripts, each with and without a terminal. In RejectedAnswers, abc and 1E39 bring a
// blank line and the redo text (1E39 also "Overflow"), 301 just brings the prompt again, 0 brings
// the warning, and -1 repeats the two loss lines. A last line without a line end is not taken: "1"
// in EndsInTheMiddleOfALine is not echoed, and the output equals that of EndsBeforeTheThirdAnswer.
// The Break input is two literals because "\x032" would be read as one hex escape; its 14 is not
// echoed either.
INSTANTIATE_TEST_SUITE_P(
    Files, Redirected,
    ::testing::Combine(
        ::testing::Values(
            Transcript{"LineFeedEnds", kAnswers, kWholeRun, 0},
            Transcript{"CarriageReturnLineFeedEnds", "14.2\r\n3\r\n1\r\n\r\n100\r\nn\r\n",
                       kWholeRun, 0},
            Transcript{"CarriageReturnEnds", "14.2\r3\r1\r\r100\rn\r", kWholeRun, 0},
            Transcript{"TwoPasses", "14.2\n3\n1\n\n100\ny\n" + kAnswers,
                       kIntro + kEntry14MHz + kPage + asked(kRepeatQuestion, "y") + "\r\n" +
                           kEntry14MHz + kPage + asked(kRepeatQuestion, "n") +
                           lines({std::string(kFarewell)}),
                       0},
            Transcript{"RejectedAnswers", "abc\n1E39\n301\n14.2\n0\n3\n1\n-1\n\n100\nn\n",
                       kIntro + asked(kFrequencyPrompt, "abc") + lines({"", std::string(kRedo)}) +
                           asked(kFrequencyPrompt, "1E39") +
                           lines({"", "Overflow", std::string(kRedo)}) +
                           asked(kFrequencyPrompt, "301") + asked(kFrequencyPrompt, "14.2") +
                           lines({std::string(kHint14MHz), std::string(kHintEnd)}) +
                           asked(kDiameterPrompt, "0") + lines({std::string(kWarning)}) +
                           asked(kDiameterPrompt, "3") + asked(kConductorPrompt, "1") +
                           lines({std::string(kLossLine1), std::string(kLossLine2)}) +
                           asked(kLossPrompt, "-1") +
                           lines({std::string(kLossLine1), std::string(kLossLine2)}) +
                           asked(kLossPrompt, "") + asked(kPowerPrompt, "100") + kPage +
                           asked(kRepeatQuestion, "n") + lines({std::string(kFarewell)}),
                       0},
            Transcript{"EndsBeforeTheThirdAnswer", "14.2\n3\n",
                       kIntro + asked(kFrequencyPrompt, "14.2") +
                           lines({std::string(kHint14MHz), std::string(kHintEnd)}) +
                           asked(kDiameterPrompt, "3") + std::string(kConductorPrompt) +
                           report("Input past end of file", "1000:0042"),
                       1},
            Transcript{"EndsInTheMiddleOfALine", "14.2\n3\n1",
                       kIntro + asked(kFrequencyPrompt, "14.2") +
                           lines({std::string(kHint14MHz), std::string(kHintEnd)}) +
                           asked(kDiameterPrompt, "3") + std::string(kConductorPrompt) +
                           report("Input past end of file", "1000:0042"),
                       1},
            Transcript{"Empty", "", std::string(kIntro) + std::string(kFrequencyPrompt) +
                                        report("Input past end of file", "1000:0042"),
                       1},
            Transcript{"ArithmeticFault", "1\n1E-10\n1E38\n\n100\n",
                       kIntro + asked(kFrequencyPrompt, "1") +
                           lines({"A 1/10 wavelength loop diameter is  31.258 feet",
                                  std::string(kHintEnd)}) +
                           asked(kDiameterPrompt, "1E-10") + asked(kConductorPrompt, "1E38") +
                           lines({std::string(kLossLine1), std::string(kLossLine2)}) +
                           asked(kLossPrompt, "") + asked(kPowerPrompt, "100") +
                           report("Overflow", "1000:043E"),
                       1},
            Transcript{"Break", "14\x03" "2\n",
                       kIntro + std::string(kFrequencyPrompt) + "*Break*", 0}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<Transcript, bool>>& info) {
      // Test names must be unique, and each transcript runs twice, so the suffix tells the two
      // runs apart.
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "WithTerminal" : "WithoutTerminal");
    });

// Standard input a pipe: the run is the same whether the writer sends
// everything at once or one byte every 2 ms. The first answer is 252 blanks
// and 14.2, one character more than a line holds.
struct PipedRun {
  // Empty when the wait ended without an exit; the caller has to check before using it.
  std::optional<ExitStatus> status;
  std::string output;
};

PipedRun runWithPipedInput(const std::string& input, bool byteByByte) {
  // Close-on-exec keeps the child from inheriting a stray copy of the write end. With such a copy
  // open, its input would not reach end of file when the end here is closed.
  int ends[2];
  EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
  int output = fileWith("");
  PipedRun run;
  {
    PtySession s(SessionOptions{.stdinFd = ends[0], .stdoutFd = output});
    close(ends[0]);
    if (byteByByte) {
      for (char c : input) {
        EXPECT_EQ(write(ends[1], &c, 1), 1);
        s.pump(2ms);
      }
    } else {
      // The 268 bytes fit in a pipe's buffer, so one write takes them all without waiting for the
      // reader.
      EXPECT_EQ(write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    }
    // Closing the last write end gives the reader its end of file, so this comes before the wait.
    close(ends[1]);
    run.status = s.waitExit();
  }
  run.output = contents(output);
  close(output);
  return run;
}

// The two runs are compared with each other, not with a fixed transcript: what matters is that the
// timing of the bytes changes neither status nor output.
TEST(Redirected, APipeReadsAsAFileOfTheSameBytes) {
  const std::string input = std::string(252, ' ') + "14.2\n3\n1\n\n100\nn\n";
  const PipedRun atOnce = runWithPipedInput(input, false);
  const PipedRun slowly = runWithPipedInput(input, true);
  ASSERT_TRUE(atOnce.status && slowly.status);
  EXPECT_EQ(*slowly.status, *atOnce.status) << describe(*slowly.status);
  EXPECT_EQ(slowly.output, atOnce.output);
}

// What each standard descriptor of the run is.
enum class In { answers, closed, directory, writeOnlyFile, writeOnlyPipe };
// With full, the descriptor is open but every write to it fails for lack of space.
enum class Out { file, closed, full };
enum class Err { file, closed };

struct DescriptorCase {
  const char* name;
  In in;
  Out out;
  Err err;
  int status;
  std::string errors;  // on standard error, when it is a file
  std::string output;  // on standard output, when it is a file
};

void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << c.name; }

// The descriptors a case gives the child, closed again by the destructor.
struct Descriptors {
  // A member left at kClosed asks for that descriptor to be closed in the child. The destructor's
  // test for fd >= 0 relies on kClosed being negative.
  int in = kClosed, out = kClosed, err = kClosed;
  // The other end of the writeOnlyPipe case, kept only so that the destructor can close it.
  int pipeRead = -1;

  explicit Descriptors(const DescriptorCase& c) {
    switch (c.in) {
      case In::answers: in = fileWith(kAnswers); break;
      case In::closed: break;
      // Opening a directory for reading succeeds; it is the later read that fails, with "Is a
      // directory".
      case In::directory: in = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC); break;
      case In::writeOnlyFile: in = open("/dev/null", O_WRONLY | O_CLOEXEC); break;
      case In::writeOnlyPipe: {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) == 0) {
          pipeRead = ends[0];
          in = ends[1];
        }
        break;
      }
    }
    if (c.out == Out::file) out = fileWith("");
    if (c.out == Out::full) out = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (c.err == Err::file) err = fileWith("");
  }
  // This object owns its descriptors, so a copy of it would close the same numbers a second time.
  ~Descriptors() {
    for (int fd : {in, out, err, pipeRead})
      if (fd >= 0) close(fd);
  }
};

const std::string kCannotWrite = "torvex: cannot write standard output: Bad file descriptor\n";
// The expected output when the very first read fails: the introduction and the prompt are already
// written by then.
const std::string kToFirstPrompt = kIntro + std::string(kFrequencyPrompt);

class ClosedOrUnreadable : public ::testing::TestWithParam<std::tuple<DescriptorCase, bool>> {};

TEST_P(ClosedOrUnreadable, EndsWithItsStatusAndMessage) {
  const auto& [c, withTerminal] = GetParam();
  // Declared before the session, so it is destroyed after it, and the files are still open when
  // their contents are read below.
  Descriptors fds(c);
  // A negative input descriptor is right only for the closed case; elsewhere it means the setup
  // failed.
  ASSERT_TRUE(fds.in >= 0 || c.in == In::closed);
  PtySession s(SessionOptions{.stdinFd = fds.in, .stdoutFd = fds.out, .stderrFd = fds.err,
                              .controllingTerminal = withTerminal});
  auto status = s.waitExit();
  ASSERT_TRUE(status) << "still running";
  EXPECT_EQ(*status, ExitStatus::code(c.status)) << describe(*status);
  // Contents can be compared only where the case supplied a file; otherwise the exit status is
  // what remains to check.
  if (c.err == Err::file) {
    EXPECT_EQ(contents(fds.err), c.errors);
  }
  if (c.out == Out::file) {
    EXPECT_EQ(contents(fds.out), c.output);
  }
  if (withTerminal) {
    EXPECT_EQ(terminalRestoredProblems(s), "");
  }
}

// A closed input counts as end of file: the failure report goes to standard output and standard
// error stays empty. A directory or write-only descriptor is a read error instead, told on
// standard error, with the output stopping at the first prompt. When input and output are both
// closed, the output message is the one given. A closed standard error alone does not change the
// run, which still ends with 0.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, ClosedOrUnreadable,
    ::testing::Combine(
        ::testing::Values(
            DescriptorCase{"InputClosed", In::closed, Out::file, Err::file, 1, "",
                           kToFirstPrompt + report("Input past end of file", "1000:0042")},
            DescriptorCase{"OutputClosed", In::answers, Out::closed, Err::file, 1, kCannotWrite,
                           ""},
            DescriptorCase{"InputAndOutputClosed", In::closed, Out::closed, Err::file, 1,
                           kCannotWrite, ""},
            DescriptorCase{"OutputAndErrorClosed", In::answers, Out::closed, Err::closed, 1, "",
                           ""},
            DescriptorCase{"AllClosed", In::closed, Out::closed, Err::closed, 1, "", ""},
            DescriptorCase{"ErrorClosed", In::answers, Out::file, Err::closed, 0, "", kWholeRun},
            DescriptorCase{"ErrorClosedOutputFull", In::answers, Out::full, Err::closed, 1, "",
                           ""},
            DescriptorCase{"InputADirectory", In::directory, Out::file, Err::file, 1,
                           "torvex: cannot read standard input: Is a directory\n", kToFirstPrompt},
            DescriptorCase{"InputAWriteOnlyFile", In::writeOnlyFile, Out::file, Err::file, 1,
                           "torvex: cannot read standard input: Bad file descriptor\n",
                           kToFirstPrompt},
            DescriptorCase{"InputAWriteOnlyPipe", In::writeOnlyPipe, Out::file, Err::file, 1,
                           "torvex: cannot read standard input: Bad file descriptor\n",
                           kToFirstPrompt}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<DescriptorCase, bool>>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "WithTerminal" : "WithoutTerminal");
    });

// Standard input closed and standard output the terminal: the failure report
// on the screen, no key awaited (standard input is not the terminal).
TEST(Descriptors, InputClosedOutputOnTheTerminal) {
  PtySession s(SessionOptions{.stdinFd = kClosed});
  auto status = s.waitExit();
  ASSERT_TRUE(status) << "still running";
  EXPECT_EQ(*status, ExitStatus::code(1)) << describe(*status);
  // The same text report() builds, without its line ends, expected on row 24 of the screen.
  EXPECT_EQ(trimmed(s.row(24)), "Input past end of file in module TORVEX   at address 1000:0042")
      << joined(s.picture());
  // Searched in the raw bytes rather than the picture, so a key prompt that was shown and then
  // erased would be found too.
  EXPECT_EQ(s.raw().find(kHitAnyKey), std::string::npos);
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

// Standard input the terminal opened for writing only (`torvex 0>/dev/tty`):
// it cannot be read, so the run ends at the first key wait with the reason,
// asks the terminal nothing and leaves it as it was.
TEST(Descriptors, InputATerminalOpenForWritingOnly) {
  int errors = fileWith("");
  PtySession s(SessionOptions{.stderrFd = errors, .inputWriteOnly = true});
  auto status = s.waitExit();
  ASSERT_TRUE(status) << "still running";
  EXPECT_EQ(*status, ExitStatus::code(1)) << describe(*status);
  EXPECT_EQ(contents(errors), "torvex: cannot read standard input: Bad file descriptor\n");
  // A terminal's reply to a query would be left waiting here, since this run cannot read it.
  // Nothing unread shows that nothing was asked.
  EXPECT_EQ(s.unreadInput(), 0);
  EXPECT_EQ(terminalRestoredProblems(s), "");
  close(errors);
}

}  // namespace
}  // namespace torvex::e2e
