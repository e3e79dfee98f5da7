// EditField: overwriting, moving, ending on Enter or Escape, the cursor made
// visible, and the field written at the cursor in its colour.
#include "widgets/edit_field.h"

#include <gtest/gtest.h>

#include "cell_text.h"

#include <string>
#include <vector>

#include "screen/drawing.h"
#include "headless_backend.h"
#include "input/input.h"
#include "input/key_codes.h"
#include "screen/text_memory.h"

namespace {
class EditFieldTest : public ::testing::Test {
protected:
    // EmptyFieldReturnsAtOnce leaves a key waiting, so a test that runs after it relies on this
    // reset.
    void SetUp() override { ResetHeadless(); }
};

std::string RowText(int row, int column, int length) {
    std::string text;
    // Compares raw CP437 bytes, as the field holds them: a typed 130 is expected as \x82, not as
    // UTF-8.
    for (int i = 0; i < length; ++i) text += CellByte(CellAt(row, column + i));
    return text;
}

}  // namespace

TEST_F(EditFieldTest, KeysEditTheField) {
    struct Case {
        const char* what;
        std::string field;
        std::vector<int> keys;
        std::string result;
        int cursor_column;  // where the cursor stays, the field starting at 10
    };
    // On the last place the cursor stops moving but typing goes on, so the 5 replaces the 4 and
    // "1235" ends at column 13.
    const Case cases[] = {
        {"two digits into four blanks", "    ", {'1', '2', KeyEnter}, "12  ", 12},
        {"five digits: the last place is written again", "    ", {'1', '2', '3', '4', '5', KeyEnter}, "1235",
         13},
        {"backspace moves left and deletes nothing", "abcd", {KeyRight, KeyRight, KeyBackspace, 'X', KeyEnter},
         "aXcd", 12},
        {"backspace on the first place does nothing", "abcd", {KeyBackspace, 'Z', KeyEnter}, "Zbcd", 11},
        {"left on the first place does nothing", "abcd", {KeyLeft, KeyLeft, 'Z', KeyEnter}, "Zbcd", 11},
        {"right stops on the last place", "ab", {KeyRight, KeyRight, KeyRight, 'Z', KeyEnter}, "aZ", 11},
        {"escape keeps the changes", "abcd", {'Q', KeyEscape}, "Qbcd", 11},
        {"keys without a character are ignored", "ab", {KeyF1, KeyUp, 'Z', KeyEnter}, "Zb", 11},
        {"a typed CP437 character", "ab", {130, KeyEnter}, "\x82" "b", 11},
    };
    for (const Case& c : cases) {
        ResetHeadless();
        SetCursor(5, 10);
        // The keys are queued before the call because EditField does not return until the edit
        // ends; each list therefore closes with Enter or Escape.
        for (int key : c.keys) QueueKey(key);
        // EditField changes the string in place and the cases are const, so it works on a copy.
        std::string field = c.field;
        EditField(field, 0x1F);
        EXPECT_EQ(field, c.result) << c.what;
        EXPECT_EQ(RowText(5, 10, static_cast<int>(field.size())), c.result) << c.what;
        EXPECT_EQ(CellAt(5, 10).attribute, 0x1F) << c.what;
        EXPECT_EQ(GetCursorRow(), 5) << c.what;
        EXPECT_EQ(GetCursorColumn(), c.cursor_column) << c.what;
        // The key that ends the edit is taken from the queue as well.
        EXPECT_FALSE(KeyWaiting()) << c.what;
    }
}

TEST_F(EditFieldTest, CursorIsMadeVisible) {
    SetCursorState(0x0409E607u);  // row 5, column 10, start line with bits 5-7 set
    QueueKey(KeyEnter);
    std::string field = "ab";
    EditField(field, 7);
    EXPECT_TRUE(CursorVisible());
    EXPECT_EQ(Cursor().start_line & 0xE0, 0);
    EXPECT_EQ(Cursor().start_line & 0x1F, 6);
}

TEST_F(EditFieldTest, EmptyFieldReturnsAtOnce) {
    // Queued so that it can be seen afterwards that an empty field reads no key at all.
    QueueKey('x');
    std::string field;
    EditField(field, 7);
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(field, "");
}

TEST_F(EditFieldTest, EndOfInputEndsTheEdit) {
    HeadlessInput("9");
    // No Enter follows the 9, so the end of input alone must finish the edit, and what was typed
    // is kept.
    HeadlessEndOfInput();
    SetCursor(2, 1);
    std::string field = "   ";
    EditField(field, 7);
    EXPECT_EQ(field, "9  ");
}
