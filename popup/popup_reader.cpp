// One pop-up: the file picker, then the reading loop in the pop-up's
// settings on the picked file, then the file closed and the mouse pointer
// given back. The print markers and ClickToggle last from one pop-up to the
// next; everything else of the loop starts afresh.
#include "popup_reader.h"

#include "command_loop.h"
#include "document_recognition.h"
#include "files/dos_files.h"
#include "files/dos_names.h"
#include "files/text_reading.h"
#include "input/key_codes.h"
#include "input/mouse.h"
#include "page_display.h"
#include "page_index.h"
#include "pick_file.h"
#include "popup_settings.h"
#include "reader_state.h"
#include "startup.h"
#include "text.h"
#include "text_kind.h"
#include "work_check.h"

namespace {
// Whether the text from the file position on is a UTF-8 text, by its first
// 64 KiB; the position is left where it was.
bool SampleIsUtf8(int64_t text_start) {
    std::string sample;
    ReadBlock(DocumentHandle, sample, TextKindSample);
    SeekFile(DocumentHandle, text_start);
    return TextKindOf(sample.data(), sample.size(), sample.size() < TextKindSample) == TextKind::Utf8;
}

// Where the picked file's text starts: at a document's text origin, with
// its name, page count and text kind; byte 0 for any other file, whose
// kind its first 64 KiB tell. The file position is left there.
int64_t TextStartOf(const std::string& name) {
    static_assert(DocumentHeadBytes == TextKindSample, "one read serves both questions");
    std::string head;
    ReadBlock(DocumentHandle, head, DocumentHeadBytes);
    const RecognisedDocument document = RecogniseDocument(head.data(), head.size(), FileSize(name));
    SeekFile(DocumentHandle, document.text_start);
    // Any other file's first bytes are the head already read.
    if (!document.document)
        Utf8Text = TextKindOf(head.data(), head.size(), head.size() < TextKindSample) == TextKind::Utf8;
    else
        Utf8Text = document.text_kind != 0 ? document.text_kind == 'U' : SampleIsUtf8(document.text_start);
    if (!document.document) return 0;
    UseReadingSettings(PopUpDocumentSettings(document.name_field));
    PageCountText = document.page_count_field;
    return document.text_start;
}
}  // namespace

void StartPopUpReader() {
    UseReadingSettings(PopUpSettings);
    ResetReader();
}

void StartPopUpReading(const std::string& name) {
    UseReadingSettings(PopUpSettings);
    ReaderEnded = false;
    StartOffset = 0;
    TopicMode = false;
    BeginReading();

    // The picked name is a DOS name of the current directory (a short alias
    // for a long host name); the file is opened for reading only.
    const FileOpenerFunction opener = FileOpener;
    FileOpener = OpenDosFile;
    StartWork();  // an alias names the directory again when its names changed
    OpenFile(Trim(name), DocumentHandle);
    FileOpener = opener;
    ShowFirstPage(TextStartOf(Trim(name)));
}

void RunPopUp(void (*reading)()) {
    std::string name;
    int result = 27;
    PickFile(name, result);
    if (result != KeyEscape) {
        if (reading != nullptr) reading();
        StartPopUpReading(name);
        RunCommandLoop();
    }
    CloseFile(DocumentHandle);
    DocumentHandle = -1;
    MouseTextCursor(0, 15);
    MouseShow();
}
