// Finding text in a real pseudo-terminal, in both readers: a table of
// searches typed into a document and into a pop-up of kivopop on the same
// text, each read back from the emulator's screen (the page display, the
// found row, the cursor, the highlight, "Not found"), and Escape that ends a
// long search while the page display counts up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "document_builder.h"
#include "find_searches.h"
#include "pty_screen.h"
#include "temp_dir.h"
#include "text_kind.h"

namespace {

const std::string AltR = "\x1br";   // ESC r: Alt-R as a meta-sends-escape terminal sends it
const std::string Escape = "\x1b";  // a lone ESC
constexpr int Bar = 31, Text = 112;  // BarColour and TextColour of the colour set

enum class Reader { Document, PopUp };
const char* Name(Reader reader) { return reader == Reader::Document ? "document" : "pop-up"; }

class FindE2e : public testing::Test {
protected:
    // Starts a reader on the text; waits for its first page.
    void Start(Reader reader, const std::string& text, int64_t size = 0, TextKind kind = TextKind::Pc) {
        reader_ = reader;
        PtyOptions options;
        options.cwd = dir_.path();
        std::string path;
        if (reader == Reader::Document) {
            path = WriteDocument(dir_.path(), "DOC.EXE", "  26", text, kind);
            options.argv = {path};
        } else {
            unlink((dir_.path() + "/DOC.EXE").c_str());  // the picker shows the text alone
            path = dir_.Write("TEXT.TXT", text);
            // kivopop hosting a program that waits for one byte.
            options.argv = {BinaryPath("kivopop"), "sh", "-c",
                            "stty raw -echo; printf '\\033[H\\033[2JProgram'; dd bs=1 count=1 >/dev/null 2>&1"};
        }
        // A long text without its bytes on the disk: the rest reads as NULs.
        if (size > 0) {
            ASSERT_EQ(truncate(path.c_str(), size), 0);
        }
        screen_ = std::make_unique<PtyScreen>(options);
        if (reader == Reader::PopUp) {
            ASSERT_TRUE(screen_->WaitForText(1, 1, "Program"));
            screen_->Send(AltR);
            // The picker's box (its double corner), the one file chosen.
            ASSERT_TRUE(screen_->WaitForText(2, 62, "\u2554")) << screen_->RowText(2);
            screen_->Send("\r");
        }
        ASSERT_TRUE(screen_->WaitForText(2, 1, text.substr(0, text.find('\r')))) << screen_->RowText(2);
    }
    // The page display showing page.
    bool ShowsPage(int page) {
        if (reader_ == Reader::Document) return screen_->WaitForText(1, 55, "PAGE:" + std::to_string(page) + "/  26 ");
        return screen_->WaitForText(1, 57, "PAGE: " + std::to_string(page) + " ");
    }
    // The found text: the cursor on its first cell, its cells in the bar's
    // colour and those beside it in the text's.
    bool ShowsFound(int row, int column, int length) {
        return screen_->WaitFor([&] {
            if (screen_->CursorRow() != row || screen_->CursorColumn() != column) return false;
            for (int at = column - 1; at <= column + length; ++at) {
                if (at < 1 || at > 80) continue;
                const bool found = at >= column && at < column + length;
                if (screen_->Cell(row, at).Attribute() != (found ? Bar : Text)) return false;
            }
            return true;
        });
    }

    // A step's keys. An Escape that ends them is sent once the prompt shows
    // the text typed before it, so that the step's checks see the prompt
    // gone, not the screen from before the prompt came, and the next step's
    // key does not follow the Escape within its wait (ESC n is Alt-N).
    void SendStepKeys(const std::string& keys) {
        if (keys.size() < 2 || keys.back() != '\x1b') {
            screen_->Send(keys);
            return;
        }
        const std::string typed = keys.substr(0, keys.size() - 1);
        screen_->Send(typed);
        ASSERT_TRUE(screen_->WaitFor([&] {
            const std::string prompt = screen_->RowText(11);
            return prompt.find("Find what text ?") != std::string::npos && prompt.find(typed.substr(1)) != std::string::npos;
        })) << screen_->RowText(11);
        screen_->Send(Escape);
    }

    Reader reader_ = Reader::Document;
    TempDir dir_;
    std::unique_ptr<PtyScreen> screen_;
};

TEST_F(FindE2e, TableOfSearchesInBothReaders) {
    for (const Reader reader : {Reader::Document, Reader::PopUp}) {
        for (const FindCase& c : FindSearches) {
            Start(reader, TextToSearch());
            for (const FindStep& step : c.steps) {
                const std::string what = std::string(c.what) + ", " + testing::PrintToString(step.keys) +
                                         " in the " + Name(reader);
                SendStepKeys(step.keys);
                if (step.not_found) {
                    ASSERT_TRUE(screen_->WaitForText(11, 12, "Not found")) << what << "\n" << screen_->RowText(11);
                    screen_->Send(" ");  // a key ends the message
                }
                ASSERT_TRUE(ShowsPage(step.page)) << what << "\n" << screen_->RowText(1);
                EXPECT_TRUE(screen_->WaitForText(step.cursor_row, 1, step.row_text))
                    << what << "\n" << screen_->RowText(step.cursor_row);
                if (step.column > 0) {
                    EXPECT_TRUE(ShowsFound(step.cursor_row, step.column - step.first_column + 1, step.length)) << what;
                }
                if (step.not_found || step.column == 0) {
                    EXPECT_TRUE(screen_->WaitForText(11, 1, reader == Reader::Document && step.page == 1 ? "an echo 10" : ""))
                        << what << ": the message is gone\n" << screen_->RowText(11);
                }
            }
            screen_->Send(Escape);
            if (reader == Reader::Document) {
                EXPECT_EQ(screen_->WaitExit(), 0);
            }
            screen_.reset();
        }
    }
}

// The UTF-8 text of find_searches.h (the pop-up tells it by its bytes, the
// document by its field): Unicode's folding, and the columns as shown.
TEST_F(FindE2e, UTF8LettersInBothReaders) {
    for (const Reader reader : {Reader::Document, Reader::PopUp}) {
        Start(reader, Utf8TextToSearch(), 0, TextKind::Utf8);
        for (const Utf8FindStep& step : Utf8FindSteps) {
            const std::string what = testing::PrintToString(step.keys) + " in the " + Name(reader);
            screen_->Send(step.keys);
            EXPECT_TRUE(ShowsPage(step.page)) << what << "\n" << screen_->RowText(1);
            EXPECT_TRUE(screen_->WaitForText(step.cursor_row, step.column, step.shown))
                << what << "\n" << screen_->RowText(step.cursor_row);
            EXPECT_TRUE(ShowsFound(step.cursor_row, step.column, step.columns)) << what;
        }
        screen_->Send(Escape);
        if (reader == Reader::Document) {
            EXPECT_EQ(screen_->WaitExit(), 0);
        }
        screen_.reset();
    }
}

TEST_F(FindE2e, EscapeEndsALongSearchThatCountsItsPages) {
    for (const Reader reader : {Reader::Document, Reader::PopUp}) {
        // 64 GiB, nearly all of it NULs the file system does not store.
        Start(reader, TextToSearch(), int64_t{64} << 30);
        screen_->Send("/zulu\r");
        // From half a second on the page display counts the pages read.
        const int number_column = reader == Reader::Document ? 60 : 63;
        const auto counted = [&] { return std::atoi(screen_->Text(1, number_column, 7).c_str()); };
        ASSERT_TRUE(screen_->WaitFor([&] { return counted() > 100; })) << screen_->RowText(1);
        const int first = counted();
        ASSERT_TRUE(screen_->WaitFor([&] { return counted() > first; })) << screen_->RowText(1);
        screen_->Send(Escape);
        // The search ends, on the page as it was; the reader goes on.
        EXPECT_TRUE(ShowsPage(1)) << Name(reader) << "\n" << screen_->RowText(1);
        EXPECT_TRUE(screen_->WaitForText(2, 1, "Line 1 ")) << screen_->RowText(2);
        screen_->Settle();
        EXPECT_FALSE(screen_->Exited()) << Name(reader);
        EXPECT_EQ(screen_->Text(11, 1, 8), "an echo ") << Name(reader);
        screen_->Send("/alpha\r");
        EXPECT_TRUE(ShowsFound(6, 5, 5)) << Name(reader);
        screen_->Send(Escape);
        if (reader == Reader::Document) {
            EXPECT_EQ(screen_->WaitExit(), 0);
        }
        screen_.reset();
    }
}

// The keys of find are plain bytes in every terminal ("/", Ctrl-F as 06,
// "n", "N", Enter as CR, a lone ESC): the same search in the terminals'
// settings, in a UTF-8 and the C locale, at 80 x 25, at 80 x 24 grown to
// 80 x 25, and larger. The found text looks like the command bar, its
// neighbours like the text, in colour and in monochrome alike.
TEST_F(FindE2e, TheSameSearchInEveryTerminal) {
    struct Terminal {
        const char* term;
        const char* extra_name;  // a variable some terminals set, or nullptr
        const char* extra_value;
    };
    const Terminal terminals[] = {
        {"xterm-256color", nullptr, nullptr},
        {"rxvt-unicode-256color", nullptr, nullptr},
        {"xterm-kitty", "KITTY_WINDOW_ID", "1"},
        {"alacritty", nullptr, nullptr},
        {"xterm-256color", "VTE_VERSION", "7600"},
        {"tmux-256color", "TMUX", "/tmp/tmux-0/default,1,0"},
        {"linux", nullptr, nullptr},
        {"xterm-256color", "NO_COLOR", "1"},  // the monochrome set: reverse video
    };
    struct Size {
        int rows, columns;
    };
    const Size sizes[] = {{25, 80}, {24, 80}, {30, 100}};
    const auto same_look = [](const ScreenCell& a, const ScreenCell& b) {
        return a.fg == b.fg && a.bg == b.bg && a.reverse == b.reverse;
    };
    for (const Terminal& terminal : terminals) {
        for (const char* locale : {"C.UTF-8", "C"}) {
            for (const Size& size : sizes) {
                const std::string what = std::string(terminal.term) + (terminal.extra_name ? " " : "") +
                                         (terminal.extra_name ? terminal.extra_name : "") + ", LANG=" + locale +
                                         ", " + std::to_string(size.columns) + "x" + std::to_string(size.rows);
                PtyOptions options;
                options.cwd = dir_.path();
                options.argv = {WriteDocument(dir_.path(), "DOC.EXE", "  26", TextToSearch())};
                options.env["TERM"] = terminal.term;
                options.env["LANG"] = locale;
                if (terminal.extra_name != nullptr) options.env[terminal.extra_name] = terminal.extra_value;
                options.rows = size.rows;
                options.columns = size.columns;
                PtyScreen screen(options);
                if (size.rows < 25) {
                    ASSERT_TRUE(screen.WaitForText(1, 1, "KIVO needs 80 x 25")) << what << "\n" << screen.RowText(1);
                    screen.Resize(25, 80);  // as a terminal that allows the request would
                }
                ASSERT_TRUE(screen.WaitForText(2, 1, "Line 1 ")) << what << "\n" << screen.RowText(2);
                screen.Send("/echo\r");
                const auto found_shown = [&](int row) {
                    if (screen.CursorRow() != row || screen.CursorColumn() != 4) return false;
                    const ScreenCell bar = screen.Cell(1, 1), text = screen.Cell(row, 1);
                    for (int column = 4; column <= 7; ++column)
                        if (!same_look(screen.Cell(row, column), bar)) return false;
                    return !same_look(text, bar) && same_look(screen.Cell(row, 8), text);
                };
                EXPECT_TRUE(screen.WaitFor([&] { return found_shown(11); })) << what << "\n" << screen.RowText(11);
                screen.Send("n");
                EXPECT_TRUE(screen.WaitFor([&] { return found_shown(3); })) << what << "\n" << screen.RowText(3);
                screen.Send("N");
                EXPECT_TRUE(screen.WaitFor([&] { return found_shown(11); })) << what << "\n" << screen.RowText(11);
                screen.Send("\x06zulu\r");
                EXPECT_TRUE(screen.WaitForText(11, 12, "Not found")) << what << "\n" << screen.RowText(11);
                screen.Send(" ");
                EXPECT_TRUE(screen.WaitFor([&] { return found_shown(11); })) << what << "\n" << screen.RowText(11);
                screen.Send(Escape);
                EXPECT_EQ(screen.WaitExit(), 0) << what;
            }
        }
    }
}

}  // namespace
