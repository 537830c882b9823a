#include "ui/application_texts.h"

namespace tavilo {

std::string ErrorReportText(const std::string& message) {
  std::string text = message;
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += ".";
  // A message box lays out its whole text before it shows, so a huge
  // message (a hand-edited number of a million digits) is cut, at a
  // character's start, and marked.
  if (text.size() > kMaxErrorReportSize) {
    size_t cut = kMaxErrorReportSize;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    text += "\xE2\x80\xA6";  // "…"
  }
  return text;
}

std::string ApplicationTitle(const std::string& executable_path) {
  const size_t slash = executable_path.find_last_of("/\\");
  std::string name =
      slash == std::string::npos ? executable_path : executable_path.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  for (size_t i = 1; i < name.size(); ++i) {
    if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
  }
  return name;
}

}  // namespace tavilo
