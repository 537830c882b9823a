/*
 * Converts a small picture to and from the text of a LOOK line: pixels are compressed with zlib,
 * and each compressed byte becomes two hex digits. Decoding goes the other way and checks at each
 * stage: the size, the digits, then that the stream yields exactly the pixels the size calls for.
 */
#include "script/look_data.h"

#include <zlib.h>

#include "script/event_lines.h"

namespace tavilo {

std::string EncodeLookData(const RgbImage& look) {
  // compressBound is the most the compressed data can take, so compress2 does not run out of room.
  // It then sets size to the bytes really used, and only those are written as hex.
  uLongf size = compressBound(static_cast<uLong>(look.pixels.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, look.pixels.data(),
                static_cast<uLong>(look.pixels.size()), Z_BEST_COMPRESSION) != Z_OK) {
    // Empty data marks the failure; DecodeLookData refuses it.
    return "";
  }
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(size * 2);
  for (uLongf i = 0; i < size; ++i) {
    // Unsigned, so that a byte of 0x80 or more does not become a negative index into kDigits.
    const auto byte = static_cast<unsigned char>(packed[i]);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

bool DecodeLookData(std::string_view data, int32_t width, int32_t height, RgbImage& look,
                    std::string& why) {
  // Tested before anything is allocated, so a line cannot ask for a huge picture.
  if (width < 1 || height < 1 || width > kMaxLookSize || height > kMaxLookSize) {
    why = "'" + std::to_string(width) + "x" + std::to_string(height) +
          "' is not the size of a look (1 to " + std::to_string(kMaxLookSize) + " pixels a side)";
    return false;
  }
  const auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (data.empty() || data.size() % 2 != 0) {
    why = "a look's data is an even number of lowercase hex digits";
    return false;
  }
  std::string packed(data.size() / 2, '\0');
  for (size_t i = 0; i < packed.size(); ++i) {
    const int high = digit(data[2 * i]);
    const int low = digit(data[2 * i + 1]);
    if (high < 0 || low < 0) {
      why = "a look's data is an even number of lowercase hex digits";
      return false;
    }
    // "4f" becomes 4 * 16 + 15 = 79.
    packed[i] = static_cast<char>(high * 16 + low);
  }
  // From here on look has its new size even if decoding fails, so its pixels count only when true
  // is returned.
  look.Resize(width, height);
  // One byte more than the picture: data that holds more does not fit. The
  // stream must end with the data, too: bytes after it are not a look's.
  std::vector<uint8_t> out(look.pixels.size() + 1);
  // Zeroed, since inflateInit reads the allocator fields and takes null as zlib's own.
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    why = "no memory to read a look";
    return false;
  }
  stream.next_in = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  const size_t size = out.size() - stream.avail_out;
  // Z_STREAM_END means the stream was complete and fitted into out.
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!whole || size != look.pixels.size()) {
    why = "a look's data does not hold the " + std::to_string(width) + "x" +
          std::to_string(height) + " pixels its line says";
    return false;
  }
  std::copy(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(size), look.pixels.begin());
  return true;
}

std::string LookLine(int32_t x, int32_t y, const RgbImage& look) {
  return std::string(kLookKeyword) + ":" + PositionText(x, y) + ":" +
         PositionText(look.width, look.height) + ":" + EncodeLookData(look);
}

}  // namespace tavilo
