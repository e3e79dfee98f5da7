// One run of the converter: start-up, the help option, the source and
// target names, building the document, and the closing sequence that every
// path reaches.
#include "converter_run.h"

#include "build_document.h"
#include "command.h"
#include "converter_screen.h"
#include "converter_state.h"
#include "host_files.h"
#include "dos_names.h"
#include "drawing.h"
#include "file_names.h"
#include "file_reading.h"
#include "files.h"
#include "manual_topic.h"
#include "prompted_input.h"
#include "text.h"

using namespace converter;  // the run state

std::string OwnFileOverride;
std::string ManualDirectoryOverride;

namespace {
const char* const ManualName = "KIVO-DOC.EXE";
// Screen save area around the documentation: 25 rows of 80 cells.
uint8_t screen_save_area[25 * 80 * 2];

// A text as one word for the command interpreter.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The command that shows the manual at its chapter on converting, or ""
// when the manual is neither here nor beside the converter.
std::string ManualCommand() {
    std::string offset = " ";
    offset += NumberText(ManualTopicOffset);
    if (FileExists(ManualName) == -1) return std::string(ManualName).append(offset);
    const std::string directory = ManualDirectoryOverride.empty()
                                      ? HostDirectory(OwnExecutablePath())
                                      : ManualDirectoryOverride;
    const std::string beside = directory + "/" + ManualName;
    if (HostFileExists(beside)) return ShellQuoted(beside).append(offset);
    return "";
}

// The manual over the converter's screen, which comes back unchanged.
void ShowManual() {
    const std::string command = ManualCommand();
    if (command.empty()) {
        ShowMessage("KIVO-DOC.EXE not available in directory.");
        return;
    }
    SaveRegion(1, 1, 25, 80, screen_save_area);
    RunCommand(command);
    RestoreRegion(1, 1, 25, 80, screen_save_area);
    SetCursor(4, 3);
}

// Source and target settled with the user; false when the run stops.
bool SettleNames() {
    int mode = SettleSource;
    CheckFileName(SourceName, mode);
    if (mode == StopRun) return false;
    if (TargetName.empty()) TargetName = DerivedTarget(SourceName);
    if (TargetNeedsCorrection(TargetName)) {
        TargetName = CorrectedTarget(TargetName);
        ShowMessage("New filename will be " + TargetName);
        StartMessageLine();
        const std::string answer = PromptedInput("Is this OK Y/N ? ", false);
        if (UpperCase(answer) == "N") return false;
    }
    mode = SettleTarget;
    CheckFileName(TargetName, mode);
    return mode != StopRun;
}
}  // namespace

int RunConverter() {
    // The converter's names are DOS names, also for the files it reads.
    FileOpener = OpenDosFile;
    ResetConverterState();
    SaveScreenAndClear();
    OpenOwnFile(OwnFileOverride.empty() ? OwnExecutablePath() : OwnFileOverride);
    const std::string tail = CommandLine();
    SplitCommandLine(tail, SourceName, TargetName);
    DrawConverterFrame();
    int mode = RecordDirectory;
    CheckFileName(SavedDirectory, mode);

    if (UpperCase(tail).find("/H") != std::string::npos) {
        ShowManual();
        if (tail.size() == 2) SourceName.clear();
    }
    if (SettleNames()) BuildDocument();

    CloseOwnFile();
    CloseScreen();
    return 0;
}
