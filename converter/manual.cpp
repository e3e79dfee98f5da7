// The product manual behind "/H". Nothing that merely has the manual's name
// is ever run: a candidate is taken only when its stub is kivo's own, byte
// for byte apart from the two fields, and its text is then read by the
// reader that kivo carries, in kivo's own process. So a manual shows
// whether or not it is executable, and ends with kivo, terminal put back.
#include "manual.h"

#include "backend.h"
#include "build_document.h"
#include "files/command.h"
#include "command_loop.h"
#include "converter_screen.h"
#include "document_layout.h"
#include "files/dos_names.h"
#include "screen/drawing.h"
#include "files/text_reading.h"
#include "files/dos_files.h"
#include "files/own_file.h"
#include "files/host_paths.h"
#include "manual_topic.h"
#include "input/mouse.h"
#include "reader_state.h"
#include "reading_settings.h"
#include "startup.h"
#include "stub_layout.h"
#include "text_kind.h"
#include "text.h"

std::string ManualDirectoryOverride;

namespace {
const char* const ManualName = "KIVO-DOC.EXE";
// Screen save area around the documentation: 25 rows of 80 cells.
Cell screen_save_area[25 * 80];

bool Outside(size_t i, int64_t offset, int64_t length) {
    return static_cast<int64_t>(i) < offset || static_cast<int64_t>(i) >= offset + length;
}

// The manual's own fields, read from its stub.
std::string Field(const std::string& stub, int64_t offset, int64_t length) {
    return stub.substr(static_cast<size_t>(offset), static_cast<size_t>(length));
}

// The reader over the manual's text, as the manual itself would run it, but
// in this process: the reader leaves the terminal to the converter.
void ReadManual(const std::string& path, const std::string& manual_stub) {
    const ConsoleBackend converter_backend = Backend();
    ConsoleBackend reading = converter_backend;
    reading.Restore = [] {};
    const FileOpenerFunction converter_opener = FileOpener;
    FileOpener = OpenHostFile;  // a host path, not a DOS name
    InstallBackend(reading);
    ResetReader();
    UseReadingSettings(DocumentSettings);
    SetDocumentFields(Field(manual_stub, NameFieldOffset, NameFieldLength),
                      Field(manual_stub, PageCountFieldOffset, PageCountFieldLength),
                      manual_stub[TextKindFieldOffset] == static_cast<char>(TextKind::Utf8));
    StartReader(path, NumberText(ManualTopicOffset));
    RunCommandLoop();
    InstallBackend(converter_backend);
    FileOpener = converter_opener;
    int mouse_present = 0;
    MouseReset(mouse_present);  // the converter shows no mouse pointer
}
}  // namespace

bool CarriesStub(const std::string& document_start, const std::string& own_stub) {
    if (own_stub.size() != static_cast<size_t>(StubSize) || document_start.size() < own_stub.size())
        return false;
    for (size_t i = 0; i < own_stub.size(); ++i) {
        if (document_start[i] == own_stub[i]) continue;
        if (Outside(i, NameFieldOffset, NameFieldLength) &&
            Outside(i, PageCountFieldOffset, PageCountFieldLength) &&
            Outside(i, TextKindFieldOffset, TextKindFieldLength))
            return false;
    }
    return true;
}

std::string FindManual(const std::string& own_stub, std::string& manual_stub) {
    const std::string directory = ManualDirectoryOverride.empty()
                                      ? HostDirectory(OwnExecutablePath())
                                      : ManualDirectoryOverride;
    std::string here;
    if (HostPath(ManualName, here) != 0) here.clear();
    const std::string candidates[] = {
        directory + "/" + ManualName,
        directory + "/../share/kivo/" + ManualName,
        here,
    };
    for (const std::string& candidate : candidates) {
        if (candidate.empty() || !HostFileExists(candidate)) continue;
        if (ReadHostFileStart(candidate, StubSize, manual_stub) && CarriesStub(manual_stub, own_stub))
            return candidate;
    }
    manual_stub.clear();
    return "";
}

void ShowManual() {
    std::string own_stub, manual_stub;
    const bool have_stub = ReadOwnFileEnd(StubSize, own_stub);
    const std::string manual = have_stub ? FindManual(own_stub, manual_stub) : std::string();
    if (manual.empty()) {
        ShowMessage("KIVO-DOC.EXE not available in directory.");
        return;
    }
    SaveRegion(1, 1, 25, 80, screen_save_area);
    ReadManual(manual, manual_stub);
    RestoreRegion(1, 1, 25, 80, screen_save_area);
    SetCursor(4, 3);
}
