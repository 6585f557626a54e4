// The platform the tests run the programs on: keys from a script, a virtual clock that moves
// only when the program waits, recorded frames and tones, and real files in a folder of the
// test's choosing (with the file store's fault hook for failures).
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "platform/files/posix_file_store.h"

namespace platform {

// Thrown when the program waits for a key and the script has none left.
struct ScriptEnded {};

struct RecordedTone {
  console::Micros start;
  double frequencyHz;
  console::Micros duration;
};

using RecordedFrame = console::StoredFrame;

class HeadlessPlatform final : public console::Platform {
 public:
  // When a scripted key arrives.
  enum class When {
    OnWait,  // when the program waits for input (the default: a user typing at the prompt)
    Now,     // at the next fetch of any kind, even while the program is busy
    AtTime,  // once the clock has reached the given time
  };

  explicit HeadlessPlatform(std::string directory = ".");

  // Script building.
  HeadlessPlatform& key(const console::KeyEvent& key, When when = When::OnWait,
                        console::Micros at = 0);
  HeadlessPlatform& type(std::string_view text, When when = When::OnWait);
  // A key by its name in the PC keyboard table (console/pc_keyboard.h): "F1", "S-F1", "C-F1",
  // "M-F1", "Up", "KP8" (keypad 8 with Num Lock on), "Home", "Ins", "Del", "S-Tab", "C-Home",
  // "C-PgDn", "C-Left", "M-a", "M-=", "Enter", "Tab", "Esc", "Backspace", "Break", ...
  HeadlessPlatform& press(std::string_view name, When when = When::OnWait);
  // Runs action when the program next waits for a key, once the keys scripted before it have
  // arrived: a test sets up the page or the record between two keys, as if the user had.
  HeadlessPlatform& call(std::function<void()> action);
  // For tests that watch every step: called at each fetch, which every check point makes.
  std::function<void()> onFetch;
  // Set, each tone goes here as it sounds and none is kept (a long run keeps no list of them).
  std::function<void(const RecordedTone&)> onTone;
  // Lets the clock run on this far before the next scripted key arrives.
  HeadlessPlatform& pause(console::Micros duration);
  std::size_t keysLeft() const { return script_.size(); }

  console::Micros now() override { return now_; }
  void present(const console::Frame& frame) override;
  void fetchKeys(std::vector<console::KeyEvent>& out, console::Micros waitUntil) override;
  void startTone(double frequencyHz, console::Micros duration) override;
  void stopTone() override;
  console::FileStore& files() override { return files_; }
  PosixFileStore& fileStore() { return files_; }
  void copyToClipboard(std::span<const std::string> rows) override {
    clipboard_.assign(rows.begin(), rows.end());
  }
  // The rows last put on the desktop's clipboard.
  const std::vector<std::string>& clipboard() const { return clipboard_; }

  const RecordedFrame& lastFrame() const { return frame_; }
  std::size_t framesPresented() const { return framesPresented_; }
  const std::vector<RecordedTone>& tones() const { return tones_; }

 private:
  struct Scripted {
    console::KeyEvent key;
    When when;
    console::Micros at;
    std::function<void()> action;  // a call in place of a key
  };
  bool ready(const Scripted& s) const;
  void runCalls();

  PosixFileStore files_;
  std::deque<Scripted> script_;
  console::Micros now_ = 0;
  console::Micros pauseUntil_ = 0;  // keys scripted after a pause arrive only from here on
  RecordedFrame frame_;
  std::size_t framesPresented_ = 0;
  std::vector<RecordedTone> tones_;
  std::vector<std::string> clipboard_;
};

// A key event by the names HeadlessPlatform::press takes; an unknown name throws.
console::KeyEvent namedKey(std::string_view name);

}  // namespace platform
