#include "console/key_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/basic_error.h"
#include "platform/headless/headless_platform.h"

using console::KeySource;
using platform::HeadlessPlatform;
using platform::namedKey;

namespace {

// Handlers that write what they do into a log, so nesting and order show as one string.
class KeyTrapTest : public ::testing::Test {
 protected:
  void install(int n, std::function<void()> body = {}) {
    keys.setTrapHandler(n, [this, n, body] {
      log += "<" + std::to_string(n);
      if (body) body();
      log += ">";
    });
  }
  void press(const char* name) { keys.arrive(namedKey(name)); }

  HeadlessPlatform platform;
  KeySource keys{platform};
  std::string log;
};

TEST_F(KeyTrapTest, AnyModifierOrKeypadReachesTheTrap) {
  for (int n : {1, 11}) {
    keys.enableTrap(n);
    install(n);
  }
  for (const char* name : {"F1", "S-F1", "C-F1", "A-F1", "Up", "KP8"}) {
    press(name);
    keys.serviceTraps();
  }
  EXPECT_EQ(log, "<1><1><1><1><11><11>");
  EXPECT_EQ(keys.typeAheadSize(), 0u);
}

TEST_F(KeyTrapTest, PressesBeforeACheckPointFireOnce) {
  keys.enableTrap(3);
  install(3);
  press("F3");
  press("F3");
  press("F3");
  keys.serviceTraps();
  keys.serviceTraps();
  EXPECT_EQ(log, "<3>");
}

TEST_F(KeyTrapTest, OneTrapPerCheckPointAndHandlersNest) {
  keys.enableTrap(2);
  keys.enableTrap(4);
  install(2, [this] { keys.serviceTraps(); });  // a check point inside the F2 handler
  install(4);
  press("F2");
  press("F4");
  keys.serviceTraps();
  EXPECT_EQ(log, "<2<4>>");
}

TEST_F(KeyTrapTest, PressDuringItsOwnHandlerFiresAgainAfterIt) {
  keys.enableTrap(5);
  int runs = 0;
  install(5, [&] {
    if (++runs == 1) press("F5");
    keys.serviceTraps();  // held: does not start again inside itself
  });
  press("F5");
  keys.serviceTraps();
  keys.serviceTraps();
  keys.serviceTraps();
  EXPECT_EQ(log, "<5><5>");
}

TEST_F(KeyTrapTest, SwitchedOffDuringItsHandlerForgetsThePress) {
  keys.enableTrap(5);
  install(5, [this] {
    press("F5");
    keys.disableTrap(5);
  });
  press("F5");
  keys.serviceTraps();
  keys.serviceTraps();
  EXPECT_EQ(log, "<5>");
  EXPECT_FALSE(keys.trap(5).pending);
  press("F5");  // off now: the key goes to the buffer
  EXPECT_EQ(keys.typeAheadSize(), 1u);
}

TEST_F(KeyTrapTest, HandlerInstalledLaterFiresAtOnce) {
  keys.enableTrap(7);
  press("F7");
  keys.serviceTraps();
  EXPECT_EQ(log, "");
  EXPECT_TRUE(keys.trap(7).pending);
  install(7);
  keys.serviceTraps();
  EXPECT_EQ(log, "<7>");
}

TEST_F(KeyTrapTest, NoDispatchWhileTheErrorHandlerRuns) {
  keys.enableTrap(1);
  install(1);
  keys.setErrorHandlerRunning(true);
  press("F1");
  keys.serviceTraps();
  EXPECT_EQ(log, "");
  keys.setErrorHandlerRunning(false);
  keys.serviceTraps();
  EXPECT_EQ(log, "<1>");
}

TEST_F(KeyTrapTest, HandlerLeavingForARestartPointLeavesInterruptedOnesHeld) {
  struct Restart {};
  keys.enableTrap(2);
  keys.enableTrap(11);
  install(2, [this] { keys.serviceTraps(); });
  install(11, [this] {
    keys.endInnermostHandler();
    throw Restart{};
  });
  press("F2");
  press("Up");
  EXPECT_THROW(keys.serviceTraps(), Restart);
  EXPECT_FALSE(keys.trap(11).held);
  EXPECT_TRUE(keys.trap(2).held);  // never ended: its key is swallowed and remembered
  EXPECT_EQ(keys.runningHandlers(), 0u);
  press("F2");
  keys.serviceTraps();
  EXPECT_EQ(log, "<2<11");
  EXPECT_TRUE(keys.trap(2).pending);
  // Switching it on again frees it, and the remembered press fires.
  keys.enableTrap(2);
  install(2);
  keys.serviceTraps();
  EXPECT_EQ(log, "<2<11<2>");
}

TEST_F(KeyTrapTest, DisableDropsAQueuedPressAndEnableRequeuesAPendingOne) {
  keys.enableTrap(9);
  install(9);
  keys.setErrorHandlerRunning(true);  // keeps the check points inside the calls from firing it
  press("F9");
  keys.disableTrap(9);
  keys.enableTrap(9);
  keys.setErrorHandlerRunning(false);
  keys.serviceTraps();
  EXPECT_EQ(log, "");
  EXPECT_EQ(keys.typeAheadSize(), 0u);  // the press was swallowed while on, then dropped
}

// Keys that reach the program in one batch (a fast typist, a paste) keep their order: a trap key
// after a typed key waits until the program has taken that key, and repeated presses each count.
TEST_F(KeyTrapTest, KeysFetchedTogetherKeepTheirOrder) {
  using When = HeadlessPlatform::When;
  keys.enableTrap(14);
  install(14);
  platform.type("b", When::Now)
      .press("Down", When::Now)
      .press("Down", When::Now)
      .type("c", When::Now);
  EXPECT_EQ(keys.pollKeyboard(), "b");
  keys.serviceTraps();  // a check point while "b" is handled
  EXPECT_EQ(log, "");
  std::string second = keys.pollKeyboard();
  EXPECT_EQ(log, "<14>");
  EXPECT_EQ(second, "");  // the second press waits for its own check point
  keys.serviceTraps();
  EXPECT_EQ(log, "<14><14>");
  EXPECT_EQ(keys.pollKeyboard(), "c");
}

TEST_F(KeyTrapTest, BadTrapNumbersRaiseError5) {
  for (int n : {0, 15}) {
    EXPECT_THROW(keys.enableTrap(n), console::BasicError);
    EXPECT_THROW(keys.disableTrap(n), console::BasicError);
    EXPECT_THROW(keys.setTrapHandler(n, [] {}), console::BasicError);
  }
  EXPECT_THROW(keys.defineSoftKey(11, "x"), console::BasicError);
  EXPECT_THROW(keys.defineSoftKey(0, "x"), console::BasicError);
}

// Delivery: soft keys, extended keys, break.
class DeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 10; ++n) keys.defineSoftKey(n, " " + std::to_string(n % 10));
  }
  void press(const char* name) { keys.arrive(namedKey(name)); }
  std::string poll() {
    platform.type("", HeadlessPlatform::When::Now);
    return keys.pollKeyboard();
  }
  HeadlessPlatform platform;
  KeySource keys{platform};
};

TEST_F(DeliveryTest, SoftKeyTextOneCharacterAtATime) {
  press("F3");
  EXPECT_EQ(keys.readKeyboard(2), " 3");
  press("F3");
  press("F4");
  platform.type("z");  // the poll sleeps for this one once the buffer is empty
  EXPECT_EQ(keys.pollKeyboard(), " ");
  EXPECT_EQ(keys.pollKeyboard(), "3");
  EXPECT_EQ(keys.pollKeyboard(), " ");
  EXPECT_EQ(keys.pollKeyboard(), "4");
  EXPECT_EQ(keys.pollKeyboard(), "z");
}

TEST_F(DeliveryTest, ExtendedKeysPolledAndRead) {
  keys.defineSoftKey(5, "");
  press("F5");
  EXPECT_EQ(keys.pollKeyboard(), std::string("\0\x3f", 2));
  press("F5");
  EXPECT_EQ(keys.readKeyboard(1), std::string(1, '\0'));
  press("Up");
  press("Down");
  EXPECT_EQ(keys.readKeyboard(2), std::string(2, '\0'));
  press("S-F1");  // not F1 to the soft keys
  EXPECT_EQ(keys.pollKeyboard(), std::string("\0\x54", 2));
}

// A poll gives a mouse event as code 0 and scan::Mouse, in its place among the keys; a read
// takes one as the function key the mouse answer names, and passes over the others.
TEST_F(DeliveryTest, MouseEventsPolledAndRead) {
  using console::MouseAction;
  const console::KeyEvent click = console::mouseEvent(MouseAction::Press, 25, 7);
  keys.arrive(console::mouseEvent(MouseAction::Drag, 3, 4));
  keys.arrive(console::ordinaryKey('x'));
  EXPECT_EQ(keys.pollKeyboard(), std::string("\0\xf0", 2));
  EXPECT_EQ(keys.lastMouse(), console::mouseEvent(MouseAction::Drag, 3, 4));
  EXPECT_EQ(keys.pollKeyboard(), "x");
  keys.arrive(click);
  keys.arrive(console::ordinaryKey('y'));
  EXPECT_EQ(keys.readKeyboard(1), "y") << "no mouse answer: passed over";
  keys.setMouseAnswer([](const console::KeyEvent& e) { return e.col == 7 ? 4 : 0; });
  keys.arrive(console::mouseEvent(MouseAction::Press, 25, 8));
  keys.arrive(click);
  EXPECT_EQ(keys.readKeyboard(2), " 4");
  EXPECT_EQ(keys.lastMouse(), click);
}

TEST_F(DeliveryTest, RemainderSurvivesFlushUntilCleared) {
  keys.arrive(console::ordinaryKey('x'));
  press("F1");
  EXPECT_EQ(keys.readKeyboard(2), "x ");
  keys.flushTypeAhead();
  EXPECT_EQ(keys.softKeyRemainder(), "1");
  EXPECT_EQ(keys.readKeyboard(1), "1");
  press("F2");
  EXPECT_EQ(keys.readKeyboard(1), " ");
  keys.clearSoftKeyRemainder();
  keys.arrive(console::ordinaryKey('y'));
  EXPECT_EQ(keys.readKeyboard(1), "y");
}

TEST_F(DeliveryTest, BreakKeyDeliversCode3AndDropsTheRemainder) {
  press("F6");
  EXPECT_EQ(keys.readKeyboard(1), " ");
  press("Break");
  keys.arrive(console::ordinaryKey('q'));
  EXPECT_EQ(keys.readKeyboard(2), "\x03q");
  EXPECT_FALSE(keys.breakPending());
}

TEST_F(DeliveryTest, ReadWaitsForKeysInOrderAndSoftKeyTextIsCut) {
  keys.defineSoftKey(8, "0123456789ABCDEFGHIJ");
  platform.type("ab").press("F8");
  EXPECT_EQ(keys.readKeyboard(17), "ab0123456789ABCDE");
  EXPECT_THROW(keys.readKeyboard(1), platform::ScriptEnded);
}

}  // namespace
