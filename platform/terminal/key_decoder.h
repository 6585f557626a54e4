// Turns the bytes a terminal sends into PC key events. Fed bytes together with the time they
// arrived, so that a lone Esc is told from Alt+key by a short timeout without sleeping.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/key_event.h"
#include "console/platform.h"

namespace platform {

class KeyDecoder {
 public:
  // How long a lone Esc (or an unfinished sequence) waits for the rest before it stands alone.
  static constexpr console::Micros kEscTimeout = 50'000;

  // Decodes what it can of the bytes; keys are appended to out in order. Bytes that may start a
  // longer sequence are kept until more arrive or the timeout passes.
  void feed(std::span<const std::uint8_t> bytes, console::Micros now,
            std::vector<console::KeyEvent>& out);
  // When the kept bytes resolve on their own; kForever when nothing is kept.
  console::Micros pendingDeadline() const;
  // Resolves kept bytes whose deadline has passed (a lone Esc becomes the Esc key).
  void expire(console::Micros now, std::vector<console::KeyEvent>& out);

 private:
  std::string pending_;
  console::Micros pendingSince_ = 0;
};

}  // namespace platform
