// Reader start-up and the screen it draws: colour sets, the command bar, the
// page display, the shifted text rows, the marker cells, the cursor, and
// the byte offset taken from the command line.
#include "page_display.h"

#include <gtest/gtest.h>

#include "cell_text.h"

#include <unistd.h>

#include <climits>
#include <string>

#include "document_builder.h"
#include "document_layout.h"
#include "screen/drawing.h"
#include "files/text_reading.h"
#include "headless_backend.h"
#include "input/mouse.h"
#include "page_index.h"
#include "reader_state.h"
#include "startup.h"
#include "temp_dir.h"
#include "screen/text_memory.h"

namespace {
// The bar from column 11 to its end, 70 characters, so character n of the string, counted from 0,
// lies in column n + 11. The page display is written over the blanks between the two groups of
// labels.
const std::string Labels =
    "PGUP, PGDN, HOME, END, F1=HELP, Left, Right                 ESC TO END";
// The topic mode counterpart of Labels, 70 characters as well, so that with the ten columns in
// front it makes a full row of 80.
const std::string Exit =
    "HELP                                             Press any key to exit";

// Reads a row back from text memory, not from the reader's own lines, so a test sees what was
// really drawn.
std::string ScreenRow(int row) {
    std::string text;
    for (int column = 1; column <= ScreenColumns; ++column) text += CellByte(CellAt(row, column));
    return text;
}

// Rows of distinct lines: "row 01 ...", each long enough to shift.
std::string TextOfLines(int count) {
    // A line is filled up to 120 characters with letters that depend on the column, so text
    // shifted by one position compares unequal. With CR LF it takes 122 bytes, which the topic
    // test uses to work out an offset, and it stays below the 128-byte piece, so one line makes
    // one row.
    std::string text;
    for (int i = 1; i <= count; ++i) {
        std::string line = "row " + std::string(i < 10 ? "0" : "") + std::to_string(i) + " ";
        while (line.size() < 120) line += static_cast<char>('a' + line.size() % 26);
        text += line + "\r\n";
    }
    return text;
}

// Starts a reader on a document written for the test and checks text memory after DrawScreen.
// Reader state is global, so a test that starts several readers in a loop has to reset it and
// close the document itself between cases.
class PageDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeadless();
        ResetReader();
        SetDocumentFields("     DOC.EXE", "  26");
    }
    void TearDown() override {
        CloseFile(DocumentHandle);
        // The handle is global too; -1 marks that no document is open, so the next test does not
        // inherit a closed handle.
        DocumentHandle = -1;
    }

    // The monitor kind is set before StartReader so that start-up finds it in place; 7 is one of
    // the colour kinds. The stub is exactly TextOrigin bytes long, which puts the first byte of
    // text at the offset where the reader begins.
    void StartOn(const std::string& text, const std::string& command_tail = "", int monitor_kind = 7) {
        HeadlessSetMonitorKind(monitor_kind);
        const std::string stub(static_cast<size_t>(TextOrigin), '#');
        path_ = dir_.Write("DOC.EXE", AssembleDocument(stub, "DOC.EXE", "  26", text));
        StartReader(path_, command_tail);
    }

    TempDir dir_;
    std::string path_;
};

TEST(ColourSetTest, ColourKindsGetColourValuesAndTheOthersMonochrome) {
    struct Case {
        int kind;
        bool colour;
    };
    // Colour and monochrome kinds mostly alternate, so values left over from the case before would
    // fail the next one. Kinds 0 and 11 lie at the ends of the table and must fall to the
    // monochrome set.
    const Case cases[] = {{1, false}, {2, false}, {3, true},  {4, false}, {5, true},  {6, false},
                          {7, true},  {8, false}, {9, true},  {10, true}, {11, false}, {0, false}};
    for (const Case& c : cases) {
        ChooseColourSet(c.kind);
        SCOPED_TRACE("MonitorKind " + std::to_string(c.kind));
        if (c.colour) {
            EXPECT_EQ(TextColour, 112);
            EXPECT_EQ(BarColour, 31);
            EXPECT_EQ(MouseFgColour, 0);
            EXPECT_EQ(MouseBgColour, 3);
            EXPECT_EQ(StartMarkColour, 80);
            EXPECT_EQ(EndMarkColour, 64);
        } else {
            EXPECT_EQ(TextColour, 7);
            EXPECT_EQ(BarColour, 112);
            EXPECT_EQ(MouseFgColour, 7);
            EXPECT_EQ(MouseBgColour, 7);
            // In monochrome both markers share the bar's value, 112, so there they differ from
            // each other by column alone.
            EXPECT_EQ(StartMarkColour, 112);
            EXPECT_EQ(EndMarkColour, 112);
        }
    }
}

// The first screen cell by cell, in the colour and in the monochrome set.
TEST_F(PageDisplayTest, FirstScreenCellByCell) {
    struct Case {
        int monitor_kind;
        int bar, text;
    };
    const Case cases[] = {{7, 31, 112}, {1, 112, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE("MonitorKind " + std::to_string(c.monitor_kind));
        ResetHeadless();
        ResetReader();
        StartOn("first line\r\nsecond\r\n", "", c.monitor_kind);
        DrawScreen();
        // The widths add up to 80: 10 for the name and its gap, 44 of labels up to column 54, 11
        // of page display from column 55, 4 blanks, and the last 11 of Labels from column 70.
        EXPECT_EQ(ScreenRow(1), "KIVO      " + Labels.substr(0, 44) + "PAGE:1/  26" + "    " +
                                    Labels.substr(59));
        for (int column = 1; column <= 80; ++column)
            EXPECT_EQ(CellAt(1, column).attribute, c.bar) << "bar column " << column;
        EXPECT_EQ(ScreenRow(2), "first line" + std::string(70, ' '));
        EXPECT_EQ(ScreenRow(3), "second" + std::string(74, ' '));
        for (int row = 4; row <= 25; ++row) EXPECT_EQ(ScreenRow(row), std::string(80, ' ')) << row;
        // ASSERT stops at the first wrong cell; a wrong colour would otherwise be reported for up
        // to 24 * 80 = 1920 cells.
        for (int row = 2; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column)
                ASSERT_EQ(CellAt(row, column).attribute, c.text) << row << "," << column;
        EXPECT_EQ(Cursor().row, 2);
        EXPECT_EQ(Cursor().column, 1);
        EXPECT_TRUE(CursorVisible());
        CloseFile(DocumentHandle);
        DocumentHandle = -1;
    }
}

TEST_F(PageDisplayTest, CommandBarLabelsLieInTheirColumns) {
    // DrawScreen is not called here, so the bar has to be on screen from start-up alone.
    StartOn("");
    const struct Case {
        int first, last;
        const char* label;
    } cases[] = {{1, 4, "KIVO"},   {11, 14, "PGUP"},    {17, 20, "PGDN"}, {23, 26, "HOME"},
                 {29, 31, "END"},  {34, 40, "F1=HELP"}, {43, 46, "Left"}, {49, 53, "Right"},
                 {71, 80, "ESC TO END"}};
    const std::string bar = ScreenRow(1);
    // Columns are 1-based and inclusive: F1=HELP in 34 to 40 becomes offset 33 and length 7.
    for (const Case& c : cases)
        EXPECT_EQ(bar.substr(static_cast<size_t>(c.first - 1), static_cast<size_t>(c.last - c.first + 1)), c.label);
    EXPECT_EQ(bar.substr(4, 6), std::string(6, ' '));
}

TEST_F(PageDisplayTest, PageDisplayFollowsThePageAndKeepsTheStoredCount) {
    // 288 lines fill 12 pages exactly, while the stored count says 26; the display must keep
    // showing the stored one.
    StartOn(TextOfLines(24 * 12));
    struct Case {
        int page;
        const char* display;  // columns 55 to 69
    };
    // Pages must be in rising order and no higher than 12: the loop below moves forward only, and
    // AdvancePage stays on the last page, so a higher number would never be reached and the loop
    // would not end.
    const Case cases[] = {{1, "PAGE:1/  26    "}, {3, "PAGE:3/  26    "}, {12, "PAGE:12/  26   "}};
    for (const Case& c : cases) {
        while (CurrentPage < c.page) AdvancePage();
        DrawScreen();
        EXPECT_EQ(ScreenRow(1).substr(54, 15), c.display);
        const int first_line = c.page * 24 - 23;
        const std::string first_row =
            "row " + std::string(first_line < 10 ? "0" : "") + std::to_string(first_line) + " ";
        EXPECT_EQ(ScreenRow(2).substr(0, first_row.size()), first_row);
    }
    // Back to a shorter number: no digit of the longer one stays behind.
    ShowKnownPage(1);
    DrawScreen();
    EXPECT_EQ(ScreenRow(1).substr(54, 15), "PAGE:1/  26    ");
}

TEST_F(PageDisplayTest, RowsShowEightyPositionsFromFirstColumn) {
    StartOn("x\r\n");
    // A row whose every position names itself: position p holds the
    // printable character '!' + p mod 94, position 256 a mark never shown.
    std::string row(RowLength, ' ');
    // The characters run from '!' to '~' and repeat after 94 positions, more than the 80 shown, so
    // no character occurs twice in a window and a shift by one cannot go unnoticed.
    for (int p = 1; p <= RowLength; ++p) row[static_cast<size_t>(p - 1)] = static_cast<char>('!' + p % 94);
    row[RowLength - 1] = '\xdb';
    // The row is put straight into the page's lines, past the reading of the file; DrawScreen
    // takes it from there.
    PageLines[0] = row;
    struct Case {
        int first_column;
    };
    // 176 is the furthest shift tried: 176 + 79 = 255, one short of the mark at position 256.
    const Case cases[] = {{1}, {2}, {50}, {175}, {176}};
    for (const Case& c : cases) {
        FirstColumn = c.first_column;
        DrawScreen();
        EXPECT_EQ(ScreenRow(2), row.substr(static_cast<size_t>(c.first_column - 1), 80)) << c.first_column;
    }
    FirstColumn = 176;
    DrawScreen();
    EXPECT_EQ(ScreenRow(2).back(), row[254]) << "position 255 is the last shown";
    EXPECT_EQ(ScreenRow(2).find('\xdb'), std::string::npos);
}

TEST_F(PageDisplayTest, EveryRowIsWrittenInFull) {
    // 24 lines go to page 1 and 6 to page 2, so page 2 has text in screen rows 2 to 7 and row 11,
    // inside the box drawn below, is blank.
    StartOn(TextOfLines(30));
    // Something drawn over the text (a box, say) does not survive a redraw.
    ClearRect(10, 15, 12, 65, BarColour);
    DrawScreen();
    ShowKnownPage(1);
    AdvancePage();
    DrawScreen();
    EXPECT_EQ(ScreenRow(2).substr(0, 6), "row 25");
    EXPECT_EQ(ScreenRow(11), std::string(80, ' '));
    // The box is made of blanks as well, so the characters alone would not show a remnant of it;
    // the colour does.
    EXPECT_EQ(CellAt(11, 30).attribute, TextColour);
}

TEST_F(PageDisplayTest, MarkersRecolourColumnsOneAndTwo) {
    struct Case {
        const char* what;
        int monitor_kind;
        int start_page, start_row, end_page, end_row;
        int first_column;
        int start_colour, end_colour;  // expected at (start_row,1) and (end_row,2); 0 = unmarked
    };
    // Marker rows are screen rows, 2 to 25, and page 0 stands for a marker not set. The 12 lines
    // end at screen row 13, which leaves rows 20 and 22 blank. With FirstColumn 60 the markers
    // still belong in screen columns 1 and 2.
    const Case cases[] = {
        {"both on one row", 7, 1, 5, 1, 5, 1, 80, 64},
        {"start only", 7, 1, 3, 0, 0, 1, 80, 0},
        {"end only", 7, 0, 0, 1, 7, 1, 0, 64},
        {"shifted text", 7, 1, 4, 1, 9, 60, 80, 64},
        {"blank cells past the text", 7, 1, 20, 1, 22, 1, 80, 64},
        {"markers of another page", 7, 2, 5, 3, 6, 1, 0, 0},
        {"monochrome", 1, 1, 5, 1, 5, 1, 112, 112},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetHeadless();
        ResetReader();
        StartOn(TextOfLines(12), "", c.monitor_kind);
        StartPage = c.start_page;
        StartRow = c.start_row;
        EndPage = c.end_page;
        EndRow = c.end_row;
        FirstColumn = c.first_column;
        const bool shown_before = MousePointerShown();
        DrawScreen();
        // Expected screen: the text rows as unmarked, then the two cells.
        for (int row = 2; row <= 25; ++row) {
            const std::string& line = PageLines[row - 2];
            for (int column = 1; column <= 80; ++column) {
                int colour = TextColour;
                if (c.start_colour && row == c.start_row && column == 1) colour = c.start_colour;
                if (c.end_colour && row == c.end_row && column == 2) colour = c.end_colour;
                ASSERT_EQ(CellAt(row, column).attribute, colour) << row << "," << column;
                // Characters are compared with the page's own line, which shows that a marker
                // changes the colour and nothing else. The index is 0-based: first column 60 and
                // screen column 1 give 59, which is position 60.
                ASSERT_EQ(CellAt(row, column).character,
                          static_cast<uint8_t>(line[static_cast<size_t>(c.first_column + column - 2)]))
                    << row << "," << column;
            }
        }
        EXPECT_EQ(MousePointerShown(), shown_before) << "the pointer is hidden and shown in pairs";
        CloseFile(DocumentHandle);
        DocumentHandle = -1;
    }
}

TEST_F(PageDisplayTest, CursorShowsWhereTheReaderKeepsIt) {
    StartOn("text\r\n");
    // The cursor is switched off where it stands, so its being visible at the end must come from
    // DrawScreen.
    SetCursor(Keep, Keep, 0);
    CursorRow = 17;
    CursorCol = 42;
    DrawScreen();
    EXPECT_EQ(Cursor().row, 17);
    EXPECT_EQ(Cursor().column, 42);
    EXPECT_TRUE(CursorVisible());
}

TEST_F(PageDisplayTest, TopicModeShowsTheExitTextAndNoPageDisplayOrMarkers) {
    const std::string text = TextOfLines(40);
    // Two lines of 120 characters and CR LF lie in front of row 03. An offset other than 0 on the
    // command line is what turns topic mode on.
    const int64_t row_03 = TextOrigin + 2 * 122;
    StartOn(text, std::to_string(row_03));
    ASSERT_TRUE(TopicMode);
    // Both markers are set on the page and row being shown, where outside topic mode they would
    // recolour the two cells checked at the end.
    StartPage = EndPage = 1;
    StartRow = EndRow = 2;
    DrawScreen();
    EXPECT_EQ(ScreenRow(1), "KIVO      " + Exit);
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(CellAt(1, column).attribute, BarColour);
    EXPECT_EQ(ScreenRow(2).substr(0, 7), "row 03 ");
    // 24 rows starting with row 03 end with row 26.
    EXPECT_EQ(ScreenRow(25).substr(0, 7), "row 26 ");
    EXPECT_EQ(CellAt(2, 1).attribute, TextColour);
    EXPECT_EQ(CellAt(2, 2).attribute, TextColour);
}

TEST_F(PageDisplayTest, StartUpSavesWhatTheExitPutsBack) {
    // Colour and cursor are set before the start, so that the saved values can be told from
    // whatever start-up sets itself.
    SetScreenColour(23);
    SetCursor(10, 20);
    const uint32_t cursor_before = GetCursorState();
    int mode = 0, page = 0, page_bytes = 0, rows = 0, columns = 0;
    GetVideoState(mode, page, page_bytes, rows, columns);
    StartOn("text\r\n");
    EXPECT_EQ(SavedScreenColour, 23);
    EXPECT_EQ(SavedCursor, cursor_before);
    EXPECT_EQ(SavedColumns, columns);
    EXPECT_EQ(SavedRows, rows);
    EXPECT_EQ(DocumentName, "DOC.EXE");
    // The page count keeps its two leading blanks, while the document name comes out without the
    // blanks of its field.
    EXPECT_EQ(PageCountText, "  26");
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(LastPage, 1);
    EXPECT_EQ(FirstColumn, 1);
    EXPECT_EQ(LineBuffer.size(), 128u) << "the longest piece of a line one read returns";
}

TEST_F(PageDisplayTest, CommandLineGivesTheStartOffset) {
    struct Case {
        const char* tail;
        int64_t offset;
    };
    // Leading blanks and tabs are skipped and reading stops at the first character that is no
    // digit, so " 12abc" gives 12 and "x5" gives 0. &H introduces hexadecimal.
    const Case cases[] = {
        {"", 0},          {"27689", 27689}, {" 12abc", 12}, {"\t 15300", 15300},
        {"x5", 0},        {"abc", 0},       {"-7", -7},     {"&H3C00", 0x3C00},
        {"0", 0},         {"  ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("tail \"") + c.tail + "\"");
        ResetReader();
        StartOn("text\r\n", c.tail);
        EXPECT_EQ(StartOffset, c.offset);
        // A negative offset also counts as one given, while "0" is the same as no offset at all.
        EXPECT_EQ(TopicMode, c.offset != 0);
        CloseFile(DocumentHandle);
        DocumentHandle = -1;
    }
}

// Without a path of its own, the reader opens the name in its field, trimmed
// of blanks and NULs, in the current directory.
TEST_F(PageDisplayTest, WithoutItsOwnPathTheReaderOpensItsFieldName) {
    // This start is there to write DOC.EXE into the temporary directory; its handle is closed
    // before the second start replaces it.
    StartOn("from the field\r\n");
    CloseFile(DocumentHandle);
    DocumentHandle = -1;
    std::string name_field("  DOC.EXE", 9);
    // The NULs are appended separately because a string built from a plain literal would end at
    // the first of them.
    name_field += std::string(3, '\0');
    SetDocumentFields(name_field, "  26");
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The working directory belongs to the whole process, so it is changed just around
    // StartReader. The first row is copied and the directory restored before the results are
    // checked, so a failed check cannot leave later tests elsewhere.
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    ResetReader();
    StartReader("", "");
    const std::string first_row = PageLines[0].substr(0, 14);
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(DocumentName, "DOC.EXE");
    EXPECT_EQ(first_row, "from the field");
}
}  // namespace

// A UTF-8 text's rows in text memory: a wide character in its cell and a
// second cell marked, a mark on its character, a tab to column 9, a wide
// character cut by either edge of the window as a blank, and a marker that
// recolours a wide character's cell without changing it.
TEST_F(PageDisplayTest, Utf8RowsFillCellsByColumns) {
    // The three UTF-8 bytes of U+4E2D, a character two columns wide.
    const std::string wide = "\xe4\xb8\xad";
    SetDocumentFields("     DOC.EXE", "  26", true);
    // In the fourth line the wide characters start in columns 1, 3 and 5. In the last, 79 letters
    // push the wide character into columns 80 and 81, across the right edge of the window.
    StartOn(wide + "a\n" + "e\xcc\x81\n" + "\tX\n" + wide + wide + wide + "\n" + std::string(79, 'a') + wide + "b\n");
    ASSERT_TRUE(Utf8Text);
    StartPage = 1;
    StartRow = 2;
    DrawScreen();
    struct Case {
        int row, column;
        char32_t character;
        uint16_t mark;
    } cases[] = {
        {2, 1, 0x4E2D, 0}, {2, 2, WideCharacterRight, 0}, {2, 3, U'a', 0}, {3, 1, U'e', 0x301},
        {3, 2, U' ', 0},   {4, 8, U' ', 0},               {4, 9, U'X', 0}, {5, 5, 0x4E2D, 0},
        {6, 79, U'a', 0},  {6, 80, U' ', 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CellAt(c.row, c.column).character, c.character) << c.row << "," << c.column;
        EXPECT_EQ(CellAt(c.row, c.column).mark, c.mark) << c.row << "," << c.column;
    }
    EXPECT_EQ(CellAt(2, 1).attribute, StartMarkColour);
    EXPECT_EQ(CellAt(2, 3).attribute, TextColour);
    // Everything moves one column left: on row 5 the second wide character, in columns 3 and 4,
    // now starts in screen column 2, and on row 6 the one cut before fits whole into 79 and 80.
    FirstColumn = 2;  // the window starts in the second half of a wide character
    DrawScreen();
    EXPECT_EQ(CellAt(5, 1).character, U' ');
    EXPECT_EQ(CellAt(5, 2).character, 0x4E2D);
    EXPECT_EQ(CellAt(6, 79).character, 0x4E2D);  // columns 80 and 81 of the row
    EXPECT_EQ(CellAt(6, 80).character, WideCharacterRight);
}
