/*
 * Copies a string byte by byte, keeping printable ASCII and writing the other bytes and the
 * backslash as escapes.
 */
#include "console/visible_text.h"

namespace console {

std::string visibleText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, bytes from 128 up are negative, and c >> 4 would index before kHex
    // without the cast.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 32 && c <= 126) {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace console
