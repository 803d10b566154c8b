// Runs with standard input and output redirected to files: the whole
// transcript on standard output, byte for byte, with a terminal as the
// controlling terminal and with no terminal at all.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <tuple>

#include "expected_screens.h"
#include "pty_session.h"
#include "terminal_checks.h"

namespace torvex::e2e {
namespace {

std::string contents(int fd) {
  std::string text;
  char buffer[4096];
  lseek(fd, 0, SEEK_SET);
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

std::string lines(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += t + "\r\n";
  return out;
}

std::string asked(std::string_view prompt, std::string_view typed) {
  return std::string(prompt) + std::string(typed) + "\r\n";
}

// The whole failure report: message, module name field and location.
std::string report(std::string_view message, std::string_view location) {
  return "\r\n" + std::string(message) + " in module TORVEX   at address " + std::string(location) + "\r\n";
}

const std::string kIntro = lines(kIntroduction) + "\r\n";
const std::string kEntry14MHz = asked(kFrequencyPrompt, "14.2") +
                                lines({std::string(kHint14MHz), std::string(kHintEnd)}) +
                                asked(kDiameterPrompt, "3") + asked(kConductorPrompt, "1") +
                                lines({std::string(kLossLine1), std::string(kLossLine2)}) +
                                asked(kLossPrompt, "") + asked(kPowerPrompt, "100");
const std::string kPage = lines(pageLines(kPage14MHz)) + "\r\n";
const std::string kWholeRun =
    kIntro + kEntry14MHz + kPage + asked(kRepeatQuestion, "n") + lines({std::string(kFarewell)});

struct Transcript {
  const char* name;
  std::string input;
  std::string output;
  int status;
};

void PrintTo(const Transcript& c, std::ostream* os) { *os << c.name; }

class Redirected : public ::testing::TestWithParam<std::tuple<Transcript, bool>> {};

TEST_P(Redirected, TranscriptOnStandardOutput) {
  const auto& [c, withTerminal] = GetParam();
  int input = fileWith(c.input);
  int output = fileWith("");
  int errors = fileWith("");
  ASSERT_GE(input, 0);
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
  std::string got = contents(output);
  EXPECT_EQ(got, c.output);
  EXPECT_EQ(got.find(kHitAnyKey), std::string::npos);
  EXPECT_EQ(contents(errors), "");
  if (withTerminal) {
    EXPECT_EQ(terminalRestoredProblems(s), "");
  }
  close(output);
  close(errors);
}

const std::string kAnswers = "14.2\n3\n1\n\n100\nn\n";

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
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "WithTerminal" : "WithoutTerminal");
    });

}  // namespace
}  // namespace torvex::e2e
