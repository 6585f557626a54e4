/*
 * Decodes one character by letting the lead byte fix the length, the first payload bits and the
 * range allowed for the second byte, then folding in six bits per continuation byte. The span
 * overload only views its bytes as chars, so both readers share one set of rules. appendUtf8 goes
 * the other way and checks nothing.
 */
#include "platform/charset/utf8.h"

namespace platform {

Utf8Char readUtf8(std::string_view bytes, std::size_t at) {
  using Status = Utf8Char::Status;
  const auto lead = static_cast<std::uint8_t>(bytes[at]);
  if (lead < 0x80) return {Status::Ok, lead, 1};
  std::size_t length = 0;
  char32_t cp = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the range of the next byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return {Status::Broken, 0xFFFD, 1};  // a stray continuation or an impossible byte
  }
  for (std::size_t i = 1; i < length; ++i) {
    // The end is tested before the byte is read: E2 82 at the end gives Cut with length 2, while
    // E2 41 gives Broken with length 1, leaving 41 to be read as its own character.
    if (at + i == bytes.size()) return {Status::Cut, 0xFFFD, i};
    const auto b = static_cast<std::uint8_t>(bytes[at + i]);
    if (b < low || b > high) return {Status::Broken, 0xFFFD, i};
    // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3Fu);
    // Only the second byte can have a narrowed range.
    low = 0x80;
    high = 0xBF;
  }
  return {Status::Ok, cp, length};
}

Utf8Char readUtf8(std::span<const std::uint8_t> bytes, std::size_t at) {
  return readUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), at);
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace platform
