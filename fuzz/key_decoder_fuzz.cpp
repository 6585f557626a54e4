// Any bytes from a terminal into the key decoder: what it keeps waiting is bounded, everything
// resolves once the timeout passes, and the keys do not depend on how the bytes were cut into
// reads (a terminal's writes reach us in pieces of any size). The first byte chooses the cuts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

using Keys = std::vector<console::KeyEvent>;

// Feeds the bytes in pieces (all arriving at time 0), then lets the timeout pass.
Keys decode(std::span<const std::uint8_t> bytes, unsigned seed) {
  platform::KeyDecoder decoder;
  Keys keys;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t piece = bytes.size() - at;
    if (seed != 0) {
      seed = seed * 1103515245u + 12345u;
      piece = std::min<std::size_t>(piece, 1 + (seed >> 16) % 16);
    }
    decoder.feed(bytes.subspan(at, piece), 0, keys);
    require(decoder.pendingBytes() <= platform::KeyDecoder::kMaxPending);
    at += piece;
  }
  decoder.expire(platform::KeyDecoder::kEscTimeout, keys);
  require(decoder.pendingBytes() == 0);
  require(decoder.pendingDeadline() == console::kForever);
  for (const console::KeyEvent& key : keys) {
    require(static_cast<int>(key.trapKey) <= console::kTrapCount);
    require(!key.isMouse() || (key.row >= 1 && key.col >= 1));  // a mouse event has its cell
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  const Keys whole = decode(bytes, 0);
  const Keys cut = decode(bytes, data[0] | 1u);
  require(cut == whole);
  return 0;
}
