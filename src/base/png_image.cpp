/*
 * Builds a PNG in memory: the rows are gathered, deflated in one go and framed as chunks after the
 * signature. The data URI form then writes those same bytes as base64.
 */
#include "base/png_image.h"

#include <zlib.h>

#include <cstdint>

namespace tavilo {
namespace {

// Most significant byte first, the order PNG requires: 258 becomes 00 00 01 02.
void AppendNumber(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

// A chunk: its length, type, data and the CRC of type and data.
void AppendChunk(std::string& out, const char* type, const std::string& data) {
  AppendNumber(out, static_cast<uint32_t>(data.size()));
  // The type is exactly four characters, taken without a terminator. The length written above
  // counts the data alone, while the CRC covers both.
  const std::string body = std::string(type, 4) + data;
  out += body;
  AppendNumber(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                static_cast<uInt>(body.size()))));
}

}  // namespace

// zlib writes the compressed rows; PNG's framing is a handful of chunks,
// too little for a library of its own.
std::string PngBytes(const RgbImage& image) {
  std::string rows;
  rows.reserve(image.pixels.size() + static_cast<size_t>(image.height));
  for (int32_t y = 0; y < image.height; ++y) {
    rows += '\0';  // no filter
    rows.append(reinterpret_cast<const char*>(image.At(0, y)),
                static_cast<size_t>(image.width) * 3);
  }
  // compressBound gives the worst case for the buffer; compress2 then overwrites `size` with the
  // length used, so the tail must be cut off.
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(&packed[0]), &size,
            reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()), 9);
  packed.resize(size);

  std::string header;
  AppendNumber(header, static_cast<uint32_t>(image.width));
  AppendNumber(header, static_cast<uint32_t>(image.height));
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  header +=
      std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  std::string png("\x89PNG\r\n\x1a\n", 8);
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", "");
  return png;
}

std::string PngDataUri(const RgbImage& image) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::string bytes = PngBytes(image);
  std::string uri = "data:image/png;base64,";
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Going through unsigned char keeps bytes above 127 from sign-extending over the rest of the
    // group.
    uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size())
      group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    uri += kDigits[(group >> 18) & 63];
    uri += kDigits[(group >> 12) & 63];
    // Three bytes give four digits of six bits. One byte left over gives two digits and "==", two
    // give three digits and "=".
    uri += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
    uri += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
  return uri;
}

}  // namespace tavilo
