// The mouse as the programs see it: pixels from cells, presses that are not
// lost between polls, the driver's visibility counter and the text pointer.
#include "input/mouse.h"

#include <gtest/gtest.h>

#include <string>

#include "headless_backend.h"
#include "input/input.h"

namespace {
class Mouse : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeadless();
        int present = 0;
        MouseReset(present);
    }
};
}  // namespace

TEST_F(Mouse, CellsMapToPixelsEightToACell) {
    struct Case {
        int column, row, x, y;
    };
    const Case cases[] = {
        {10, 1, 72, 0}, {1, 1, 0, 0}, {80, 25, 632, 192}, {41, 13, 320, 96},
        {200, 99, 632, 192},  // a report beyond the grid stays on it
    };
    for (const Case& c : cases) {
        MouseReport(c.column, c.row, 0, 0);
        int x = -1, y = -1, buttons = -1;
        MouseState(x, y, buttons);
        EXPECT_EQ(x, c.x) << c.column << "," << c.row;
        EXPECT_EQ(y, c.y) << c.column << "," << c.row;
        EXPECT_EQ(buttons, 0);
    }
}

TEST_F(Mouse, PressReleasedBeforeThePollIsSeenOnce) {
    MouseReport(5, 5, 1, 1);
    MouseReport(5, 5, 0, 0);
    int x, y, buttons;
    MouseState(x, y, buttons);
    EXPECT_EQ(buttons, 1);
    MouseState(x, y, buttons);
    EXPECT_EQ(buttons, 0);
}

// A held button is a new press once, then, like a held key, again after a
// delay of about 400 ms and then about eight times a second.
TEST_F(Mouse, HeldButtonRepeatsOnlyAfterATypematicDelay) {
    MouseReport(5, 5, 2, 2);
    int x, y, buttons;
    std::string seen;  // the clock at each poll that reports the button, and how
    for (int poll = 0; poll < 9; ++poll) {
        MouseState(x, y, buttons);
        if (buttons != 0)
            seen += std::to_string(HeadlessClock()) + (MouseRepeated() ? "r " : "p ");
        EXPECT_TRUE(buttons == 0 || buttons == 2);
        PumpInput(100);  // 100 ms pass with the button held
    }
    EXPECT_EQ(seen, "0p 400r 600r 800r ");
    MouseReport(5, 5, 0, 0);
    MouseState(x, y, buttons);
    EXPECT_EQ(buttons, 0);
    EXPECT_FALSE(MouseRepeated());
}

// Held buttons come from presses and releases; a report that presses
// nothing (motion) neither presses nor keeps a button the last release freed.
TEST_F(Mouse, OnlyAPressHoldsAButton) {
    MouseReport(5, 5, 1, 0);  // motion that claims the left button
    int x, y, buttons;
    PumpInput(1000);
    MouseState(x, y, buttons);
    EXPECT_EQ(buttons, 0);
}

TEST_F(Mouse, PressesBeyondTheGridAreIgnoredAndThePointerStaysOnIt) {
    struct Case {
        int column, row;
        bool seen;
        int x, y;
    };
    const Case cases[] = {
        {80, 25, true, 632, 192}, {81, 1, false, 632, 0}, {100, 1, false, 632, 0},
        {1, 26, false, 0, 192},   {100, 35, false, 632, 192},
    };
    for (const Case& c : cases) {
        MouseReport(c.column, c.row, 1, 1);
        int x = -1, y = -1, buttons = -1;
        MouseState(x, y, buttons);
        EXPECT_EQ(buttons, c.seen ? 1 : 0) << c.column << "," << c.row;
        EXPECT_EQ(x, c.x) << c.column << "," << c.row;
        EXPECT_EQ(y, c.y) << c.column << "," << c.row;
        PumpInput(1000);  // an ignored press is not held either
        MouseState(x, y, buttons);
        EXPECT_EQ(buttons, c.seen ? 1 : 0) << c.column << "," << c.row << " held";
        MouseReport(c.column, c.row, 0, 0);
    }
}

TEST_F(Mouse, ResetCentresAndHidesThePointerAndForgetsPresses) {
    MouseShow();
    MouseReport(1, 1, 0, 1);
    int present = 0;
    MouseReset(present);
    EXPECT_EQ(present, -1);
    EXPECT_TRUE(MousePresent);
    EXPECT_FALSE(MousePointerShown());
    int x, y, buttons;
    MouseState(x, y, buttons);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 96);
    EXPECT_EQ(buttons, 0);
}

TEST_F(Mouse, WithoutAMouseEverythingIsSilentAndStateIsZero) {
    SetMouseAvailable(false);
    int present = 7;
    MouseReset(present);
    EXPECT_EQ(present, 0);
    EXPECT_FALSE(MousePresent);
    MouseReport(10, 5, 1, 1);
    MouseShow();
    int x = -1, y = -1, buttons = -1;
    MouseState(x, y, buttons);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(buttons, 0);
    EXPECT_FALSE(MousePointerShown());
}

TEST_F(Mouse, VisibilityIsACounterThatShowStopsAtZero) {
    struct Step {
        bool show;
        bool shown_after;
    };
    const Step steps[] = {
        {true, true},  {true, true},  // a second show does not go above zero
        {false, false}, {false, false}, {true, false}, {true, true},
    };
    for (const Step& s : steps) {
        if (s.show)
            MouseShow();
        else
            MouseHide();
        EXPECT_EQ(MousePointerShown(), s.shown_after);
    }
}

TEST_F(Mouse, SetPosMovesThePointerWithinTheScreen) {
    MouseSetPos(72, 0);
    int row = 0, column = 0;
    MousePointerCell(row, column);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 10);
    MouseSetPos(5000, -3);
    int x, y, buttons;
    MouseState(x, y, buttons);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 0);
}

TEST_F(Mouse, TextPointerMasks) {
    struct Case {
        int foreground, background;
        uint16_t cell, shown;
    };
    const Case cases[] = {
        {0, 3, 0x7041, 0x3041},    // black on cyan over any attribute
        {7, 7, 0x1E41, 0x7741},
        {0, 15, 0x1E41, 0x7041},   // background taken AND 7: black on light grey
        {-1, -1, 0x9E41, 0x9E41},  // everything kept
        {-2, -2, 0x1E41, 0x6141},  // low bits of both inverted, bright and blink cleared
        {-1, 4, 0x1E41, 0x4E41},   // foreground kept, background set
        {12, -1, 0x9E41, 0x9C41},  // foreground set, background and blink kept
    };
    for (const Case& c : cases) {
        MouseTextCursor(c.foreground, c.background);
        EXPECT_EQ(MousePointerApply(c.cell), c.shown) << c.foreground << "," << c.background;
    }
}

TEST_F(Mouse, TextPointerMaskValues) {
    MouseTextCursor(0, 3);
    EXPECT_EQ(MouseScreenMask(), 0x00FF);
    EXPECT_EQ(MouseCursorMask(), 0x3000);
    MouseTextCursor(-2, -1);
    EXPECT_EQ(MouseScreenMask(), 0xF7FF);
    EXPECT_EQ(MouseCursorMask(), 0x0700);
}
