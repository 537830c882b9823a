/*
 * Checks how ErrorReportText ends a message with a full stop and shortens a huge one without
 * breaking its UTF-8.
 */
#include "ui/application_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace tavilo {
namespace {

// The last byte decides: '/' sorts just above '.' and gets a stop, while ')' and a blank sort
// below and do not. The é ends in byte A9, which must count as above although it is negative in a
// signed char.
TEST(ErrorReportTextTest, AddsAFullStopAfterCharactersAboveIt) {
  const struct {
    std::string message;
    std::string shown;
  } cases[] = {
      {"''x'' is not a valid integer value", "''x'' is not a valid integer value."},
      {"List index out of bounds (3)", "List index out of bounds (3)"},
      {"Done.", "Done."},
      {"Ends with a slash/", "Ends with a slash/."},
      {"Ends with a blank ", "Ends with a blank "},
      {"", ""},
      {"caf\xC3\xA9", "caf\xC3\xA9."},
  };
  for (const auto& test : cases) EXPECT_EQ(ErrorReportText(test.message), test.shown);
}

TEST(ErrorReportTextTest, AHugeMessageIsCutAtACharacterAndMarked) {
  const std::string digits(1'000'000, '1');
  const std::string shown = ErrorReportText("''" + digits + "'' is not a valid integer value");
  // The two quotes and the digits fill the limit; the three-byte ellipsis comes on top and no full
  // stop follows.
  EXPECT_EQ(shown, "''" + digits.substr(0, kMaxErrorReportSize - 2) + "\xE2\x80\xA6");

  // Two-byte characters: the cut never splits one.
  std::string accents;
  for (int i = 0; i < 5000; ++i) accents += "\xC3\xA9";
  const std::string cut = ErrorReportText("x" + accents);
  // One byte short of the limit, because the x shifts the pairs.
  EXPECT_EQ(cut, "x" + accents.substr(0, kMaxErrorReportSize - 2) + "\xE2\x80\xA6");

  // Leaves room for exactly the added stop.
  const std::string just_fits(kMaxErrorReportSize - 1, 'a');
  EXPECT_EQ(ErrorReportText(just_fits), just_fits + ".");
}

}  // namespace
}  // namespace tavilo
