// One run of the converter: start-up, the help option, the source and
// target names, building the document, and the closing sequence that every
// path reaches.
#include "converter_run.h"

#include "build_document.h"
#include "files/command.h"
#include "converter_screen.h"
#include "converter_state.h"
#include "files/own_file.h"
#include "files/dos_names.h"
#include "screen/drawing.h"
#include "file_names.h"
#include "files/text_reading.h"
#include "files/dos_files.h"
#include "linux_options.h"
#include "manual.h"
#include "prompted_input.h"
#include "text.h"

using namespace converter;  // the run state

std::string OwnFileOverride;

namespace {
// Source and target settled with the user; false when the run stops.
bool SettleNames() {
    int mode = SettleSource;
    CheckFileName(SourceName, mode);
    if (mode == StopRun) return false;
    if (TargetName.empty()) TargetName = DerivedTarget(SourceName);
    if (TargetNeedsCorrection(TargetName)) {
        TargetName = CorrectedTarget(TargetName);
        ShowMessage("New filename will be " + ShownName(TargetName));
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
    std::string tail = CommandLine();
    ForcedTextKind = TakeTextKindOption(tail);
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
