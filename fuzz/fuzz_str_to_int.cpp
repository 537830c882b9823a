// The integer conversion on any text: it either gives a value or fails with
// its one message; a value it gives reads back the same from its decimal
// form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/tavilo_error.h"
#include "script/integer_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int32_t value;
  try {
    value = tavilo::StrToInt(text);
  } catch (const tavilo::TaviloError& error) {
    // The message is a C string: a NUL in the text ends it there.
    const std::string message = "''" + text + "'' is not a valid integer value";
    if (std::string(error.what()) != message.substr(0, message.find('\0'))) std::abort();
    return 0;
  }
  if (tavilo::StrToInt(std::to_string(value)) != value) std::abort();
  return 0;
}
