// Turns the bytes a terminal sends into PC key events. Fed bytes together with the time they
// arrived, so that a lone Esc is told from Alt+key by a short timeout without sleeping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_event.h"
#include "console/platform.h"

namespace platform {

class KeyDecoder {
 public:
  // How long a lone Esc (or an unfinished sequence) waits for the rest before it stands alone.
  static constexpr console::Micros kEscTimeout = 50'000;
  // The longest sequence kept while waiting for its end. Longer ones are no key of any
  // terminal: they are skipped up to their final byte and dropped.
  static constexpr std::size_t kMaxPending = 128;

  // Decodes what it can of the bytes; keys are appended to out in order. Bytes that may start a
  // longer sequence are kept until more arrive or the timeout passes.
  void feed(std::span<const std::uint8_t> bytes, console::Micros now,
            std::vector<console::KeyEvent>& out);
  // When the kept bytes resolve on their own; kForever when nothing is kept.
  console::Micros pendingDeadline() const;
  // Resolves kept bytes whose deadline has passed (a lone Esc becomes the Esc key).
  void expire(console::Micros now, std::vector<console::KeyEvent>& out);

  // How many bytes are kept waiting for the rest of their sequence.
  std::size_t pendingBytes() const { return pending_.size(); }

 private:
  // Decodes bytes from the start; whatever is left unfinished is kept in pending_ (unless
  // atEnd, when nothing more is coming and unfinished sequences resolve as they stand).
  void decode(std::string_view bytes, bool atEnd, std::vector<console::KeyEvent>& out);

  std::string pending_;
  console::Micros pendingSince_ = 0;  // arrival of the last kept byte
  bool skipping_ = false;             // inside an overlong sequence, dropping up to its end
  bool pasting_ = false;              // inside a bracketed paste: text only, no 8-bit Alt
};

}  // namespace platform
