// A paste far longer than a line: torvex takes it in order at its own pace,
// in bounded memory, with the 255-character limit and a bell for every batch
// that does not fit; a Ctrl-C typed after it acts where it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "expected_screens.h"
#include "pty_session.h"
#include "terminal_checks.h"

namespace torvex::e2e {
namespace {

#ifdef TORVEX_SANITIZED
constexpr std::size_t kPasteBytes = 1 << 20;
#else
constexpr std::size_t kPasteBytes = 20'000'000;
constexpr long kPeakMemoryKiB = 8 * 1024;
#endif

// The typed line as the screen shows it: from the prompt's row down to the
// row above `next`.
std::string lineAbove(const PtySession& s, std::string_view prompt, std::string_view next) {
  std::vector<std::string> rows = s.picture();
  auto end = std::find_if(rows.begin(), rows.end(),
                          [&](const std::string& r) { return r.starts_with(next); });
  auto start = std::find_if(rows.begin(), end,
                            [&](const std::string& r) { return r.starts_with(prompt); });
  std::string line;
  for (auto row = start; row != end; ++row) line += *row;
  return trimmed(line.substr(std::min(line.size(), prompt.size())));
}

TEST(Paste, TakenInOrderInBoundedMemory) {
  PtySession s;
  ASSERT_TRUE(waitForPrompt(s, kFrequencyPrompt));
  // 14.2 and zeros: whatever number of them the line keeps, it means 14.2.
  const std::string zeros(1 << 16, '0');
  s.send("14.2");
  for (std::size_t sent = 4; sent < kPasteBytes; sent += zeros.size())
    s.send(std::string_view(zeros).substr(0, std::min(zeros.size(), kPasteBytes - sent)));
  s.send("\r\x03");

  long peakKiB = 0;
  auto broke = [&] {
    peakKiB = std::max(peakKiB, s.peakMemoryKiB());
    return s.row(s.cursor().row).starts_with(kHitAnyKey);
  };
  ASSERT_TRUE(s.waitFor(broke)) << "still taking the paste";
  auto status = s.pressUntilExit("x");
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::code(0)) << describe(*status);

  std::string line = lineAbove(s, kFrequencyPrompt, kHint14MHz);
  EXPECT_GE(line.size(), 240u) << line;
  EXPECT_LE(line.size(), 255u) << line;
  EXPECT_EQ(line.substr(0, 4), "14.2");
  EXPECT_EQ(line.find_first_not_of('0', 4), std::string::npos) << line;
  const std::vector<std::string> picture = s.picture();
  EXPECT_TRUE(std::any_of(picture.begin(), picture.end(), [](const std::string& r) {
    return r.starts_with(std::string(kDiameterPrompt) + "*Break*");
  })) << joined(picture);
  // The batches dropped rang far faster than the screen was brought up to
  // date: far fewer bells than the one per batch of 16 they rang.
  EXPECT_GE(s.bells(), 1);
  EXPECT_LE(s.bells(), static_cast<int>(kPasteBytes / 256));
#ifndef TORVEX_SANITIZED
  EXPECT_GT(peakKiB, 0);
  EXPECT_LT(peakKiB, kPeakMemoryKiB);
#endif
  EXPECT_EQ(terminalRestoredProblems(s), "");
}

}  // namespace
}  // namespace torvex::e2e
