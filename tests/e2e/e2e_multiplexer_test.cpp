// torvex inside GNU screen and tmux. screen fills erased cells with the
// terminal's default colours, not the current background: torvex has to
// paint its blanks there for the picture to stay light grey on black.
#include <gtest/gtest.h>

#include <sstream>

#include "expected_screens.h"
#include "multiplexer.h"
#include "pty_session.h"
#include "terminal_checks.h"

namespace torvex::e2e {
namespace {

// The first cell that is not light grey on black, or "" when there is none.
std::string firstCellNotGreyOnBlack(const PtySession& s) {
  for (int r = 1; r <= s.screen().rows(); ++r)
    for (int c = 1; c <= s.screen().columns(); ++c)
      if (!s.screen().greyOnBlack(r, c)) {
        std::ostringstream where;
        where << "row " << r << ", column " << c;
        return where.str();
      }
  return "";
}

bool allGreyOnBlack(PtySession& s) {
  return s.waitFor([&] { return firstCellNotGreyOnBlack(s).empty(); }, 2000ms);
}

class InsideMultiplexer : public ::testing::TestWithParam<MultiplexerKind> {};

TEST_P(InsideMultiplexer, EveryCellLightGreyOnBlack) {
  Multiplexer multiplexer(GetParam());
  PtySession s(multiplexer.options());
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt)) << joined(s.picture());
  EXPECT_TRUE(allGreyOnBlack(s)) << firstCellNotGreyOnBlack(s) << "\n" << joined(s.picture());
  EXPECT_EQ(joined(s.picture()), joined(introductionPicture()));

  ASSERT_TRUE(runPass(s, kPass14MHz)) << joined(s.picture());
  EXPECT_TRUE(allGreyOnBlack(s)) << firstCellNotGreyOnBlack(s) << "\n" << joined(s.picture());
  EXPECT_EQ(joined(s.picture()), joined(repeatQuestionPicture(kPage14MHz)));

  s.send("n\r");
  auto status = s.waitExit();
  ASSERT_TRUE(status) << joined(s.picture());
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);
}

INSTANTIATE_TEST_SUITE_P(Terminals, InsideMultiplexer,
                         ::testing::Values(MultiplexerKind::screen, MultiplexerKind::tmux),
                         [](const ::testing::TestParamInfo<MultiplexerKind>& info) {
                           return nameOf(info.param);
                         });

}  // namespace
}  // namespace torvex::e2e
