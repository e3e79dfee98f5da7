// Drawing and cursor operations on text memory: frames, the colour that
// keeps attributes, wrapping text, cursor state, display kind, text modes
// and saved screen areas.
#include "screen/drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cp437.h"
#include "utf8.h"
#include "headless_backend.h"
#include "input/mouse.h"
#include "screen/text_memory.h"
#include "text_helpers.h"

namespace {
// Rows top..bottom, columns left..right of text memory as UTF-8 text.
std::string RegionText(int top, int left, int bottom, int right) {
    std::string text;
    for (int row = top; row <= bottom; ++row) {
        // The break goes in front of each row but the first, so the text has no trailing newline
        // and compares equal to a literal such as "xxx\nx  ".
        if (row > top) text += '\n';
        for (int column = left; column <= right; ++column) AppendUtf8(text, CellAt(row, column).character);
    }
    return text;
}

// Covers the full width, blanks included, so expected strings have to be padded to ScreenColumns.
std::string RowText(int row) { return RegionText(row, 1, row, ScreenColumns); }

// Writes the cells directly, so the background does not depend on the drawing functions under
// test. The cast keeps a code above 127 from turning negative where char is signed.
void FillScreen(char character, uint8_t attribute) {
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column)
            CellAt(row, column) = Cell{static_cast<uint8_t>(character), attribute};
}

// Character and attribute must both match. Compared with the total of 25 * 80 = 2000 cells, one
// count shows that the right number of cells changed and that the rest kept both values.
int CountCells(char character, uint8_t attribute) {
    int count = 0;
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column)
            if (CellAt(row, column).character == static_cast<uint8_t>(character) &&
                CellAt(row, column).attribute == attribute)
                ++count;
    return count;
}

class Drawing : public ::testing::Test {
  protected:
    // Screen, cursor and video state are shared by the whole program, so each test starts from the
    // reset state. Tests that loop over cases and need fresh state call ResetHeadless again
    // themselves.
    void SetUp() override { ResetHeadless(); }
};
}  // namespace

TEST_F(Drawing, BoxStylesDrawTheirPiecesAndLeaveTheInside) {
    struct Case {
        int style;
        const char* frame;
    };
    // Styles 1 to 4 are matched on the whole int; the other values here draw the whole frame with
    // their low byte. 0x12A has the low byte 0x2A, which is '*', the same as style 42.
    const Case cases[] = {
        {1, "┌──┐\n│xx│\n└──┘"},
        {2, "╔══╗\n║xx║\n╚══╝"},
        {3, "╒══╕\n│xx│\n╘══╛"},
        {4, "╓──╖\n║xx║\n╙──╜"},
        {42, "****\n*xx*\n****"},
        {0x12A, "****\n*xx*\n****"},  // the low byte only
        {257, "☺☺☺☺\n☺xx☺\n☺☺☺☺"},    // low byte 1 is a character, not style 1
    };
    for (const Case& c : cases) {
        // Filled again for each case, because the previous frame would otherwise still stand and
        // spoil the count.
        FillScreen('x', 7);
        DrawBox(3, 5, 5, 8, c.style, 0x1F);
        EXPECT_EQ(RegionText(3, 5, 5, 8), c.frame) << c.style;
        // The box is 4 columns by 3 rows with 2 cells inside, so the frame takes 12 - 2 = 10
        // cells.
        EXPECT_EQ(CountCells('x', 7), ScreenRows * ScreenColumns - 10) << c.style;  // inside and outside untouched
        EXPECT_EQ(CellAt(3, 5).attribute, 0x1F);
        EXPECT_EQ(CellAt(4, 8).attribute, 0x1F);
    }
}

TEST_F(Drawing, FullScreenDoubleBox) {
    FillScreen('.', 7);
    DrawBox(1, 1, 25, 80, 2, 31);
    EXPECT_EQ(RowText(1), "╔" + Repeat("═", 78) + "╗");
    for (int row = 2; row <= 24; ++row) EXPECT_EQ(RowText(row), "║" + Repeat(".", 78) + "║") << row;
    EXPECT_EQ(RowText(25), "╚" + Repeat("═", 78) + "╝");
    // The frame takes 2 * 80 + 2 * 23 = 206 cells, which leaves 78 * 23 = 1794 of 2000 untouched.
    EXPECT_EQ(CountCells('.', 7), 78 * 23);
}

TEST_F(Drawing, Colour255KeepsAttributes) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas can capture nothing: the positions are fixed in
        // them, and PrintAt relies on the SetCursor call in the loop.
        void (*draw)(int colour);
        int changed;  // cells whose character the operation writes
    };
    // The counts are the 5 letters, 2 rows of 5 columns = 10, and a 5 by 3 box without its 3 inner
    // cells = 12.
    const Case cases[] = {
        {"PrintAt", [](int colour) { PrintAt("ABCDE", colour); }, 5},
        {"ClearRect", [](int colour) { ClearRect(5, 3, 6, 7, colour); }, 10},
        {"DrawBox", [](int colour) { DrawBox(5, 3, 7, 7, 1, colour); }, 12},
    };
    for (const Case& c : cases) {
        // Only the low byte counts: 255 and 0x1FF both mean "keep the attribute", so 0x40 stays,
        // while 0x170 writes 0x70.
        for (int colour : {255, 0x1FF, 0x170}) {
            FillScreen('x', 0x40);
            SetCursor(5, 3);
            c.draw(colour);
            int attribute = (colour & 0xFF) == 255 ? 0x40 : colour & 0xFF;
            int written = 0;
            for (int row = 1; row <= ScreenRows; ++row)
                for (int column = 1; column <= ScreenColumns; ++column) {
                    const Cell& cell = CellAt(row, column);
                    // None of the three operations writes an 'x', so a cell that still holds one
                    // was not drawn on.
                    if (cell.character == 'x') {
                        EXPECT_EQ(cell.attribute, 0x40) << c.name << " untouched cell " << row << "," << column;
                    } else {
                        ++written;
                        EXPECT_EQ(cell.attribute, attribute) << c.name << " colour " << colour;
                    }
                }
            EXPECT_EQ(written, c.changed) << c.name;
        }
    }
}

TEST_F(Drawing, WriteAtAlwaysWritesTheColour) {
    FillScreen('x', 0x40);
    // For WriteAt 255 is an ordinary attribute, not the "keep" value it is for PrintAt, ClearRect
    // and DrawBox.
    WriteAt("AB", 2, 79, 255);
    WriteAt("C", 3, 1, 0x170);
    EXPECT_EQ(RegionText(2, 79, 2, 80), "AB");
    EXPECT_EQ(RegionText(3, 1, 3, 2), "Cx");
    EXPECT_EQ(CellAt(2, 79).attribute, 255);
    EXPECT_EQ(CellAt(2, 80).attribute, 255);
    EXPECT_EQ(CellAt(3, 1).attribute, 0x70);
    // The cursor is still where the reset put it: WriteAt takes its own position and does not move
    // it.
    EXPECT_EQ(GetCursorRow(), 1);
    EXPECT_EQ(GetCursorColumn(), 1);
}

TEST_F(Drawing, PrintAtWrapsAndLeavesTheCursor) {
    SetCursor(1, 76);
    // Columns 76 to 80 take ABCDE, and the other five letters go on at column 1 of the next row.
    PrintAt("ABCDEFGHIJ", 7);
    EXPECT_EQ(RowText(1), Repeat(" ", 75) + "ABCDE");
    EXPECT_EQ(RowText(2), "FGHIJ" + Repeat(" ", 75));
    EXPECT_EQ(GetCursorRow(), 1);
    EXPECT_EQ(GetCursorColumn(), 76);

    PrintAt("xy", 7);  // no SetCursor between: the same cells again
    EXPECT_EQ(RegionText(1, 76, 1, 80), "xyCDE");
    // An empty text writes no cell, so the colour 0x70 must not reach the cell under the cursor.
    PrintAt("", 0x70);
    EXPECT_EQ(CellAt(1, 76).attribute, 7);
}

TEST_F(Drawing, TextPastTheLastCellIsDropped) {
    SetCursor(25, 78);
    // Only columns 78 to 80 are left on the last row, so D, E and F have no cell to go to.
    PrintAt("ABCDEF", 0x1F);
    // 3000 characters for 2000 cells: the last 1000 must be dropped without scrolling or wrapping
    // to the top.
    WriteAt(std::string(3000, 'w'), 1, 1, 7);
    SetCursor(30, 1);
    PrintAt("off the screen", 7);
    // Counted after the print at row 30 too, so it also shows that a cursor below the screen makes
    // PrintAt write nothing.
    EXPECT_EQ(CountCells('w', 7), ScreenRows * ScreenColumns);
    EXPECT_EQ(ReadCell(30, 1, 0), 0);
}

TEST_F(Drawing, ClearRectChangesExactlyItsCells) {
    FillScreen('x', 7);
    ClearRect(10, 15, 12, 65, 0x1F);
    // Both corners belong to the rectangle: rows 10 to 12 and columns 15 to 65 are 3 * 51 = 153
    // cells.
    EXPECT_EQ(CountCells(' ', 0x1F), 3 * 51);
    EXPECT_EQ(CountCells('x', 7), ScreenRows * ScreenColumns - 3 * 51);
    // This window and the next reach one cell past the edges, so a rectangle one row or column too
    // large or too small shows up.
    EXPECT_EQ(RegionText(9, 14, 13, 16), "xxx\nx  \nx  \nx  \nxxx");
    EXPECT_EQ(RegionText(10, 64, 12, 66), "  x\n  x\n  x");
}

TEST_F(Drawing, ClearScreenUsesTheScreenColour) {
    EXPECT_EQ(GetScreenColour(), 7);
    // Only the low byte is kept, so 0x11F is read back as 0x1F.
    SetScreenColour(0x11F);
    EXPECT_EQ(GetScreenColour(), 0x1F);
    FillScreen('x', 0x40);
    // Moved away from the top left corner so that the return to 1,1 can only come from
    // ClearScreen.
    SetCursor(12, 40);
    ClearScreen();
    EXPECT_EQ(CountCells(' ', 0x1F), ScreenRows * ScreenColumns);
    EXPECT_EQ(GetCursorRow(), 1);
    EXPECT_EQ(GetCursorColumn(), 1);
}

TEST_F(Drawing, SetCursorChangesOnlyWhatIsGiven) {
    struct Case {
        const char* name;
        void (*change)();
        uint32_t state;  // packed: row-1, column-1, start line, end line
    };
    const Case cases[] = {
        {"nothing", [] { SetCursor(); }, 0x00000607},
        {"position", [] { SetCursor(5, 10); }, 0x04090607},
        {"row only", [] { SetCursor(25); }, 0x18000607},
        {"column only", [] { SetCursor(Keep, 80); }, 0x004F0607},
        {"hidden", [] { SetCursor(Keep, Keep, 0); }, 0x00002607},
        {"any value but 1 hides", [] { SetCursor(Keep, Keep, 2); }, 0x00002607},
        {"shown again", [] { SetCursor(Keep, Keep, 0); SetCursor(Keep, Keep, 1); }, 0x00000607},
        {"start keeps hidden bit", [] { SetCursor(Keep, Keep, 0); SetCursor(Keep, Keep, Keep, 0x0B); }, 0x00002B07},
        {"start keeps shown bit", [] { SetCursor(Keep, Keep, Keep, 0x2B); }, 0x00000B07},
        {"end", [] { SetCursor(Keep, Keep, Keep, Keep, 12); }, 0x0000060C},
        {"everything", [] { SetCursor(2, 3, 1, 0, 13); }, 0x0102000D},
    };
    for (const Case& c : cases) {
        // Each expected state builds on the reset state 0x00000607, so no change may carry over
        // from the case before.
        ResetHeadless();
        c.change();
        EXPECT_EQ(GetCursorState(), c.state) << c.name;
    }
}

TEST_F(Drawing, CursorStateRoundTrip) {
    SetCursor(7, 33, 0, 11, 12);
    uint32_t saved = GetCursorState();
    EXPECT_FALSE(CursorVisible());
    // Differs from the saved state in every part, so SetCursorState has to bring back position,
    // visibility and both lines.
    SetCursor(20, 1, 1, 6, 7);
    EXPECT_TRUE(CursorVisible());
    SetCursorState(saved);
    EXPECT_EQ(GetCursorState(), saved);
    EXPECT_EQ(GetCursorRow(), 7);
    EXPECT_EQ(GetCursorColumn(), 33);
    EXPECT_FALSE(CursorVisible());
    EXPECT_EQ(Cursor().start_line, 0x2B);
    EXPECT_EQ(Cursor().end_line, 12);
}

TEST_F(Drawing, ReadCellGivesCharacterOrAttribute) {
    WriteAt("Q", 5, 1, 0x38);
    SetCursor(9, 9);
    EXPECT_EQ(ReadCell(5, 1, 0), 'Q');
    EXPECT_EQ(ReadCell(5, 1, 1), 0x38);
    // Any selector but 0 gives the attribute, not only 1.
    EXPECT_EQ(ReadCell(5, 1, 2), 0x38);
    WriteAt("\xDB", 1, 80, 0xFF);
    // A code above 127 must come back as 0xDB and not as a negative number.
    EXPECT_EQ(ReadCell(1, 80, 0), 0xDB);
    EXPECT_EQ(ReadCell(1, 80, 1), 0xFF);
    EXPECT_EQ(GetCursorRow(), 9);
    EXPECT_EQ(GetCursorColumn(), 9);
}

TEST_F(Drawing, MonitorKindIsAskedOnce) {
    HeadlessSetMonitorKind(1);
    EXPECT_EQ(GetMonitorKind(), 1);
    // The first answer is kept, so a kind set later has no effect until a reset. Tests with
    // several kinds therefore reset before they set each one.
    HeadlessSetMonitorKind(7);
    EXPECT_EQ(GetMonitorKind(), 1);
}

TEST_F(Drawing, VideoStateOfTheDetectedDisplay) {
    struct Case {
        int kind, mode;
    };
    for (Case c : {Case{7, 3}, Case{1, 7}}) {
        ResetHeadless();
        HeadlessSetMonitorKind(c.kind);
        // Start values that GetVideoState never reports here, so a variable it failed to fill
        // would be noticed.
        int mode = -1, page = -1, page_bytes = -1, rows = -1, columns = -1;
        GetVideoState(mode, page, page_bytes, rows, columns);
        EXPECT_EQ(mode, c.mode) << c.kind;
        EXPECT_EQ(page, 0);
        EXPECT_EQ(page_bytes, 4096);
        EXPECT_EQ(rows, 25);
        EXPECT_EQ(columns, 80);
    }
}

TEST_F(Drawing, SetTextModeFollowsTheModeTable) {
    struct Case {
        int kind;        // detected display
        int start_mode;  // BIOS mode before the call, -1 = the display's own
        int columns, rows;
        bool ok;
        int mode, result_rows, result_columns;  // video state afterwards
    };
    // The outcome depends on the current mode as well as on the display: 80x25 gives mode 3 from
    // the colour display's own mode, but 6 from mode 4. More rows do not change the mode number,
    // as 80x25 and 80x43 both give 3.
    const Case cases[] = {
        {7, -1, 80, 25, true, 3, 25, 80},
        {7, -1, -1, -1, true, 3, 25, 80},
        {7, -1, 40, 25, true, 1, 25, 40},
        {7, -1, 80, 43, true, 3, 43, 80},
        {7, -1, 40, 50, true, 1, 50, 40},
        {7, -1, 80, 30, false, 3, 25, 80},
        {7, -1, 60, 25, false, 3, 25, 80},
        {1, -1, 80, 25, true, 7, 25, 80},   // mode 7 is set again
        {1, -1, 40, 25, false, 7, 25, 80},  // no 40 columns in mode 7
        {1, -1, 80, 43, false, 7, 25, 80},  // a monochrome adapter has 25 rows only
        {1, -1, 80, 50, false, 7, 25, 80},
        {7, 2, 80, 25, false, 2, 25, 80},   // mode 2 is not in the table
        {7, 20, 80, 25, false, 20, 25, 80},
        {7, 4, 80, 25, true, 6, 25, 80},
        {7, 4, 40, 43, true, 1, 43, 40},
        {7, 15, 80, 50, true, 7, 50, 80},
        {7, 15, 40, 25, false, 15, 25, 80},
        {7, 16, 40, 43, true, 1, 43, 40},
        {7, 19, 40, 25, true, 19, 25, 40},
        {7, 19, 80, 25, true, 3, 25, 80},
        {5, -1, 80, 43, true, 3, 43, 80},   // EGA with a colour display: 43 rows, not 50
        {5, -1, 80, 50, false, 3, 25, 80},
        {3, -1, 80, 43, false, 3, 25, 80},  // CGA: 25 rows only
    };
    for (const Case& c : cases) {
        ResetHeadless();
        HeadlessSetMonitorKind(c.kind);
        // Set directly, since only the number should change: rows and columns stay at the 25 and
        // 80 of the reset.
        if (c.start_mode >= 0) Video().mode = c.start_mode;
        // The fill and the cursor position are marks that tell a mode set, which wipes both, from
        // a refusal, which must leave both alone.
        FillScreen('x', 0x1F);
        SetCursor(10, 20);
        EXPECT_EQ(SetTextMode(c.columns, c.rows), c.ok) << c.kind << " " << c.start_mode << " " << c.columns << "x" << c.rows;
        int mode, page, page_bytes, rows, columns;
        GetVideoState(mode, page, page_bytes, rows, columns);
        EXPECT_EQ(mode, c.mode) << c.kind << " " << c.start_mode << " " << c.columns << "x" << c.rows;
        EXPECT_EQ(rows, c.result_rows);
        EXPECT_EQ(columns, c.result_columns);
        if (c.ok) {
            // All 2000 cells of text memory are blanked in attribute 7, even when the new mode
            // shows 40 columns.
            EXPECT_EQ(CountCells(' ', 7), ScreenRows * ScreenColumns);
            // The upper 16 bits hold row - 1 and column - 1, so zero means the cursor is at 1,1.
            EXPECT_EQ(GetCursorState() >> 16, 0u);
        } else {
            EXPECT_EQ(CountCells('x', 0x1F), ScreenRows * ScreenColumns);
            EXPECT_EQ(GetCursorRow(), 10);
            EXPECT_EQ(GetCursorColumn(), 20);
        }
    }
}

TEST_F(Drawing, ColumnsLeftOutKeepTheCurrentNumber) {
    ASSERT_TRUE(SetTextMode(40, 25));
    ASSERT_TRUE(SetTextMode(-1, 43));
    int mode, page, page_bytes, rows, columns;
    GetVideoState(mode, page, page_bytes, rows, columns);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(rows, 43);
    EXPECT_EQ(columns, 40);
    // Rows left out do not keep the current number as columns do: they go back to 25, although 43
    // were set.
    ASSERT_TRUE(SetTextMode(80, -1));
    GetVideoState(mode, page, page_bytes, rows, columns);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(rows, 25);
    EXPECT_EQ(page_bytes, 4096);
}

TEST_F(Drawing, SaveAndRestoreRegion) {
    // The attribute names the row and the character changes from column to column, so a cell saved
    // from or restored to the wrong place is noticed.
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column)
            CellAt(row, column) = Cell{static_cast<char32_t>('A' + (row + column) % 26), static_cast<uint8_t>(row)};
    std::vector<Cell> buffer(3 * 4, Cell{0xEE, 0xEE});
    // Cells are stored row by row without gaps: row r, column c goes to index (r - 2) * 3 + (c -
    // 78), so 4,80 is index 8.
    SaveRegion(2, 78, 4, 80, buffer.data());
    EXPECT_EQ(buffer[0].character, 'A' + (2 + 78) % 26);  // row 2, column 78
    EXPECT_EQ(buffer[0].attribute, 2);
    EXPECT_EQ(buffer[3].character, 'A' + (3 + 78) % 26);  // row 3 follows right after the 3 cells of row 2
    EXPECT_EQ(buffer[3].attribute, 3);
    EXPECT_EQ(buffer[8].character, 'A' + (4 + 80) % 26);
    EXPECT_EQ(buffer[8].attribute, 4);

    // Wipes the saved area too, so what stands there afterwards can only come from the buffer.
    ClearRect(1, 1, 25, 80, 0x70);
    RestoreRegion(2, 78, 4, 80, buffer.data());
    for (int row = 2; row <= 4; ++row)
        for (int column = 78; column <= 80; ++column) {
            EXPECT_EQ(CellAt(row, column).character, 'A' + (row + column) % 26);
            EXPECT_EQ(CellAt(row, column).attribute, row);
        }
    EXPECT_EQ(CountCells(' ', 0x70), ScreenRows * ScreenColumns - 9);
}

TEST_F(Drawing, WholeScreenRoundTrip) {
    DrawBox(1, 1, 25, 80, 1, 31);
    WriteAt("KIVO", 1, 37, 31);
    std::string before = RegionText(1, 1, 25, 80);
    // SaveRegion gets a bare pointer and no size, so the caller must provide a cell for each
    // position: 25 * 80 = 2000.
    std::vector<Cell> buffer(2000);
    SaveRegion(1, 1, 25, 80, buffer.data());
    ClearScreen();
    RestoreRegion(1, 1, 25, 80, buffer.data());
    EXPECT_EQ(RegionText(1, 1, 25, 80), before);
    // RegionText compares characters only, so the attribute needs its own check.
    EXPECT_EQ(CellAt(1, 37).attribute, 31);
}

TEST_F(Drawing, RegionOperationsShowThePointerAfterwards) {
    int present = 0;
    MouseReset(present);
    ASSERT_NE(present, 0);
    Cell buffer[2 * 2];
    MouseHide();
    MouseHide();  // hidden three deep, counting the reset
    // Hides are counted, yet one region call is enough to show the pointer again, however deep it
    // was hidden.
    SaveRegion(1, 1, 2, 2, buffer);
    EXPECT_TRUE(MousePointerShown());
    MouseHide();
    RestoreRegion(1, 1, 2, 2, buffer);
    EXPECT_TRUE(MousePointerShown());
}

TEST_F(Drawing, RegionOperationsWithoutAMouse) {
    SetMouseAvailable(false);
    int present = -1;
    MouseReset(present);
    Cell buffer[1];
    SaveRegion(1, 1, 1, 1, buffer);
    RestoreRegion(1, 1, 1, 1, buffer);
    // Showing the pointer at the end of a region call depends on there being a mouse.
    EXPECT_FALSE(MousePointerShown());
}
