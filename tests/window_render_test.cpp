// What the window shows, read back pixel by pixel from SDL's dummy display: every glyph in
// every colour pair against the font's bitmaps and the PC palette, the border, blinking in
// both phases, the cursors, and the picture kept sharp and centred when the window is resized.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>

#include "platform/window/text_area.h"
#include "platform/window/window_platform.h"
#include "tests/support/window_rig.h"

namespace platform {
namespace {

using console::CursorShape;

// SDL's own state, and the libraries it loaded, go at the end of the run.
class SdlQuit : public ::testing::Environment {
 public:
  void TearDown() override { SDL_Quit(); }
};
[[maybe_unused]] const ::testing::Environment* const kSdlQuit =
    ::testing::AddGlobalTestEnvironment(new SdlQuit);

using testing_support::pictureDifferences;

TEST(TextAreaPlacement, WholeScalesTallerThanWideAndCentred) {
  struct Case {
    int width, height;
    Placement expected;
  };
  const Case cases[] = {
      {640, 400, {1, 1, 0, 0}},
      {672, 432, {1, 1, 16, 16}},
      {1279, 1000, {1, 1, 319, 300}},    // a pixel short of scale 2
      {1280, 800, {2, 2, 0, 0}},
      {1400, 1000, {2, 2, 60, 100}},
      {1921, 1600, {3, 4, 0, 0}},        // scale 3 is 3 wide, 4 tall
      {3000, 1599, {2, 2, 860, 399}},    // too low for 3x4
      {2560, 2000, {4, 5, 0, 0}},
      {3200, 2400, {5, 6, 0, 0}},        // the PC's 1.2 exactly
      {600, 380, {1, 1, -20, -10}},      // smaller than the text area: centred, cut
  };
  for (const Case& c : cases)
    EXPECT_EQ(placeTextArea(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(TextAreaPlacement, NewWindowFitsTheDesktop) {
  struct Case {
    int width, height;
    PixelSize expected;
  };
  const Case cases[] = {
      {1920, 1080, {1344, 864}},  // scale 2 with its border
      {1366, 768, {672, 432}},    // scale 2 is too tall
      {3840, 2160, {2688, 2160}}, // scale 4 is 4 wide, 5 tall
      {800, 600, {672, 432}},
      {320, 200, {672, 432}},     // nothing fits: the smallest
  };
  for (const Case& c : cases)
    EXPECT_EQ(windowSizeFor(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

class WindowRender : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_PC_FONT();
    testing_support::useOffscreenSdl();
    WindowPlatform::Options options;
    options.windowSize = PixelSize{1400, 1000};  // scale 2, a border of 60 and 100 pixels
    window_.emplace(options);
    font_ = font::loadPcGlyphs();
  }

  void present() { window_->present(page_.view()); }
  std::string differences(BlinkPhases phases) {
    return pictureDifferences(window_->capture(phases), window_->placement(), page_, font_,
                              phases);
  }
  void set(int row, int col, std::uint8_t code, std::uint8_t attr) {
    const auto i = static_cast<std::size_t>(((row - 1) * 80 + col - 1) * 2);
    page_.cells[i] = code;
    page_.cells[i + 1] = attr;
  }

  std::optional<WindowPlatform> window_;
  font::PcGlyphs font_;
  console::StoredFrame page_;
};

// 256 glyphs times 16 character colours times 8 backgrounds, 2000 cells a page: 17 pages.
TEST_F(WindowRender, EveryGlyphInEveryColourPair) {
  ASSERT_EQ(window_->placement(), (Placement{2, 2, 60, 100}));
  constexpr int kCombinations = 256 * 16 * 8;
  for (int first = 0; first < kCombinations; first += 2000) {
    for (int i = 0; i < 2000; ++i) {
      const int n = (first + i) % kCombinations;
      const int colours = n / 256;  // 0-127: character colour, then background
      page_.cells[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(n % 256);
      page_.cells[static_cast<std::size_t>(2 * i + 1)] =
          static_cast<std::uint8_t>((colours / 16) << 4 | (colours % 16));
    }
    page_.borderColour = (first / 2000) % 32;
    present();
    ASSERT_EQ(differences({true, true}), "") << "page from combination " << first;
  }
}

TEST_F(WindowRender, BorderShowsTheIntensityFlag) {
  for (int border : {0, 4, 6, 16 + 1, 16 + 6, 15}) {
    page_.borderColour = border;
    present();
    EXPECT_EQ(differences({true, true}), "") << "border " << border;
  }
  page_.borderColour = 16 + 6;  // brown with the intensity flag: yellow
  present();
  EXPECT_EQ(window_->capture().at(5, 5) & 0xFFFFFF, 0xFFFF55u);
}

TEST_F(WindowRender, BlinkingGlyphsAndCursorsInBothPhases) {
  set(1, 1, 'A', 0x80 | 0x1E);  // blinking yellow on blue
  set(1, 2, 'B', 0x1E);         // steady
  set(10, 40, 'C', 0x4A);       // light green on red, under the cursor
  page_.cursorShown = true;
  page_.cursorRow = 10;
  page_.cursorCol = 40;
  for (CursorShape shape : {CursorShape::Underline, CursorShape::HalfBlock}) {
    page_.cursorShape = shape;
    present();
    for (BlinkPhases phases : {BlinkPhases{true, true}, BlinkPhases{false, true},
                               BlinkPhases{true, false}, BlinkPhases{false, false}})
      EXPECT_EQ(differences(phases), "")
          << "glyphs " << phases.glyphsOn << " cursor " << phases.cursorOn << " shape "
          << static_cast<int>(shape);
  }
  // The blinking A: in the off phase its cell is all background.
  const Placement p = window_->placement();
  const auto yellowPixels = [&](BlinkPhases phases) {
    const WindowPlatform::Picture picture = window_->capture(phases);
    int n = 0;
    for (int y = 0; y < 16 * p.scaleY; ++y)
      for (int x = 0; x < 8 * p.scaleX; ++x)
        n += (picture.at(p.left + x, p.top + y) & 0xFFFFFF) == 0xFFFF55u;
    return n;
  };
  EXPECT_GT(yellowPixels({true, true}), 0);
  EXPECT_EQ(yellowPixels({false, true}), 0);
}

TEST_F(WindowRender, ResizedWindowStaysSharpAndCentred) {
  for (int i = 0; i < 2000; ++i) {
    page_.cells[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(i % 256);
    page_.cells[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(i % 128);
  }
  page_.borderColour = 1;
  present();
  struct Case {
    int width, height;
    Placement expected;
  };
  for (const Case& c : {Case{2000, 1700, {3, 4, 40, 50}}, Case{700, 500, {1, 1, 30, 50}},
                        Case{1301, 851, {2, 2, 10, 25}}}) {
    SDL_SetWindowSize(window_->window(), c.width, c.height);
    std::vector<console::KeyEvent> keys;
    window_->fetchKeys(keys, window_->now() + 20'000);  // takes the resize events
    ASSERT_EQ(window_->placement(), c.expected) << c.width << "x" << c.height;
    EXPECT_EQ(differences({true, true}), "") << c.width << "x" << c.height;
  }
}

TEST(WindowPlatformErrors, MissingFontIsNamedWithItsPackage) {
  testing_support::useOffscreenSdl();
  WindowPlatform::Options options;
  options.fontPath = "/nonexistent/default8x16.psf.gz";
  try {
    WindowPlatform window(options);
    ADD_FAILURE() << "opened without a font";
  } catch (const font::FontError& e) {
    EXPECT_NE(std::string(e.what()).find("console-data"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace platform
