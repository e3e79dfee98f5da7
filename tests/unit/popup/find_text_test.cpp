// Finding text in both readings of the loop: the table of searches
// (find_searches.h) run as a document and as a pop-up on the same text,
// the prompt's box, "Not found", the highlight in both colour sets, the
// pages learnt on the way, TopicMode, and Escape that ends a long search.
#include "find_searches.h"
#include "find_text.h"
#include "input/input.h"
#include "popup_fixture.h"
#include "popup_settings.h"

namespace {

constexpr Reading Both[] = {Reading::Document, Reading::PopUp};

TEST_F(BothReadings, SearchesAsDocumentAndAsPopUp) {
    for (const FindCase& c : FindSearches) {
        for (Reading reading : Both) {
            StartAs(reading, TextToSearch());
            FindLength = 0;
            for (const FindStep& step : c.steps) {
                const std::string what = std::string(c.what) + ", " + testing::PrintToString(step.keys) +
                                         " as " + ReadingName(reading);
                RecordFrames();
                // A blank ends the wait of "Not found".
                HeadlessInput(step.keys + (step.not_found ? " " : ""));
                CarryOutCommand(WaitForCommand());
                InstallBackend(RecordedBackend);
                bool said_not_found = false;
                for (const Frame& frame : RecordedFrames)
                    said_not_found |= frame.Row(11).substr(11, 9) == "Not found";
                EXPECT_EQ(said_not_found, step.not_found) << what;
                while (TakeKey() != 0) {
                }
                DrawScreen();
                EXPECT_EQ(CurrentPage, step.page) << what;
                EXPECT_EQ(CursorRow, step.cursor_row) << what;
                EXPECT_EQ(FirstColumn, step.first_column) << what;
                if (step.column == 0) {
                    EXPECT_EQ(FoundPage, 0) << what;
                    continue;
                }
                EXPECT_EQ(FoundColumn, step.column) << what;
                EXPECT_EQ(FoundLength, step.length) << what;
                // The text found is highlighted where it shows, the cursor on its start.
                const int shown = step.column - FirstColumn + 1;
                EXPECT_EQ(CursorCol, shown) << what;
                for (int column = 1; column <= 80; ++column) {
                    const bool found = column >= shown && column < shown + FoundLength;
                    EXPECT_EQ(CellAt(CursorRow, column).attribute, found ? BarColour : TextColour)
                        << what << " column " << column;
                }
            }
        }
    }
}

TEST_F(BothReadings, PagesLearntOnTheWayAreThePagesPagingFinds) {
    for (Reading reading : Both) {
        StartAs(reading, TextToSearch());
        Do("/omega\r");
        ASSERT_EQ(CurrentPage, 5) << ReadingName(reading);
        const std::vector<int64_t> learnt = PageStarts;
        StartAs(reading, TextToSearch());
        for (int page = 2; page <= 5; ++page) Do(Xterm::PageDown);
        EXPECT_EQ(PageStarts, learnt) << ReadingName(reading);
        // The file position after the page found is where paging goes on.
        StartAs(reading, TextToSearch());
        Do("/foxtrot\r");
        Do(Xterm::PageDown);
        EXPECT_EQ(CurrentPage, 5);
        EXPECT_EQ(ScreenRow(2).substr(0, 8), "Line 97 ") << ReadingName(reading);
    }
}

TEST_F(BothReadings, PromptBoxAndNotFoundOnItsLine) {
    for (Reading reading : Both) {
        StartAs(reading, TextToSearch());
        RecordFrames();
        HeadlessInput("/zulu\r ");
        CarryOutCommand(WaitForCommand());
        InstallBackend(RecordedBackend);
        const Frame* prompt = nullptr;
        const Frame* not_found = nullptr;
        for (const Frame& frame : RecordedFrames) {
            if (frame.Row(11).substr(11, 16) == "Find what text ?" && prompt == nullptr) prompt = &frame;
            if (frame.Row(11).substr(11, 9) == "Not found") not_found = &frame;
        }
        ASSERT_NE(prompt, nullptr) << ReadingName(reading);
        ASSERT_NE(not_found, nullptr) << ReadingName(reading);
        EXPECT_EQ(prompt->Row(10).substr(8, 64), BoxRow('\xC9', 62, '\xCD', '\xBB'));
        EXPECT_EQ(prompt->Row(11).substr(8, 64),
                  "\xBA  Find what text ? " + std::string(40, ' ') + "   \xBA");
        EXPECT_EQ(prompt->Row(12).substr(8, 64), BoxRow('\xC8', 62, '\xCD', '\xBC'));
        EXPECT_EQ(not_found->Row(11).substr(8, 64), "\xBA  Not found" + std::string(51, ' ') + "\xBA");
        for (int column = 9; column <= 72; ++column)
            EXPECT_EQ(prompt->At(11, column).attribute, BarColour) << column;
        EXPECT_EQ(prompt->At(11, 8).attribute, TextColour);
        EXPECT_EQ(prompt->At(11, 73).attribute, TextColour);
        // Afterwards the page as it was.
        DrawScreen();
        EXPECT_EQ(ScreenRow(2).substr(0, 7), "Line 1 ") << ReadingName(reading);
        EXPECT_EQ(ScreenRow(11).substr(0, 8), "an echo ") << ReadingName(reading);
    }
}

TEST_F(BothReadings, HighlightIsReverseVideoInMonochrome) {
    for (Reading reading : Both) {
        StartAs(reading, TextToSearch());
        ChooseColourSet(1);
        Do("/alpha\r");
        for (int column = 5; column <= 9; ++column) EXPECT_EQ(CellAt(6, column).attribute, 112) << column;
        EXPECT_EQ(CellAt(6, 4).attribute, 7);
        EXPECT_EQ(CellAt(6, 10).attribute, 7);
        // The markers of F3 and F4 take the found row.
        Do(Xterm::F3);
        EXPECT_EQ(StartPage, 1);
        EXPECT_EQ(StartRow, 6);
        // Another page shows no highlight; back on the page it shows again.
        Do(Xterm::PageDown);
        for (int column = 1; column <= 80; ++column) EXPECT_EQ(CellAt(6, column).attribute, 7) << column;
        Do(Xterm::PageUp);
        EXPECT_EQ(CellAt(6, 5).attribute, 112);
    }
}

// A UTF-8 text (find_searches.h): the letters fold as Unicode folds them,
// and the columns are the columns shown.
TEST_F(BothReadings, UTF8TextsFoldTheirLettersAndCountTheirColumns) {
    for (Reading reading : Both) {
        StartAs(reading, Utf8TextToSearch());
        if (reading == Reading::Document) {  // as a document whose kind field says UTF-8
            Utf8Text = true;
            ShowKnownPage(1);
        }
        ASSERT_TRUE(Utf8Text) << ReadingName(reading);
        for (const Utf8FindStep& step : Utf8FindSteps) {
            const std::string what = testing::PrintToString(step.keys) + " as " + ReadingName(reading);
            Do(step.keys);
            EXPECT_EQ(CurrentPage, step.page) << what;
            EXPECT_EQ(CursorRow, step.cursor_row) << what;
            EXPECT_EQ(FoundColumn, step.column) << what;
            EXPECT_EQ(FoundLength, step.columns) << what;
            EXPECT_EQ(CursorCol, step.column) << what;
            for (int column = 1; column <= 80; ++column) {
                const bool found = column >= step.column && column < step.column + step.columns;
                EXPECT_EQ(CellAt(CursorRow, column).attribute, found ? BarColour : TextColour)
                    << what << " column " << column;
            }
        }
    }
}

// The last column of a row: the document shifts it into view; the pop-up,
// which never shows its rows' last column, shifts as far as it can and
// keeps the cursor on the screen.
TEST_F(BothReadings, TextInTheLastColumnOfARow) {
    for (Reading reading : Both) {
        StartAs(reading, "First\r\n" + std::string(127, '.') + "Q\r\n" + NumberedLines(5));
        Do("/q\r");
        const bool document = reading == Reading::Document;
        EXPECT_EQ(CursorRow, 3) << ReadingName(reading);
        EXPECT_EQ(FoundColumn, 128) << ReadingName(reading);
        EXPECT_EQ(FirstColumn, document ? 49 : 48) << ReadingName(reading);
        EXPECT_EQ(CursorCol, 80) << ReadingName(reading);
        EXPECT_EQ(CellAt(3, 80).attribute, document ? BarColour : TextColour) << ReadingName(reading);
        EXPECT_EQ(CellAt(3, 79).attribute, TextColour) << ReadingName(reading);
    }
}

TEST_F(ReaderTest, FindIsNotOfferedInTopicMode) {
    for (const std::string key : {"/", "\x06", "n", "N"}) {
        SetUp();
        Start(TextToSearch(), "15244");
        Do(key);
        EXPECT_TRUE(ReaderEnded) << testing::PrintToString(key);
    }
}

// A clock that moves 20 ms every time it is read, for a long search, and
// an Escape typed once the search has run for two seconds.
ConsoleBackend Slow;
ConsoleBackend SlowFrom;
int64_t slow_clock = 0, escape_at = 0;

TEST_F(BothReadings, EscapeEndsALongSearchThatCountsItsPages) {
    std::string text;
    for (int n = 1; n <= 24 * 2000; ++n) text += "Line " + std::to_string(n) + "\r\n";
    for (Reading reading : Both) {
        StartAs(reading, text);
        SlowFrom = Backend();
        Slow = SlowFrom;
        slow_clock = SlowFrom.NowMs();
        escape_at = 0;
        Slow.NowMs = [] { return slow_clock += 20; };
        Slow.ReadInput = [](char* buffer, int size, int timeout_ms) {
            const int got = SlowFrom.ReadInput(buffer, size, timeout_ms);
            if (got != 0 || escape_at == 0 || slow_clock < escape_at) return got;
            escape_at = 0;
            buffer[0] = '\x1b';
            return 1;
        };
        InstallBackend(Slow);
        RecordFrames();
        HeadlessInput("/zulu\r");
        escape_at = slow_clock + 2000;
        CarryOutCommand(WaitForCommand());
        InstallBackend(SlowFrom);
        // The page display counted up the pages read, from half a second on,
        // and the search ended before the end of the text, on the page as
        // it was.
        const ReadingSettings& settings = reading == Reading::Document ? DocumentSettings : PopUpSettings;
        const size_t number_at = settings.page_display_column - 1u + std::string(settings.page_label).size();
        std::vector<int> counted;
        for (const Frame& frame : RecordedFrames) {
            const int page = std::atoi(frame.Row(1).substr(number_at, 5).c_str());
            if (page > 1) counted.push_back(page);
        }
        ASSERT_GE(counted.size(), 3u) << ReadingName(reading);
        for (size_t i = 1; i < counted.size(); ++i) EXPECT_GT(counted[i], counted[i - 1]) << ReadingName(reading);
        EXPECT_LT(LastPage, 2000) << ReadingName(reading);
        EXPECT_GE(LastPage, counted.back()) << ReadingName(reading);
        EXPECT_EQ(CurrentPage, 1) << ReadingName(reading);
        for (const Frame& frame : RecordedFrames)
            EXPECT_NE(frame.Row(11).substr(11, 9), "Not found") << ReadingName(reading);
        DrawScreen();
        EXPECT_EQ(ScreenRow(2).substr(0, 7), "Line 1 ") << ReadingName(reading);
        EXPECT_EQ(std::atoi(ScreenRow(1).substr(number_at, 5).c_str()), 1) << ReadingName(reading);
    }
}

}  // namespace
