// One run of the converter: start-up, the help option, the source and
// target names, building the document, and the closing sequence that every
// path reaches.
#include "converter_run.h"

#include <cstdint>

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
    CheckFileName(SourceName, mode, SourceAsTyped);
    if (mode == StopRun) return false;
    if (TargetName.empty()) {
        // Beside the source, and on the same terms.
        TargetName = DerivedTarget(SourceName);
        TargetAsTyped = SourceAsTyped;
    } else {
        TargetAsTyped = TakenAsTyped(Trim(TargetName));
    }
    if (!TargetAsTyped && TargetNeedsCorrection(TargetName)) {
        TargetName = CorrectedTarget(TargetName);
        ShowMessage("New filename will be " + ShownName(TargetName));
        StartMessageLine();
        const std::string answer = PromptedInput("Is this OK Y/N ? ", false);
        if (UpperCase(answer) == "N") {
            RecordStop(TargetName, "New filename declined.");
            return false;
        }
    }
    mode = SettleTarget;
    CheckFileName(TargetName, mode, TargetAsTyped);
    return mode != StopRun;
}
}  // namespace

int RunConverter(const std::vector<std::string>& words, char forced_kind) {
    // The converter's names are DOS names, also for the files it reads.
    FileOpener = OpenDosFile;
    ResetConverterState();
    SaveScreenAndClear();
    OpenOwnFile(OwnFileOverride.empty() ? OwnExecutablePath() : OwnFileOverride);
    ForcedTextKind = forced_kind;
    SplitCommandWords(words, SourceName, TargetName);
    DrawConverterFrame();
    int mode = RecordDirectory;
    CheckFileName(SavedDirectory, mode);

    if (AsksForManual(words)) {
        ShowManual();
        // The command tail is the help switch alone.
        if (CommandTail(words).size() == 2) SourceName.clear();
    }
    if (SettleNames()) BuildDocument();

    CloseOwnFile();
    CloseScreen(!LeftWithEscape);
    return DocumentMade ? 0 : 1;
}

std::string StopLine() {
    std::string line = "kivo: ";
    if (!StopName.empty()) line += StopName + ": ";
    line += StopReason.empty() ? std::string("No document was made.") : StopReason;
    // One line: a control character of a name shows as "?".
    for (char& c : line)
        if (static_cast<uint8_t>(c) < 32 || c == 127) c = '?';
    return line + "\n";
}
