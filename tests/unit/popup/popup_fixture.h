// The reading loop started either as a document reader or as the pop-up
// reader on the same text, in a directory of its own made current, and
// input typed one step a polling pass.
#pragma once
#include <unistd.h>

#include <deque>
#include <string>
#include <vector>

#include "loop_fixture.h"
#include "popup_reader.h"

enum class Reading { Document, PopUp };

inline const char* ReadingName(Reading reading) {
    return reading == Reading::Document ? "document" : "pop-up";
}

// Steps of input, one typed each time the screen is presented: every
// polling pass and every pause presents first, so each pass sees one step.
// A pause also presents when the pointer has moved; that showing of the
// pointer types nothing. A loop with nothing to do waits for input without
// a pass of its own: such a wait types the steps that follow until one has
// bytes.
inline std::deque<std::string> InputSteps;
inline ConsoleBackend SteppedFrom;
inline ConsoleBackend Stepped;
inline int SteppedRow, SteppedColumn;

inline void TypeOneStepAPass(const std::vector<std::string>& steps) {
    InputSteps.assign(steps.begin(), steps.end());
    SteppedFrom = Backend();
    Stepped = SteppedFrom;
    MousePointerCell(SteppedRow, SteppedColumn);
    Stepped.Present = [] {
        SteppedFrom.Present();
        int row = 0, column = 0;
        MousePointerCell(row, column);
        const bool pointer_moved = row != SteppedRow || column != SteppedColumn;
        SteppedRow = row;
        SteppedColumn = column;
        if (!pointer_moved && !InputSteps.empty()) {
            HeadlessInput(InputSteps.front());
            InputSteps.pop_front();
        }
    };
    Stepped.ReadInput = [](char* buffer, int size, int timeout_ms) {
        while (timeout_ms < 0 && !InputSteps.empty()) {
            const int got = SteppedFrom.ReadInput(buffer, size, 0);
            if (got != 0) return got;
            HeadlessInput(InputSteps.front());
            InputSteps.pop_front();
        }
        return SteppedFrom.ReadInput(buffer, size, timeout_ms);
    };
    InstallBackend(Stepped);
}

class BothReadings : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        char here[4096];
        previous_directory_ = getcwd(here, sizeof here) ? here : "/";
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
    }
    void TearDown() override {
        if (DocumentHandle >= 5) CloseFile(DocumentHandle);
        DocumentHandle = -1;
        ReaderTest::TearDown();
        EXPECT_EQ(chdir(previous_directory_.c_str()), 0);
        InputSteps.clear();
    }

    // A fresh reader on text: a document, or a newly started pop-up reader
    // popped up on a file of that text.
    void StartAs(Reading reading, const std::string& text) {
        if (DocumentHandle >= 5) CloseFile(DocumentHandle);
        DocumentHandle = -1;
        if (reading == Reading::Document) {
            UseReadingSettings(DocumentSettings);
            ResetReader();
            Start(text);
            return;
        }
        StartPopUpReader();
        dir.Write("TEXT.TXT", text);
        PopUpOn("TEXT.TXT");
    }

    // The next pop-up's reading on a file of the directory, as the picker
    // hands it over; markers and ClickToggle as the last pop-up left them.
    void PopUpOn(const std::string& name) {
        if (DocumentHandle >= 5) CloseFile(DocumentHandle);
        DocumentHandle = -1;
        StartPopUpReading(name);
        DrawScreen();
    }

private:
    std::string previous_directory_;
};
