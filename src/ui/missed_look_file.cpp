/*
 * Writes the picture's PNG bytes to a new temporary file; a TaviloError yields an empty path,
 * other exceptions pass through.
 */
#include "ui/missed_look_file.h"

#include "base/png_image.h"
#include "base/tavilo_error.h"
#include "script/file_access.h"

namespace tavilo {

std::string KeepMissedLookFile(const RgbImage& recorded_then_shown) {
  try {
    return WriteNewTemporaryFile("tavilo-look", PngBytes(recorded_then_shown), ".png");
  } catch (const TaviloError&) {
    return {};
  }
}

}  // namespace tavilo
