#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace tavilo {

// Event lines as a recorder writes them and as hands edit them: every
// keyword in any case, blanks and control characters around and inside, odd
// numbers (signs, hex prefixes, values at and beyond 32 bits), missing and
// extra colons, two keywords in a line, key names and stray bytes. The same
// seed gives the same lines on every platform.
class LineGenerator {
 public:
  explicit LineGenerator(uint64_t seed) : random_(seed) {}

  std::string Next() {
    std::string line;
    const int parts = 1 + Below(4);
    for (int i = 0; i < parts; ++i) AddPart(line);
    return line;
  }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<uint64_t>(n)); }

  void AddPart(std::string& line) {
    static const char* const kKeywords[] = {
        "MOVE",   "PAUSE", "LCLICK",  "MCLICK",  "RCLICK", "LDOWN", "MDOWN",  "RDOWN",
        "LUP",    "MUP",   "RUP",     "KEYDOWN", "KEYUP",  "WHEEL", "HWHEEL", "X1CLICK",
        "X1DOWN", "X1UP",  "X2CLICK", "X2DOWN",  "X2UP",   "UP",    "DOWN",   "CLICK"};
    static const char* const kNumbers[] = {"0",           "1",
                                           "-1",          "100",
                                           "105",         "-1280",
                                           "007",         "2147483647",
                                           "2147483648",  "-2147483648",
                                           "-2147483649", "99999999999",
                                           "$10",         "0x20",
                                           "x1F",         "$FFFFFFFF",
                                           "-$10",        "+5",
                                           "10000",       "10001",
                                           "-10001",      "",
                                           " 10",         "10 ",
                                           "- 1",         "0X",
                                           "$123456789",  "a"};
    static const char* const kNames[] = {"a",  "A",      "Pause", "Up",    "Down", "Shift_L",
                                         "F6", "egrave", "bogus", "space", "",     "PAUSE"};
    static const char* const kBlanks[] = {" ", "  ", "\t", "\r", "\x01", ""};
    switch (Below(10)) {
      case 0:
      case 1:
      case 2: {  // a keyword, its place
        std::string keyword = kKeywords[Below(std::size(kKeywords))];
        if (Below(4) == 0) {
          for (char& c : keyword) {
            if (Below(2) == 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
          }
        }
        if (Below(6) == 0) line += kBlanks[Below(std::size(kBlanks))];
        line += keyword;
        line += Below(8) == 0 ? " " : ":";
        line += kNumbers[Below(std::size(kNumbers))];
        if (Below(5) != 0) line += ":" + std::string(kNumbers[Below(std::size(kNumbers))]);
        if (Below(4) == 0) line += ":" + std::string(kNumbers[Below(std::size(kNumbers))]);
        break;
      }
      case 3:  // a key line
        line += Below(2) == 0 ? "KEYDOWN:" : "keyup:";
        line += kNames[Below(std::size(kNames))];
        break;
      case 4:
        line += kNumbers[Below(std::size(kNumbers))];
        break;
      case 5:
        line += kBlanks[Below(std::size(kBlanks))];
        break;
      case 6:
        line += ":";
        break;
      case 7:
        line += kNames[Below(std::size(kNames))];
        break;
      case 8:
        line += "PAUSE:" + std::string(kNumbers[Below(std::size(kNumbers))]);
        break;
      default:  // a stray byte
        line += static_cast<char>(1 + Below(255));
        break;
    }
  }

  std::mt19937_64 random_;
};

}  // namespace tavilo
