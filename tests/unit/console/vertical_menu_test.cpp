// VerticalMenu: the window over the list, the highlight moved by the cursor
// and paging keys, and the key and item it returns with.
#include "widgets/vertical_menu.h"

#include <gtest/gtest.h>

#include "cell_text.h"

#include <string>
#include <vector>

#include "headless_backend.h"
#include "input/input.h"
#include "input/key_codes.h"
#include "screen/text_memory.h"

namespace {
// Rows and columns count from 1. The window stands away from the screen's edge so that the cells
// left of it and below it can be checked, and the two attributes must differ for the highlight to
// be found.
constexpr int Top = 3, LeftColumn = 5, Normal = 0x17, Highlight = 0x70;

std::vector<std::string> Items(int count) {
    std::vector<std::string> items;
    // The padding with 0 keeps every text at 7 characters for lists of up to 99 items, the length
    // the window checks read back.
    for (int i = 1; i <= count; ++i) items.push_back(std::string("Item ") + (i < 10 ? "0" : "") + std::to_string(i));
    return items;
}

std::string RowText(int row, int column, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += CellByte(CellAt(row, column + i));
    return text;
}

class VerticalMenuTest : public ::testing::Test {
protected:
    void SetUp() override { ResetHeadless(); }
};
}  // namespace

TEST_F(VerticalMenuTest, KeysMoveTheHighlightAndTheWindow) {
    struct Case {
        const char* what;
        int count, visible, choice;
        std::vector<int> keys;
        // A key_out of 0 is no key code but marks a case whose keys run out without an ending key;
        // the menu is then expected to return 27, as for Escape.
        int key_out, choice_out;
        int first_shown;  // item on the window's first row at the end
    };
    // With 20 items and 15 rows the last window begins at item 6 (20 - 15 + 1). Page down from the
    // top stops there, and choice 10 is shown in that window too, on its fifth row. With 5 rows,
    // five downs reach item 6 and the window shows 2 to 6. Keys without a character come back
    // negative, as -59 for F1.
    const Case cases[] = {
        {"first window", 20, 15, 1, {KeyEscape}, 27, 1, 1},
        {"page down takes the rest of the list", 20, 15, 1, {KeyPageDown}, 0, 6, 6},
        {"page down, end, enter", 20, 15, 1, {KeyPageDown, KeyEnd, KeyEnter}, 13, 20, 6},
        {"page down on the last window", 20, 15, 1, {KeyPageDown, KeyPageDown, KeyEnter}, 13, 6, 6},
        {"page up on the first window", 20, 15, 1, {KeyPageUp, KeyEnter}, 13, 1, 1},
        {"page up stops at the top of the list", 20, 15, 3, {KeyPageUp, KeyEnter}, 13, 1, 1},
        {"page up goes back at most to the top", 20, 15, 1, {KeyPageDown, KeyPageUp, KeyEnter}, 13, 1, 1},
        {"end then home", 20, 15, 1, {KeyEnd, KeyHome, KeyEnter}, 13, 1, 1},
        {"end moves the window to the end", 20, 15, 1, {KeyEnd, KeyEnter}, 13, 20, 6},
        {"down past the window scrolls one", 20, 5, 1, {KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyEnter}, 13,
         6, 2},
        {"choice starts at the top of the window", 20, 15, 4, {KeyEnter}, 13, 4, 4},
        {"unless the window would pass the end", 20, 15, 10, {KeyEnter}, 13, 10, 6},
        {"up above the window scrolls one", 20, 5, 10, {KeyUp, KeyUp, KeyEnter}, 13, 8, 8},
        {"up on the first item waits", 20, 5, 1, {KeyUp, KeyEnter}, 13, 1, 1},
        {"down on the last of three items waits", 3, 15, 3, {KeyDown, KeyEnter}, 13, 3, 1},
        {"choice 0 counts as 1", 3, 15, 0, {KeyEnter}, 13, 1, 1},
        {"a character key ends it", 20, 15, 1, {KeyDown, 'a'}, 'a', 2, 1},
        {"another key without a character ends it", 20, 15, 1, {KeyDown, KeyF1}, -59, 2, 1},
    };
    for (const Case& c : cases) {
        // Repeated for each case, since SetUp runs only once for the whole table and each case
        // expects its own keys and blank cells around the window.
        ResetHeadless();
        std::vector<std::string> items = Items(c.count);
        for (int key : c.keys) QueueKey(key);
        if (c.key_out == 0) HeadlessEndOfInput();  // the case ends when the keys run out
        // The menu takes the number of items in this variable and returns the key in it, so it
        // must be set anew before every call.
        int count_in_key_out = c.count;
        int choice = c.choice;
        VerticalMenu(items.data(), c.visible, count_in_key_out, choice, Normal, Highlight, Top, LeftColumn);
        EXPECT_EQ(count_in_key_out, c.key_out == 0 ? 27 : c.key_out) << c.what;
        EXPECT_EQ(choice, c.choice_out) << c.what;
        // A list shorter than the window fills only its own rows: 3 items in 15 rows leave the
        // fourth row blank, which the check after the loop reads.
        int shown = c.visible < c.count ? c.visible : c.count;
        for (int i = 0; i < shown; ++i) {
            int item = c.first_shown + i;
            EXPECT_EQ(RowText(Top + i, LeftColumn, 7), items[static_cast<size_t>(item - 1)]) << c.what << " row " << i;
            // Every shown row is compared, so a highlight left behind on the item before fails as
            // well as a missing one.
            EXPECT_EQ(CellAt(Top + i, LeftColumn).attribute, item == choice ? Highlight : Normal)
                << c.what << " row " << i;
        }
        EXPECT_EQ(RowText(Top + shown, LeftColumn, 7), "       ") << c.what << ": below the window";
        EXPECT_EQ(CellAt(Top, LeftColumn - 1).character, ' ') << c.what << ": left of the window";
    }
}

TEST_F(VerticalMenuTest, TextsAreWrittenWholeNeitherFilledNorCut) {
    // From column 75 the row has room for the six characters "A LONG", and " TEXT" goes on at
    // column 1 below. The window has one row, so Down draws "ab" over the first two cells only.
    const std::string items[] = {"A LONG TEXT", "ab"};
    QueueKey(KeyDown);
    QueueKey(KeyEnter);
    int count_in_key_out = 2, choice = 1;
    VerticalMenu(items, 1, count_in_key_out, choice, Normal, Highlight, Top, 75);
    // The first text ran on into the next row; the second wrote over its start.
    EXPECT_EQ(RowText(Top, 75, 6), "abLONG");
    EXPECT_EQ(RowText(Top + 1, 1, 5), " TEXT");
    EXPECT_EQ(choice, 2);
}

TEST_F(VerticalMenuTest, TextRunningPastTheScreenEndStops) {
    const std::string items[] = {std::string(300, 'x')};
    QueueKey(KeyEnter);
    int count_in_key_out = 1, choice = 1;
    VerticalMenu(items, 1, count_in_key_out, choice, Normal, Highlight, 25, 70);
    // Columns 70 to 80 are the last 11 cells of the bottom row; the other 289 characters have no
    // place to go.
    EXPECT_EQ(RowText(25, 70, 11), std::string(11, 'x'));
    EXPECT_EQ(count_in_key_out, 13);
}

TEST_F(VerticalMenuTest, EmptyListReturnsAsEscapeWithoutWaiting) {
    // This key must still be waiting at the end, which shows that the menu returned without
    // reading any input.
    QueueKey('x');
    int count_in_key_out = 0, choice = 1;
    VerticalMenu(nullptr, 15, count_in_key_out, choice, Normal, Highlight, Top, LeftColumn);
    EXPECT_EQ(count_in_key_out, 27);
    // Items count from 1, so 0 says that none was chosen.
    EXPECT_EQ(choice, 0);
    EXPECT_TRUE(KeyWaiting());
}
