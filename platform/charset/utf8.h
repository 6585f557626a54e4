// UTF-8, read one character at a time and written. Reading is strict: overlong forms,
// surrogates, code points past U+10FFFF, stray continuation bytes and the bytes C0, C1 and F5-FF
// are no characters; each caller decides what a broken one stands for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

struct Utf8Char {
  enum class Status : unsigned char {
    Ok,      // a character of length bytes
    Broken,  // no character starts here
    Cut,     // the bytes end inside a character, well-formed so far
  };
  Status status = Status::Ok;
  char32_t cp = 0xFFFD;  // the character; U+FFFD unless Ok
  // Ok: the character's bytes. Otherwise the bytes of the broken start (its lead and the
  // continuation bytes that fitted), at least 1; the byte after them may start a character.
  std::size_t length = 1;
  bool ok() const { return status == Status::Ok; }
};

// The character that starts at bytes[at]; at < bytes.size().
Utf8Char readUtf8(std::string_view bytes, std::size_t at);
Utf8Char readUtf8(std::span<const std::uint8_t> bytes, std::size_t at);

// Appends cp (at most U+10FFFF, no surrogate) as UTF-8.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace platform
