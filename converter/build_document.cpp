// Building a document executable. The document is written to a temporary
// file beside the target and renamed over it only when every byte is in
// place: a failure shows its message and leaves an existing target as it was.
#include "build_document.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "files/block_copy.h"
#include "converter_screen.h"
#include "converter_state.h"
#include "files/directories.h"
#include "files/own_file.h"
#include "files/block_relay.h"
#include "files/host_paths.h"
#include "files/unnamed_document.h"
#include "files/dos_names.h"
#include "document_layout.h"
#include "file_error.h"
#include "files/text_reading.h"
#include "files/dos_files.h"
#include "line_count.h"
#include "name_text.h"
#include "stub_layout.h"
#include "text.h"
#include "text_kind.h"
#include "text_tallies.h"

using namespace converter;  // the run state

BuildServices DocumentServices = {DiskFree, WriteAllBytes, ShareFileBytes, CopyFileBytesOnServer};

namespace {
const char* const StubNamePlaceholder = "    KIVO.EXE";
const char* const StubPagePlaceholder = "2222";
const char StubKindPlaceholder = 'P';
// Characters of the name field the converter writes; the rest stay ".EXE".
constexpr size_t NameFieldWritten = 8;

// "File copied." says on the same line which kind of text the document shows.
const char* const Utf8TextCopied = "File copied. It is shown as UTF-8 text.";
const char* const PcTextCopied = "File copied. It is shown as PC text (code page 437).";

// The ways a build can fail, each with the message that tells the user.
enum class Failure { None, Stub, Source, Target };

// The message line of a failure, and the reason the run keeps of it.
void ShowFailure(Failure failure) {
    switch (failure) {
        case Failure::Stub: RecordStop("", "Cannot read the reader stub in the converter's own file."); break;
        case Failure::Source: RecordStop(SourceName, "Cannot read the source file."); break;
        case Failure::Target: RecordStop(TargetName, "Cannot write the target file in full."); break;
        case Failure::None: return;
    }
    ShowMessage(StopReason);
}

// Stretches of a text at least this long are worth a thread of their own
// where its extents are shared and it is only read.
constexpr int64_t ShortestTalliedStretch = int64_t{16} << 20;

// The text of the source through the program from position on, block by
// block, taken into tallies on the way when they are given: a second thread
// reads each block and takes it while this one writes the block before it
// (the writes stay on this thread, where the signals that end the program
// are handled). The failure when a block cannot be read or written. Blocks
// end where the document's offsets are whole blocks: after the first, every
// write fills whole pages of the document, whatever the stub's length
// (about a tenth faster where it is not a page multiple).
Failure CopyThroughProgram(int source, int target, int64_t position, int64_t size, TextTallies* tallies) {
    // The kernel's copy leaves the document's position after the stub.
    if (position > 0) {
        SeekFile(target, StubSize + position);
        if (FileError != 0) return Failure::Target;
    }
    BlockRelay reading;
    reading.fd = source;
    reading.begin = position;
    reading.end = size;
    reading.block = CopyBlock;
    reading.phase = StubSize;
    if (tallies != nullptr) {
        reading.take = TallyBlock;
        reading.context = tallies;
    }
    StartBlockRelay(reading);
    size_t bytes = 0;
    while (const char* block = NextRelayedBlock(reading, bytes)) {
        if (!DocumentServices.WriteTarget(target, block, bytes)) {
            EndBlockRelay(reading);
            return Failure::Target;
        }
    }
    return EndBlockRelay(reading) ? Failure::None : Failure::Source;
}

// The kernel's copy of the text from position up to end, position moving
// on with it. Ends early with refused set where the kernel does not copy
// between these two files (the rest is then copied through the program).
// A copy that starts off a whole block of the document is taken only up to
// the next whole block: the kernel copies in pieces from where a call
// starts, and pieces that start off the boundaries of the document's
// memory pages in the cache (large pages of 64 KiB and more) cost about a
// third more.
Failure CopyInKernel(int source, int target, int64_t& position, int64_t end, bool& refused) {
    while (position < end) {
        const int64_t to_boundary = CopyBlock - (StubSize + position) % CopyBlock;
        int64_t length = to_boundary < CopyBlock ? to_boundary : KernelCopyBlock;
        if (length > end - position) length = end - position;
        const int64_t copied =
            DocumentServices.CopyInKernel(source, position, target, StubSize + position, length);
        if (copied == 0) return Failure::Source;  // the source ended before its size
        if (copied < 0) {
            refused = KernelCannotCopy(errno);
            return refused ? Failure::None : Failure::Target;
        }
        position += copied;
    }
    return Failure::None;
}

// The text after the stub, taken into tallies. Where the file system
// shares the source's extents with the document, the text is not copied
// at all and is only read, on several threads. Where the kernel copies it
// (a network file system's server), a second thread reads it meanwhile;
// the first block tells whether the kernel copies between these two files
// at all. Elsewhere the program copies the text, read and taken on one
// thread, written on this one: on a local file system that is faster than
// the kernel's copy, page cache to page cache on one processor.
Failure CopyText(int source, int target, int64_t size, TextTallies& tallies) {
    AdviseSequentialRead(source);
    if (DocumentServices.ShareText != nullptr && DocumentServices.ShareText(source, target, StubSize, size))
        return TallyOnThreads(source, size, ShortestTalliedStretch, tallies) ? Failure::None : Failure::Source;
    int64_t position = 0;
    bool refused = DocumentServices.CopyInKernel == nullptr || size == 0;
    if (!refused) {
        const int64_t first_block = std::min(size, CopyBlock - StubSize % CopyBlock);
        const Failure first = CopyInKernel(source, target, position, first_block, refused);
        if (first != Failure::None) return first;
    }
    if (refused) return CopyThroughProgram(source, target, position, size, &tallies);
    BlockRelay reading;
    reading.fd = source;
    reading.end = size;
    reading.block = ScanBlockBytes;
    reading.take = TallyBlock;
    reading.context = &tallies;
    reading.asked = false;
    StartBlockRelay(reading);
    Failure failure = CopyInKernel(source, target, position, size, refused);
    if (failure == Failure::None && refused)
        failure = CopyThroughProgram(source, target, position, size, nullptr);
    if (failure != Failure::None) {
        EndBlockRelay(reading);
        return failure;
    }
    return FinishBlockRelay(reading) ? Failure::None : Failure::Source;
}

// The page count and the text kind, known once the text is copied, into
// their fields, which lie side by side.
static_assert(TextKindFieldOffset == PageCountFieldOffset + PageCountFieldLength, "one write");
Failure WriteCountAndKind(int target, int64_t lines, TextKind kind) {
    const std::string field = PageCountFieldText(PageCount(lines)) + static_cast<char>(kind);
    SeekFile(target, PageCountFieldOffset);
    if (FileError != 0 || !DocumentServices.WriteTarget(target, field.data(), field.size()))
        return Failure::Target;
    return Failure::None;
}

// Stub, fields and text into a temporary file, renamed over the target;
// kind becomes the text kind recorded.
Failure WriteDocument(const std::string& source_path, int64_t size, TextKind& kind) {
    std::string stub;
    if (!ReadOwnFileEnd(StubSize, stub) || !StubLooksSealed(stub)) return Failure::Stub;
    FillStubFields(stub, TargetName, 0);

    int error = 0;
    const int source = OpenHostFile(source_path, O_RDONLY, 0, error);
    if (source == -1) return Failure::Source;
    std::string target_path;
    const int target =
        HostPath(TargetName, target_path) != 0 ? -1 : CreateTemporaryBeside(target_path);
    Failure failure = target == -1 ? Failure::Target : Failure::None;
    if (failure == Failure::None && !DocumentServices.WriteTarget(target, stub.data(), stub.size()))
        failure = Failure::Target;
    TextKindTally kind_tally;
    const bool forced = ForcedTextKind != 0;
    TextTallies tallies;
    tallies.kind = forced ? nullptr : &kind_tally;
    if (failure == Failure::None) failure = CopyText(source, target, size, tallies);
    CloseFile(source);
    kind = forced ? static_cast<TextKind>(ForcedTextKind) : kind_tally.Kind(true);
    if (failure == Failure::None) failure = WriteCountAndKind(target, tallies.lines.Lines(), kind);
    if (failure == Failure::None && !CommitTemporary(target_path)) failure = Failure::Target;
    if (failure != Failure::None) AbandonTemporary();
    return failure;
}
}  // namespace

void ResetBuildServices() { DocumentServices = {DiskFree, WriteAllBytes, ShareFileBytes, CopyFileBytesOnServer}; }

std::string NameFieldText(const std::string& target_name) {
    const size_t separator = target_name.find_last_of("\\/");
    const std::string base =
        separator == std::string::npos ? target_name : target_name.substr(separator + 1);
    // The reader shows the field in code page 437.
    const std::string shown = HostTextOnScreen(base);
    const int blanks = NameFieldLength - static_cast<int>(shown.size());
    return Blanks(blanks > 0 ? blanks : 0) + shown;
}

std::string TargetPlace(const std::string& target_name) {
    const size_t separator = target_name.find_last_of("\\/");
    if (separator != std::string::npos) return target_name.substr(0, separator + 1);
    if (target_name.size() >= 2 && target_name[1] == ':') return target_name.substr(0, 2);
    return "";
}

bool StubLooksSealed(const std::string& stub) {
    if (static_cast<int64_t>(stub.size()) != StubSize) return false;
    if (stub.compare(0, 4, "\x7f" "ELF") != 0) return false;  // a program file
    return stub.compare(NameFieldOffset, NameFieldLength, StubNamePlaceholder) == 0 &&
           stub.compare(PageCountFieldOffset, PageCountFieldLength, StubPagePlaceholder) == 0 &&
           stub[TextKindFieldOffset] == StubKindPlaceholder;
}

void FillStubFields(std::string& stub, const std::string& target_name, int64_t lines) {
    stub.replace(NameFieldOffset, NameFieldWritten, NameFieldText(target_name), 0, NameFieldWritten);
    stub.replace(PageCountFieldOffset, PageCountFieldLength, PageCountFieldText(PageCount(lines)));
}

void BuildDocument() {
    // The source's host name is found once, for its size and its reading:
    // each lookup of a name in small letters reads its whole directory.
    std::string source_path;
    const int64_t size = HostPath(SourceName, source_path) != 0 ? -1 : HostFileSize(source_path);
    const int64_t free_bytes = DocumentServices.FreeSpace(TargetPlace(TargetName));
    if (size + SpaceMargin > free_bytes) {
        RecordStop(TargetName, "Not enough space on the requested drive to create new file.");
        ShowMessage(StopReason);
        return;
    }
    ShowMessage("Copying...");
    if (size < 0) {
        ShowFailure(Failure::Source);
        return;
    }
    TextKind kind = TextKind::Pc;
    const Failure failure = WriteDocument(source_path, size, kind);
    if (failure != Failure::None) {
        ShowFailure(failure);
        return;
    }
    DocumentMade = true;
    ShowMessage(kind == TextKind::Utf8 ? Utf8TextCopied : PcTextCopied);
}
