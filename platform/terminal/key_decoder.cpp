// The byte grammar of terminal input: C0 controls, UTF-8 text, ESC + key for Alt, CSI and SS3
// sequences (xterm, kitty's keyboard protocol, the Linux console). Each decoding step looks at
// the bytes at the front and says: a key (so many bytes, maybe no event), need more bytes, or
// not mine (let the next rule try). Sequences are folded to a canonical key and modifiers and
// looked up in key_table and the PC keyboard table; nothing here knows PC codes.
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/charset/cp437.h"
#include "platform/charset/utf8.h"
#include "platform/terminal/key_table.h"

namespace platform {
namespace {

using console::KeyEvent;
using keys::Intro;
using keys::Key;
namespace mod = keys::mod;

using Bytes = std::string_view;
using Events = std::vector<KeyEvent>;

constexpr std::uint8_t kEsc = 0x1B;

enum class Outcome : std::uint8_t { Key, NeedMore, NotMine };
struct Step {
  Outcome outcome;
  std::size_t length;  // bytes used up, for Outcome::Key
};
constexpr Step consumed(std::size_t n) { return {Outcome::Key, n}; }
constexpr Step kNeedMore{Outcome::NeedMore, 0};
constexpr Step kNotMine{Outcome::NotMine, 0};

// What a step needs besides the bytes: whether more bytes can still come, and whether they are
// inside a bracketed paste (its CSI 200~ and 201~ markers switch that).
struct Context {
  bool atEnd;
  bool& pasting;
};

std::uint8_t byteAt(Bytes in, std::size_t i) { return static_cast<std::uint8_t>(in[i]); }

void emit(std::optional<KeyEvent> event, Events& out) {
  if (event) out.push_back(*event);
}

void emitSequence(Intro intro, std::uint32_t number, char final, unsigned mods, Events& out) {
  if (auto key = keys::keyForSequence(intro, number, final, mods))
    emit(keys::pcKey(*key, mods), out);
}

// A character that arrived as text rather than as a key.
void emitText(char32_t cp, Events& out) { emit(keys::textKey(cp), out); }

// Whether a character is what xterm's default Alt makes of a letter: it sets the letter's 8th
// bit and sends the result as UTF-8, so Alt+C arrives as "ã". Where code page 437 has the
// character it may as well be typed text and stays text (Alt+D gives "ä"). Only letters count:
// "©" or a soft hyphen in pasted text must not turn into Alt+0 or Alt+-.
bool isEightBitAltLetter(char32_t cp) {
  const char32_t low = cp - 0x80;
  const bool letter = (low >= 'A' && low <= 'Z') || (low >= 'a' && low <= 'z');
  return cp >= 0xC0 && cp <= 0xFF && letter && cp != 0xD7 && cp != 0xF7 &&  // not × or ÷
         !cp437FromUnicode(cp);
}

// C0 controls and DEL, as the PC keyboard would report the key that sends them.
std::optional<KeyEvent> controlKey(std::uint8_t b) {
  switch (b) {
    case 0x09: return keys::pcKey(Key::Tab, 0);  // Ctrl+I sends the same: Tab wins
    case 0x0A:                                   // tmux sends LF for keypad Enter
    case 0x0D: return keys::pcKey(Key::Enter, 0);
    case 0x1B: return keys::pcKey(Key::Esc, 0);
    case 0x7F: return keys::pcKey(Key::Backspace, 0);
    // Ctrl+Space, Ctrl+@ and Ctrl+2 all send NUL (as does Break on the Linux console): the
    // PC's Ctrl+2 code, not Break, so that a stray Ctrl+Space cannot stop a program.
    case 0x00: return keys::charKey('2', mod::Ctrl);
    case 0x1C: return keys::charKey('\\', mod::Ctrl);
    case 0x1D: return keys::charKey(']', mod::Ctrl);
    case 0x1E: return keys::charKey('6', mod::Ctrl);
    case 0x1F: return keys::charKey('-', mod::Ctrl);
    default: return keys::charKey(U'a' + b - 1, mod::Ctrl);  // 8 is Ctrl+H: Backspace sends DEL
  }
}

Step decodeUtf8(Bytes in, const Context& ctx, Events& out) {
  const Utf8Char c = readUtf8(in, 0);
  if (c.status == Utf8Char::Status::Cut && !ctx.atEnd) return kNeedMore;
  if (!c.ok()) return consumed(c.length);  // broken: dropped, and what follows starts afresh
  if (c.cp >= 0x80 && c.cp < 0xA0) return consumed(c.length);  // C1 controls
  if (!ctx.pasting && isEightBitAltLetter(c.cp)) {
    emit(keys::charKey(c.cp - 0x80, mod::Alt), out);
  } else {
    emitText(c.cp, out);
  }
  return consumed(c.length);
}

// The parameters of a CSI sequence: a few, each with a few sub-parameters (kitty puts the event
// type and the text in sub-parameters). Numbers saturate; parameters beyond these are ignored.
struct CsiParams {
  static constexpr std::uint32_t kMaxNumber = 0xFFFFFF;
  struct Param {
    std::array<std::uint32_t, 8> sub{};
    std::size_t count = 0;  // sub-parameters given; 0 for an empty parameter
  };
  std::array<Param, 4> param{};
  std::size_t count = 0;

  std::uint32_t value(std::size_t p, std::size_t s, std::uint32_t absent) const {
    return p < count && s < param[p].count ? param[p].sub[s] : absent;
  }
};

// Digits, ';' and ':' only. A private marker (<=>?) means a terminal's reply, not a key.
std::optional<CsiParams> parseParams(Bytes text) {
  CsiParams params;
  if (text.empty()) return params;
  std::size_t p = 0, s = 0;
  params.count = 1;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (p < params.param.size() && s < params.param[p].sub.size()) {
        std::uint32_t& v = params.param[p].sub[s];
        v = std::min(v * 10 + static_cast<std::uint32_t>(c - '0'), CsiParams::kMaxNumber);
        params.param[p].count = std::max(params.param[p].count, s + 1);
      }
    } else if (c == ':') {
      ++s;
    } else if (c == ';') {
      ++p;
      s = 0;
      params.count = std::min(p + 1, params.param.size());
    } else {
      return std::nullopt;
    }
  }
  return params;
}

// A character key reported by its code and modifiers (kitty, xterm's modifyOtherKeys).
void emitCharKey(char32_t cp, unsigned mods, Events& out) {
  unsigned m = mods;
  if (auto key = keys::keyForSequence(Intro::Csi, cp, 'u', m)) {  // Esc, Enter, Tab, Backspace
    emit(keys::pcKey(*key, m), out);
    return;
  }
  const bool command = (mods & (mod::Alt | mod::Ctrl)) != 0;
  if (cp >= 0x80) {
    if (!command) emitText(cp, out);
    return;
  }
  if (!command)
    cp = keys::shiftedChar(cp, (mods & mod::Shift) != 0, (mods & mod::CapsLock) != 0);
  emit(keys::charKey(cp, mods), out);
}

// kitty's CSI code ; mods[:event] ; text u.
void emitKitty(const CsiParams& params, std::uint32_t code, unsigned mods, Events& out) {
  if (params.value(1, 1, 1) == 3) return;  // a key released
  unsigned m = mods;
  if (auto key = keys::keyForSequence(Intro::Csi, code, 'u', m)) {
    emit(keys::pcKey(*key, m), out);
    return;
  }
  // Other private-use codes: modifier and lock keys pressed alone, media keys, F13 and up.
  if (code >= 0xE000 || code < 0x20 || code == 0x7F) return;
  const bool command = (mods & (mod::Alt | mod::Ctrl)) != 0;
  const CsiParams::Param& text = params.param[2];
  if (!command && params.count > 2 && text.count > 0) {
    for (std::size_t i = 0; i < text.count; ++i)
      if (text.sub[i] >= 0x20) emitText(text.sub[i], out);
    return;
  }
  emitCharKey(code, mods, out);
}

void emitCsi(const CsiParams& params, char final, const Context& ctx, Events& out) {
  const std::uint32_t number = params.value(0, 0, 0);
  const std::uint32_t modParam = params.value(1, 0, 1);
  const unsigned mods = modParam > 0 ? modParam - 1 : 0;
  switch (final) {
    case '~':
      if (number == 27 && params.count > 2) {  // xterm's modifyOtherKeys: CSI 27 ; mods ; code ~
        emitCharKey(params.value(2, 0, 0), mods, out);
        return;
      }
      if (number == 200 || number == 201) {  // bracketed paste starts, ends
        ctx.pasting = number == 200;
        return;
      }
      emitSequence(Intro::Csi, number, '~', mods, out);
      return;
    case 'u': emitKitty(params, number, mods, out); return;
    default:
      if (number > 1) return;  // a report such as the cursor position, not a key
      emitSequence(Intro::Csi, 0, final, mods, out);
      return;
  }
}

// An SGR mouse report, CSI < button ; column ; row M (pressed, or moved with a button down) or m
// (released), at the terminal's own cell. The left button presses, drags and releases, the
// right one only presses; the middle button, the wheel and moves without a button (64 and up,
// or 3 with 32) are none of ours. Shift, Alt and Ctrl (4, 8, 16) change nothing.
void emitMouse(const CsiParams& params, bool released, Events& out) {
  const std::uint32_t b = params.value(0, 0, 0);
  const std::uint32_t col = std::min<std::uint32_t>(params.value(1, 0, 0), 0xFFFF);
  const std::uint32_t row = std::min<std::uint32_t>(params.value(2, 0, 0), 0xFFFF);
  if (b >= 64 || row == 0 || col == 0) return;
  const std::uint32_t button = b & 3;
  const bool moved = (b & 32) != 0;
  using console::MouseAction;
  MouseAction action = MouseAction::None;
  if (button == 0) action = released ? MouseAction::Release : moved ? MouseAction::Drag : MouseAction::Press;
  if (button == 2 && !released && !moved) action = MouseAction::RightPress;
  if (action != MouseAction::None)
    out.push_back(console::mouseEvent(action, static_cast<int>(row), static_cast<int>(col)));
}

// The bytes of a CSI sequence: parameters (0x30-0x3F) and intermediates (0x20-0x2F) between
// the introducer and the final byte. Both the decoding of a whole sequence and the skipping of
// an overlong one go by these, so that where reads were cut cannot change what is dropped.
bool isCsiParam(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool isCsiMiddle(std::uint8_t b) { return b >= 0x20 && b <= 0x3F; }
bool isCsiFinal(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// ESC [ params intermediates final, or the Linux console's ESC [ [ letter. Intermediates (and
// parameters out of place after them) make it no key: dropped whole, up to its final byte.
Step decodeCsi(Bytes in, const Context& ctx, Events& out) {
  if (in.size() == 2) return ctx.atEnd ? kNotMine : kNeedMore;
  if (in[2] == '[') {
    if (in.size() == 3) return ctx.atEnd ? consumed(3) : kNeedMore;
    const std::uint8_t final = byteAt(in, 3);
    if (final < 0x40 || final > 0x7E) return consumed(3);
    emitSequence(Intro::LinuxFn, 0, static_cast<char>(final), 0, out);
    return consumed(4);
  }
  std::size_t i = 2;
  while (i < in.size() && isCsiParam(byteAt(in, i))) ++i;
  const std::size_t paramsEnd = i;
  while (i < in.size() && isCsiMiddle(byteAt(in, i))) ++i;
  if (i == in.size()) return ctx.atEnd ? consumed(i) : kNeedMore;  // timed out unfinished: dropped
  const std::uint8_t final = byteAt(in, i);
  if (!isCsiFinal(final)) return i == 2 ? kNotMine : consumed(i);  // cut short
  const std::size_t length = i + 1;
  if (length > KeyDecoder::kMaxPending || paramsEnd != i) return consumed(length);
  if (in[2] == '<' && (final == 'M' || final == 'm')) {
    if (auto params = parseParams(in.substr(3, paramsEnd - 3)))
      emitMouse(*params, final == 'm', out);
    return consumed(length);
  }
  if (auto params = parseParams(in.substr(2, paramsEnd - 2)))
    emitCsi(*params, static_cast<char>(final), ctx, out);
  return consumed(length);
}

// ESC O and one byte; any byte that is not an SS3 key makes it Alt+Shift+O instead.
Step decodeSs3(Bytes in, const Context& ctx, Events& out) {
  if (in.size() == 2) return ctx.atEnd ? kNotMine : kNeedMore;
  unsigned mods = 0;
  auto key = keys::keyForSequence(Intro::Ss3, 0, in[2], mods);
  if (!key) return kNotMine;
  emit(keys::pcKey(*key, mods), out);
  return consumed(3);
}

// ESC and the byte after it as Alt+key.
Step decodeAlt(std::uint8_t next, Events& out) {
  if (next >= 0x20 && next < 0x7F) {
    emit(keys::charKey(next, mod::Alt), out);
    return consumed(2);
  }
  switch (next) {
    case 0x08:
    case 0x7F: emit(keys::pcKey(Key::Backspace, mod::Alt), out); return consumed(2);
    case 0x0A:
    case 0x0D: emit(keys::pcKey(Key::Enter, mod::Alt), out); return consumed(2);
    case 0x09: emit(keys::pcKey(Key::Tab, mod::Shift), out); return consumed(2);  // Linux console
    default: break;
  }
  // ESC again, another control or a non-ASCII character: the PC has no Alt form for these, and
  // tmux merges an Esc typed shortly before a key into ESC + key. So the Esc is a key of its
  // own and the next byte starts afresh.
  emit(keys::pcKey(Key::Esc, 0), out);
  return consumed(1);
}

Step decodeEscape(Bytes in, const Context& ctx, Events& out) {
  if (in.size() == 1) {
    if (!ctx.atEnd) return kNeedMore;
    emit(keys::pcKey(Key::Esc, 0), out);
    return consumed(1);
  }
  const std::uint8_t next = byteAt(in, 1);
  Step step = kNotMine;
  if (next == '[') step = decodeCsi(in, ctx, out);
  if (next == 'O') step = decodeSs3(in, ctx, out);
  if (step.outcome != Outcome::NotMine) return step;
  return decodeAlt(next, out);
}

Step decodeOne(Bytes in, const Context& ctx, Events& out) {
  const std::uint8_t b = byteAt(in, 0);
  if (b == kEsc) return decodeEscape(in, ctx, out);
  if (b < 0x20 || b == 0x7F) {
    emit(controlKey(b), out);
    return consumed(1);
  }
  if (b < 0x80) {
    emit(keys::charKey(b, 0), out);
    return consumed(1);
  }
  return decodeUtf8(in, ctx, out);
}

}  // namespace

[[gnu::hot]] void KeyDecoder::decode(std::string_view bytes, bool atEnd,
                                     std::vector<console::KeyEvent>& out) {
  const Context ctx{atEnd, pasting_};
  std::size_t i = 0;
  if (skipping_) {
    while (i < bytes.size() && isCsiMiddle(byteAt(bytes, i))) ++i;
    if (i < bytes.size()) {
      skipping_ = false;
      if (isCsiFinal(byteAt(bytes, i))) ++i;
    }
  }
  while (i < bytes.size()) {
    const Step step = decodeOne(bytes.substr(i), ctx, out);
    if (step.outcome == Outcome::NeedMore) {
      const std::string_view rest = bytes.substr(i);
      if (rest.size() > kMaxPending) {
        skipping_ = true;  // only a CSI grows this long unfinished
      } else {
        pending_.assign(rest);
      }
      return;
    }
    i += std::max<std::size_t>(step.length, 1);
  }
}

[[gnu::hot]] void KeyDecoder::feed(std::span<const std::uint8_t> bytes, console::Micros now,
                                   std::vector<console::KeyEvent>& out) {
  if (bytes.empty()) return;
  expire(now, out);  // kept bytes that waited too long resolve before the new ones
  const std::string_view fresh(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (pending_.empty()) {
    decode(fresh, false, out);
  } else {
    std::string buffer = std::move(pending_);
    pending_.clear();
    buffer.append(fresh);
    decode(buffer, false, out);
  }
  if (!pending_.empty() || skipping_) pendingSince_ = now;
}

[[gnu::hot]] console::Micros KeyDecoder::pendingDeadline() const {
  if (pending_.empty() && !skipping_) return console::kForever;
  if (pendingSince_ > console::kForever - kEscTimeout) return console::kForever;
  return pendingSince_ + kEscTimeout;
}

[[gnu::hot]] void KeyDecoder::expire(console::Micros now, std::vector<console::KeyEvent>& out) {
  if (now < pendingDeadline()) return;
  skipping_ = false;
  const std::string kept = std::move(pending_);
  pending_.clear();
  if (!kept.empty()) decode(kept, true, out);
}

}  // namespace platform
