// Key reads over the input pump on the headless backend: the text and code
// forms of keys, a lone ESC settled after its wait, end of input as Escape,
// mouse reports filed by the pump, and the pause that input cuts short.
#include "input/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "input/delay.h"
#include "headless_backend.h"
#include "input/input.h"
#include "input/key_decoder.h"
#include "input/mouse.h"
#include "key_strings.h"

namespace {
class Keyboard : public ::testing::Test {
protected:
    void SetUp() override { ResetHeadless(); }
};
}  // namespace

TEST_F(Keyboard, InKeyGivesCharactersAndScanCodesAsText) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
        int code;
    };
    const Case cases[] = {
        {"F1", Xterm::F1, std::string("\0\x3B", 2), -59},
        {"page down", Xterm::PageDown, std::string("\0\x51", 2), -81},
        {"letter", "q", "q", 'q'},
        {"enter", "\r", "\r", 13},
        {"e acute", "\xc3\xa9", "\x82", 130},
        {"alt-r", Xterm::AltR, std::string("\0\x13", 2), -0x13},
    };
    for (const Case& c : cases) {
        HeadlessInput(c.bytes);
        std::string text = InKey();
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(InKey(), "") << c.what << ": the key was consumed";
    }
}

TEST_F(Keyboard, NothingWaitingGivesNothingAtOnce) {
    EXPECT_EQ(InKey(), "");
    EXPECT_EQ(ReadKeyCode(), 0);
    EXPECT_EQ(HeadlessClock(), 0);
}

TEST_F(Keyboard, ReadKeyCodeTakesKeysInOrder) {
    HeadlessInput(Xterm::PageDown + "x" + Xterm::Up);
    EXPECT_EQ(ReadKeyCode(), -81);
    EXPECT_EQ(ReadKeyCode(), 'x');
    EXPECT_EQ(ReadKeyCode(), -72);
    EXPECT_EQ(ReadKeyCode(), 0);
}

TEST_F(Keyboard, LoneEscapeIsEscapeAfterTheShortWait) {
    HeadlessInput(Xterm::Escape);
    EXPECT_EQ(ReadKeyCode(), 27);
    EXPECT_GE(HeadlessClock(), KeyDecoder::EscapeWaitMs);
    EXPECT_LT(HeadlessClock(), 4 * KeyDecoder::EscapeWaitMs);
}

TEST_F(Keyboard, EndOfInputIsEscapeEveryTime) {
    HeadlessInput("a");
    HeadlessEndOfInput();
    EXPECT_EQ(InKey(), "a");
    EXPECT_EQ(InKey(), "\x1b");
    EXPECT_EQ(ReadKeyCode(), 27);
    EXPECT_EQ(WaitKeyCode(), 27);
}

TEST_F(Keyboard, EndOfInputGivesOutAPendingEscapeFirst) {
    HeadlessInput(Xterm::Escape);
    HeadlessEndOfInput();
    EXPECT_EQ(ReadKeyCode(), 27);
    EXPECT_EQ(ReadKeyCode(), 27);
}

TEST_F(Keyboard, WaitKeyCodeShowsTheScreenThenWaits) {
    HeadlessInput(Xterm::Down);
    int frames = HeadlessFrames();
    EXPECT_EQ(WaitKeyCode(), -80);
    EXPECT_GT(HeadlessFrames(), frames);
}

TEST_F(Keyboard, WaitKeyCodeKeepsWaitingThroughMouseReports) {
    int present = 0;
    MouseReset(present);
    HeadlessInput("\033[<35;10;1M\033[<0;10;1M\033[<0;10;1mz");
    EXPECT_EQ(WaitKeyCode(), 'z');
    int x, y, buttons;
    MouseState(x, y, buttons);
    EXPECT_EQ(x, 72);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(buttons, 1);  // the click before the key is still reported
}

TEST_F(Keyboard, QueuedKeysComeFirst) {
    QueueKey(-59);
    HeadlessInput("a");
    EXPECT_EQ(ReadKeyCode(), -59);
    EXPECT_EQ(ReadKeyCode(), 'a');
}

TEST_F(Keyboard, ResizeIsTakenOnce) {
    EXPECT_FALSE(TakeResize());
    NoteResize();
    EXPECT_TRUE(TakeResize());
    EXPECT_FALSE(TakeResize());
}

TEST_F(Keyboard, PumpFilesAClickReleasedInTheSameRead) {
    int present = 0;
    MouseReset(present);
    HeadlessInput("\033[<0;30;5M\033[<0;30;5m");
    PumpInput(0);
    int x, y, buttons;
    MouseState(x, y, buttons);
    EXPECT_EQ(x, 29 * 8);
    EXPECT_EQ(y, 4 * 8);
    EXPECT_EQ(buttons, 1);
    MouseState(x, y, buttons);
    EXPECT_EQ(buttons, 0);
    EXPECT_FALSE(KeyWaiting());
}

// One wheel notch is one page, though a terminal may send several reports
// for it: reports in one read, or a few tens of milliseconds apart, count once.
TEST_F(Keyboard, WheelReportsArrivingTogetherCountOnce) {
    const std::string down = "\033[<65;5;5M";  // CSI < 65;x;y M: wheel down
    const std::string up = "\033[<64;5;5M";    // CSI < 64;x;y M: wheel up
    HeadlessInput(down + down);  // two reports for one notch in one read
    HeadlessInputAt(20, down);   // and a third soon after
    HeadlessInputAt(300, up + up);
    HeadlessInputAt(310, down);  // the other way is another notch, however soon
    HeadlessInputAt(600, down);
    std::string keys;
    for (int read = 0; read < 10; ++read) {
        PumpInput(100);
        while (KeyWaiting()) keys += std::to_string(TakeKey()) + " ";
    }
    EXPECT_EQ(keys, "-81 -73 -81 -81 ");
}

TEST_F(Keyboard, DelayLastsAbout125MsForAHundredUnits) {
    int frames = HeadlessFrames();
    Delay(100, CalibrateDelay());
    EXPECT_GE(HeadlessClock(), 120);
    EXPECT_LE(HeadlessClock(), 130);
    EXPECT_GT(HeadlessFrames(), frames);  // the screen was shown before the pause
}

TEST_F(Keyboard, DelayOfNoUnitsReturnsAtOnce) {
    Delay(0, CalibrateDelay());
    EXPECT_EQ(HeadlessClock(), 0);
}

TEST_F(Keyboard, InputEndsThePauseEarly) {
    struct Case {
        const char* what;
        std::string before;  // filed before the pause begins
        std::string bytes;
        bool key_waits;
    };
    const Case cases[] = {
        {"key", "", "x", true},
        {"mouse press", "", "\033[<0;5;5M", false},
        {"release of a held button", "\033[<0;5;5M", "\033[<0;5;5m", false},
    };
    for (const Case& c : cases) {
        ResetHeadless();
        int present = 0;
        MouseReset(present);
        HeadlessInput(c.before);
        PumpInput(0);
        HeadlessInput(c.bytes);
        Delay(100, CalibrateDelay());
        EXPECT_LT(HeadlessClock(), 100) << c.what;
        EXPECT_EQ(KeyWaiting(), c.key_waits) << c.what;
    }
}

TEST_F(Keyboard, PointerMotionAloneDoesNotShortenThePause) {
    int present = 0;
    MouseReset(present);
    HeadlessInput("\033[<35;20;3M");
    Delay(100, CalibrateDelay());
    EXPECT_GE(HeadlessClock(), 120);
    int x, y, buttons;
    MouseState(x, y, buttons);
    EXPECT_EQ(x, 19 * 8);
    EXPECT_EQ(y, 2 * 8);
}

TEST_F(Keyboard, EndOfInputEndsThePause) {
    HeadlessEndOfInput();
    Delay(100, CalibrateDelay());
    EXPECT_EQ(HeadlessClock(), 0);
    EXPECT_EQ(ReadKeyCode(), 27);
}

TEST_F(Keyboard, ResizeNotedBeforeAPauseIsStillTakenAfterIt) {
    NoteResize();
    Delay(100, CalibrateDelay());
    EXPECT_TRUE(TakeResize());
}
