#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace tavilo {

// The lines of a saved event file: each ends with CR LF.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "the last line ends with CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Checks a recording's form (a movement line followed by its pause line, a
// click line after its pause line) and returns its movement and click lines
// in order.
inline std::vector<std::string> RecordedEvents(const std::vector<std::string>& lines) {
  const std::regex line_form(R"((MOVE|LCLICK|RCLICK|MCLICK):-?\d+:-?\d+|PAUSE:\d+)");
  std::vector<std::string> events;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(std::regex_match(lines[i], line_form)) << lines[i];
    const bool pause = lines[i].rfind("PAUSE:", 0) == 0;
    if (lines[i].rfind("MOVE:", 0) == 0) {
      EXPECT_TRUE(i + 1 < lines.size() && lines[i + 1].rfind("PAUSE:", 0) == 0)
          << "a movement line is followed by its pause";
    }
    if (lines[i].find("CLICK:") != std::string::npos) {
      EXPECT_TRUE(i > 0 && lines[i - 1].rfind("PAUSE:", 0) == 0)
          << "a click line follows its pause";
    }
    if (!pause) events.push_back(lines[i]);
  }
  return events;
}

// Where a line first stands among the events; their count if it is absent.
inline long IndexOf(const std::vector<std::string>& events, const std::string& line) {
  long index = 0;
  while (index < static_cast<long>(events.size()) && events[index] != line) ++index;
  return index;
}

// The click lines alone, in order.
inline std::vector<std::string> ClickLines(const std::vector<std::string>& events) {
  std::vector<std::string> clicks;
  for (const std::string& event : events) {
    if (event.find("CLICK:") != std::string::npos) clicks.push_back(event);
  }
  return clicks;
}

}  // namespace tavilo
