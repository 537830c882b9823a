#include "script/integer_conversion.h"

#include <gtest/gtest.h>

#include "base/tavilo_error.h"

namespace tavilo {
namespace {

TEST(StrToIntTest, AcceptedTexts) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"007", 7},
      {"   12", 12},
      {"+5", 5},
      {"-5", -5},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$10", 16},
      {"x1f", 31},
      {"X1F", 31},
      {"0x20", 32},
      {"0X7fffffff", 2147483647},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"-$10", -16},
      {"$000000001", 1},  // leading zeros are not significant digits
      {"  -0x10", -16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
  }
}

TEST(StrToIntTest, RejectedTextsNameTheText) {
  const char* cases[] = {
      "",    "   ", "+",          "-",           "$",          "0x",  "12 ", " 12a", "\t5",
      "5\n", "2:3", "2147483648", "-2147483649", "$100000000", "- 5", "+-5", "1.5",  "0x-5",
  };
  for (const char* text : cases) {
    try {
      StrToInt(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const TaviloError& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("''") + text + "'' is not a valid integer value");
    }
  }
}

TEST(StrToIntTest, EmptyTextGivesFourApostrophes) {
  try {
    StrToInt("");
    FAIL();
  } catch (const TaviloError& error) {
    EXPECT_STREQ(error.what(), "'''' is not a valid integer value");
  }
}

// The command line quotes the conversion's text once; every other message is
// left as it is.
TEST(StrToIntTest, TheCommandLineQuotesTheTextOnce) {
  const struct {
    const char* message;
    const char* once;
  } cases[] = {
      {"''X'' is not a valid integer value", "'X' is not a valid integer value"},
      {"'''' is not a valid integer value", "'' is not a valid integer value"},
      {"''a''b'' is not a valid integer value", "'a''b' is not a valid integer value"},
      {"'F13' is not the name of a key", "'F13' is not the name of a key"},
      {"''X'' is not a valid integer value, said twice",
       "''X'' is not a valid integer value, said twice"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedOnce(c.message), c.once) << c.message;
  try {
    StrToInt("x");
    FAIL() << "no error";
  } catch (const TaviloError& error) {
    EXPECT_EQ(error.Kind(), ErrorKind::Line);
  }
}

}  // namespace
}  // namespace tavilo
