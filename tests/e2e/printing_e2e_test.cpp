// Printing a marked stretch from a document in a real pseudo-terminal to a
// private CUPS queue: the lines that reach the queue, the "not ready" box
// while the queue is stopped, and an lp that takes nothing in.
#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "cp437.h"
#include "cups_fixture.h"
#include "key_strings.h"
#include "prerequisites.h"
#include "processes.h"
#include "document_builder.h"
#include "pty_screen.h"
#include "temp_dir.h"
#include "text_helpers.h"

namespace {

// Line n of the text; the even ones carry blanks that are never printed.
// The document's lines: "Line 1 of the text", ...
constexpr char LineForm[] = "Line %d of the text";

std::string Text(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += NumberedLine(LineForm, n) + (n % 2 == 0 ? "    " : "") + "\r\n";
    return text;
}

// What the queue gets for lines first..last.
std::string Printed(int first, int last) {
    std::string out;
    for (int n = first; n <= last; ++n) out += NumberedLine(LineForm, n) + "\r\n";
    return out;
}

char32_t Glyph(const ScreenCell& cell) {
    const char32_t shown = cell.text.empty() ? U' ' : cell.text[0];
    return shown == U'\u00a0' ? U' ' : shown;
}

class PrintingE2e : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_OR_SKIP(cups_.available(), "no CUPS scheduler: " + cups_.why_unavailable());
        const std::string path = WriteDocument(dir_.path(), "DOC.EXE", "  26", Text(60));
        PtyOptions options;
        options.argv = {path};
        options.cwd = dir_.path();
        options.env = cups_.Environment();
        screen_ = std::make_unique<PtyScreen>(options);
        ASSERT_TRUE(screen_->WaitForText(2, 1, NumberedLine(LineForm, 1)));
    }
    // StartMark on screen row 3 (line 2) by a click, EndMark on row 6
    // (line 5) by the cursor and F4.
    void MarkLines2To5() {
        PtyScreen& screen = *screen_;
        screen.Click(3, 30);
        ASSERT_TRUE(screen.WaitFor([&] { return screen.Cell(3, 1).bg == 5; }));
        screen.Send(Xterm::Down + Xterm::Down + Xterm::Down + Xterm::F4);
        ASSERT_TRUE(screen.WaitFor([&] { return screen.Cell(6, 2).bg == 4; }));
    }
    void ExpectPageDrawnAgain() {
        PtyScreen& screen = *screen_;
        ASSERT_TRUE(screen.WaitForText(11, 1, NumberedLine(LineForm, 10) + " ")) << screen.RowText(11);
        EXPECT_TRUE(screen.WaitFor([&] { return screen.Cell(3, 1).bg == 7 && screen.Cell(6, 2).bg == 7; }))
            << "the markers are cleared";
        EXPECT_TRUE(screen.WaitForText(1, 55, "PAGE:1/  26"));
    }

    CupsFixture cups_;
    TempDir dir_;
    std::unique_ptr<PtyScreen> screen_;
};

TEST_F(PrintingE2e, TheQueueGetsExactlyTheMarkedLines) {
    PtyScreen& screen = *screen_;
    MarkLines2To5();
    screen.Send(Xterm::F2);
    // The job reaches the queue while the reader waits for a key.
    std::string printed;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((printed = cups_.Printed(500)).empty() && std::chrono::steady_clock::now() < deadline)
        screen.Settle(std::chrono::milliseconds(50));
    EXPECT_EQ(printed, Printed(2, 5));
    screen.Send("k");  // the key after printing
    ExpectPageDrawnAgain();
    // F2 again prints nothing: the markers are gone. (Printing would wait
    // for a key and take the PgDn.)
    screen.Send(Xterm::F2 + Xterm::PageDown);
    EXPECT_TRUE(screen.WaitForText(1, 55, "PAGE:2/  26"));
    EXPECT_EQ(cups_.Printed(), Printed(2, 5));
    screen.Send(Xterm::Escape);
    EXPECT_EQ(screen.WaitExit(), 0);
}

TEST_F(PrintingE2e, StoppedQueueShowsTheBoxAndTheLinesGoAllTheSame) {
    PtyScreen& screen = *screen_;
    MarkLines2To5();
    cups_.StopQueue();
    screen.Click(20, 40, 2);  // a right click prints as F2
    const std::string message = "Printer not ready. Correct and press any key.";
    ASSERT_TRUE(screen.WaitForText(11, 18, message)) << screen.RowText(11);
    // The box's bottom row may come in a later read than its message.
    EXPECT_TRUE(screen.WaitForText(12, 65, "\u255d")) << screen.RowText(12);

    std::string box[3] = {std::string(1, '\xC9'), std::string(1, '\xBA'), std::string(1, '\xC8')};
    box[0].append(49, '\xCD');
    box[0] += '\xBB';
    box[1] += "  " + message + "  ";
    box[1] += '\xBA';
    box[2].append(49, '\xCD');
    box[2] += '\xBC';
    for (int row = 10; row <= 12; ++row) {
        for (int column = 15; column <= 65; ++column) {
            const ScreenCell cell = screen.Cell(row, column);
            const auto code = static_cast<uint8_t>(box[row - 10][static_cast<size_t>(column - 15)]);
            char32_t expected = Cp437ToUnicode(code);
            if (expected == U'\u00a0') expected = U' ';
            EXPECT_EQ(Glyph(cell), expected) << row << "," << column;
            EXPECT_EQ(cell.bg, 1) << row << "," << column;
            EXPECT_EQ(cell.fg, 15) << row << "," << column;
        }
        EXPECT_EQ(screen.Cell(row, 14).bg, 7);  // the page around the box stays
        EXPECT_EQ(screen.Cell(row, 66).bg, 7);
    }

    screen.Send("a");  // the lines are sent regardless
    screen.Settle();
    EXPECT_TRUE(screen.WaitForText(11, 18, message)) << "the box stays until the next key";
    screen.Send("b");
    ExpectPageDrawnAgain();
    cups_.StartQueue();
    EXPECT_EQ(cups_.WaitPrinted(Printed(2, 5)), Printed(2, 5));
    screen.Send(Xterm::Escape);
    EXPECT_EQ(screen.WaitExit(), 0);
}

// Children of a process that have ended and were not reaped.
int Zombies(int parent) {
    int zombies = 0;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        const ProcessStat process = StatOf(std::atoi(entry->d_name));
        zombies += process.parent == parent && process.state == 'Z';
    }
    if (proc) closedir(proc);
    return zombies;
}

// An lp that reads nothing until the test says so: printing about 100 KB
// (more than a pipe holds) never freezes the reader, leaves no zombie, and
// the job reaches lp in full after the reader has ended.
TEST(PrintingE2eSpooler, AnLpThatTakesNothingNeverFreezesTheReader) {
    CupsFixture cups;
    REQUIRE_OR_SKIP(cups.available(), "no CUPS scheduler: " + cups.why_unavailable());
    TempDir dir, fake;
    std::string text, marked;
    for (int n = 1; n <= 34 * 24; ++n) {
        std::string line = NumberedLine(LineForm, n);
        line.resize(120, 'x');
        text += line + "\r\n";
        marked += line + "\r\n";
    }
    const std::string path = WriteDocument(dir.path(), "BIG.EXE", "  34", text);
    const std::string script = "#!/bin/sh\nwhile [ ! -e " + fake.path() + "/go ]; do sleep 0.05; done\ncat > " +
                               fake.path() + "/job.part && mv " + fake.path() + "/job.part " + fake.path() + "/job\n";
    chmod(fake.Write("lp", script).c_str(), 0755);
    PtyOptions options;
    options.argv = {path};
    options.cwd = dir.path();
    options.env = cups.Environment();
    const char* search_path = std::getenv("PATH");
    options.env["PATH"] = fake.path() + ":" + (search_path ? search_path : "/usr/bin:/bin");
    PtyScreen screen(options);
    ASSERT_TRUE(screen.WaitForText(2, 1, NumberedLine(LineForm, 1)));
    screen.Send(Xterm::F3);
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Cell(2, 1).bg == 5; }));
    std::string pages;
    for (int page = 2; page <= 34; ++page) pages += Xterm::PageDown;
    screen.Send(pages);
    ASSERT_TRUE(screen.WaitForText(1, 55, "PAGE:34/  34"));
    screen.Send(Repeat(Xterm::Down, 23) + Xterm::F4);
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Cell(25, 2).bg == 4; }));
    screen.Send(Xterm::F2);
    screen.Send("k");  // the key after printing
    const bool served = screen.WaitFor([&] { return screen.Cell(25, 2).bg == 7; });
    EXPECT_TRUE(served) << "the reader froze while lp took nothing";
    EXPECT_EQ(Zombies(screen.Pid()), 0);
    fake.Write("go", "");  // lp reads from here on
    if (!served) return;
    screen.Send(Xterm::Escape);
    EXPECT_EQ(screen.WaitExit(), 0);
    std::string job;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((job = fake.Read("job")).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(job.size(), marked.size());
    EXPECT_TRUE(job == marked) << "the job is kept in full";
}

}  // namespace

// A document of a UTF-8 text: the rows marked by two clicks reach a queue
// that takes text as the screen shows them, UTF-8 with the tabs expanded;
// the markers stand in columns 1 and 2 whatever the characters there.
TEST(PrintingE2eUtf8, MarkedRowsGoAsShown) {
    CupsFixture cups;
    REQUIRE_OR_SKIP(cups.available(), "no CUPS scheduler: " + cups.why_unavailable());
    REQUIRE_OR_SKIP(cups.AddConvertingQueue(), "no converting queue: " + cups.why_unavailable());
    TempDir dir;
    const std::string wide = "\xe4\xb8\xad";
    const std::string path = WriteDocument(dir.path(), "U.EXE", "   1",
                                           wide + "\tTabbed caf\xc3\xa9\n\tsecond\trow\nthird\n", TextKind::Utf8);
    PtyOptions options;
    options.argv = {path};
    options.cwd = dir.path();
    options.env = cups.Environment();
    options.env["PRINTER"] = "kivo-pdf";
    PtyScreen screen(options);
    // The wide character's second cell reads as a blank, then the tab's six.
    ASSERT_TRUE(screen.WaitFor([&] { return screen.RowText(2).rfind(wide + "       Tabbed caf\xc3\xa9", 0) == 0; }))
        << screen.RowText(2);
    screen.Click(2, 30);  // StartMark on the row of the wide character
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Cell(2, 1).bg == 5; })) << screen.Cell(2, 1).bg;
    screen.Click(3, 30);  // EndMark on the next
    ASSERT_TRUE(screen.WaitFor([&] { return screen.Cell(3, 2).bg == 4; })) << screen.Cell(3, 2).bg;
    screen.Send(Xterm::F2);
    const std::vector<std::string> formats = cups.DocumentFormats();
    ASSERT_FALSE(formats.empty());
    EXPECT_EQ(formats.back(), "text/plain");
    EXPECT_EQ(cups.SpooledDocument(static_cast<int>(formats.size())),
              wide + "      Tabbed caf\xc3\xa9\r\n        second  row\r\n");
    screen.Send("k");
    screen.Send(Xterm::Escape);
    EXPECT_EQ(screen.WaitExit(), 0);
}
