// The converter run in the headless console inside a fresh directory, with
// a stand-in for its own file (a program followed by a sealed-looking stub),
// scripted typing and helpers to read the screen and the directory back.
#pragma once
#include <gtest/gtest.h>

#include "cell_text.h"
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backend.h"
#include "build_document.h"
#include "files/command.h"
#include "converter_run.h"
#include "converter_state.h"
#include "document_layout.h"
#include "files/dos_names.h"
#include "files/text_reading.h"
#include "headless_backend.h"
#include "files/own_file.h"
#include "stub_layout.h"
#include "temp_dir.h"
#include "screen/text_memory.h"
#include "text_helpers.h"

// A stub as the build seals it: a program file of StubSize bytes with the
// three placeholders at their offsets; the other bytes are a pattern.
inline std::string FakeStub() {
    std::string stub(static_cast<size_t>(StubSize), '\0');
    for (size_t i = 0; i < stub.size(); ++i) stub[i] = static_cast<char>('a' + i % 23);
    stub.replace(0, 4, "\x7f" "ELF");
    stub.replace(NameFieldOffset, NameFieldLength, "    KIVO.EXE");
    stub.replace(PageCountFieldOffset, PageCountFieldLength, "2222");
    stub.replace(TextKindFieldOffset, TextKindFieldLength, "P");
    return stub;
}

// Text memory as it was each time the console showed it.
struct Frame {
    std::vector<Cell> cells;
    const Cell& At(int row, int column) const {
        return cells[static_cast<size_t>((row - 1) * ScreenColumns + column - 1)];
    }
    // The characters of a row inside the converter's frame (up to column
    // 79) from a column on, trailing blanks removed.
    std::string Text(int row, int column = 2) const {
        std::string text;
        for (int c = column; c < ScreenColumns; ++c) text += CellByte(At(row, c));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
};

inline std::vector<Frame>& PresentedFrames() {
    static std::vector<Frame> frames;
    return frames;
}

inline void RecordFrame() {
    Frame frame;
    frame.cells.assign(TextMemory(), TextMemory() + ScreenRows * ScreenColumns);
    PresentedFrames().push_back(frame);
}

// The headless console, fresh, recording every frame it is asked to show.
inline void ResetRecordingConsole() {
    ResetHeadless();
    PresentedFrames().clear();
    static ConsoleBackend recording;  // the console keeps a pointer to it
    recording = Backend();
    recording.Present = RecordFrame;
    InstallBackend(recording);
}

class ConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRecordingConsole();
        ResetBuildServices();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previous_directory_ = here;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        ASSERT_EQ(mkdir((dir_.path() + "/bin").c_str(), 0755), 0);
        OwnFileOverride = dir_.Write("bin/kivo", "converter program " + FakeStub());
        ManualDirectoryOverride = dir_.path() + "/bin";
    }

    void TearDown() override {
        OwnFileOverride.clear();
        ManualDirectoryOverride.clear();
        ResetBuildServices();
        EXPECT_EQ(chdir(previous_directory_.c_str()), 0);
    }

    // Runs kivo with these words on its command line and this typing; the
    // input ends after it, which also answers the closing "Press any key.".
    // Returns the run's status: 0 when the document was made.
    int Run(const std::vector<std::string>& words, const std::string& typed = "") {
        HeadlessInput(typed);
        HeadlessEndOfInput();
        const int status = RunConverter(words);
        EXPECT_EQ(status, converter::DocumentMade ? 0 : 1);
        return status;
    }

    // The screen shown while the converter waited for its closing key.
    Frame ClosingScreen() const {
        const std::vector<Frame>& frames = PresentedFrames();
        for (size_t i = frames.size(); i-- > 0;)
            for (int row = 1; row <= ScreenRows; ++row)
                if (frames[i].Text(row, 3) == "Press any key.") return frames[i];
        ADD_FAILURE() << "the converter never showed \"Press any key.\"";
        return Frame{std::vector<Cell>(ScreenRows * ScreenColumns)};
    }

    // The names in the directory (the bin folder left out), sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        if (DIR* listing = opendir(dir_.path().c_str())) {
            while (const dirent* entry = readdir(listing)) {
                const std::string name = entry->d_name;
                if (name != "." && name != ".." && name != "bin") names.push_back(name);
            }
            closedir(listing);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir_;
    std::string previous_directory_;
};

// The build of A.TXT into A.EXE alone: the names settled, kivo's own file
// open, names taken as DOS names.
class BuildFixture : public ConverterTest {
protected:
    void SetUp() override {
        ConverterTest::SetUp();
        ASSERT_TRUE(OpenOwnFile(OwnFileOverride));
        FileOpener = OpenDosFile;
        converter::SourceName = "A.TXT";
        converter::TargetName = "A.EXE";
    }
    void TearDown() override {
        CloseOwnFile();
        ConverterTest::TearDown();
    }
};
