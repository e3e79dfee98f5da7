// A reader started on a document of numbered lines in the headless console,
// driven one command at a time by scripted terminal input, with a recorder
// of the frames the reader presents while it waits.
#pragma once
#include <gtest/gtest.h>

#include "cell_text.h"
#include <unistd.h>

#include <string>
#include <vector>

#include "backend.h"
#include "command_loop.h"
#include "document_builder.h"
#include "document_layout.h"
#include "files/text_reading.h"
#include "headless_backend.h"
#include "input/key_codes.h"
#include "key_strings.h"
#include "input/mouse.h"
#include "page_display.h"
#include "page_index.h"
#include "reader_state.h"
#include "reading_settings.h"
#include "startup.h"
#include "temp_dir.h"
#include "text_helpers.h"
#include "screen/text_memory.h"

// An SGR mouse press and release at a 1-based cell; button 0 left, 2 right.
inline std::string Click(int row, int column, int button = 0) {
    const std::string at = std::to_string(button) + ";" + std::to_string(column) + ";" +
                           std::to_string(row);
    return "\x1b[<" + at + "M" + "\x1b[<" + at + "m";  // CSI < b;x;y M press, m release
}

// A row of a box: the left character, inner characters of fill, the right.
inline std::string BoxRow(char left, int inner, char fill, char right) {
    std::string row(1, left);
    row.append(static_cast<size_t>(inner), fill);
    row += right;
    return row;
}

// The 80 characters of a screen row of text memory.
inline std::string ScreenRow(int row) {
    std::string text;
    for (int column = 1; column <= ScreenColumns; ++column)
        text += CellByte(CellAt(row, column));
    return text;
}

// A copy of text memory taken at every Present, with the printer's output
// as it stood then.
struct Frame {
    std::vector<Cell> cells;
    size_t printed = 0;
    const Cell& At(int row, int column) const {
        return cells[static_cast<size_t>((row - 1) * ScreenColumns + column - 1)];
    }
    std::string Row(int row) const {
        std::string text;
        for (int column = 1; column <= ScreenColumns; ++column)
            text += CellByte(At(row, column));
        return text;
    }
};
inline std::vector<Frame> RecordedFrames;
inline ConsoleBackend RecordedBackend;   // the backend that was installed
inline ConsoleBackend RecordingBackend;  // it, with Present recording frames

inline void RecordFrames() {
    RecordedFrames.clear();
    RecordedBackend = Backend();
    RecordingBackend = RecordedBackend;
    RecordingBackend.Present = [] {
        Frame frame;
        frame.cells.assign(TextMemory(), TextMemory() + ScreenRows * ScreenColumns);
        frame.printed = HeadlessPrinted().size();
        RecordedFrames.push_back(frame);
        RecordedBackend.Present();
    };
    InstallBackend(RecordingBackend);
}

class ReaderTest : public testing::Test {
protected:
    void SetUp() override {
        ResetHeadless();
        UseReadingSettings(DocumentSettings);
        ResetReader();
        SetMouseAvailable(true);
        alarm(60);  // a wait that never ends fails instead of hanging
    }
    void TearDown() override {
        alarm(0);
        if (!ReaderEnded) CloseFile(DocumentHandle);
    }

    // Starts the reader on a document holding text.
    void Start(const std::string& text, const std::string& tail = "",
               const std::string& page_count = "  26") {
        SetDocumentFields("    TEST.EXE", page_count);
        const std::string stub(static_cast<size_t>(TextOrigin), 'S');
        const std::string path =
            dir.Write("TEST.EXE", AssembleDocument(stub, "    TEST.EXE", page_count, text));
        StartReader(path, tail);
        DrawScreen();
    }

    // Types bytes, carries out the one command they yield and draws again.
    void Do(const std::string& bytes) {
        HeadlessInput(bytes);
        CarryOutCommand(WaitForCommand());
        if (!ReaderEnded) DrawScreen();
    }

    TempDir dir;
};
