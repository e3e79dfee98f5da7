// The document's text to redirected standard output: read in blocks from the
// document's own file and written on unchanged until the end of the file or
// until the reader of the output goes away.
#include "text_output.h"

#include <cstdint>

#include "backend.h"
#include "document_layout.h"
#include "files/text_reading.h"
#include "startup.h"

int WriteDocumentText(const std::string& own_file, const std::string& command_tail) {
    const int64_t offset = OffsetFromCommandTail(command_tail);
    if (offset < 0) return 0;
    int handle = -1;
    OpenFile(own_file, handle);
    if (handle < 0) return 0;
    SeekFile(handle, offset == 0 ? TextOrigin : offset);
    std::string block;
    for (;;) {
        ReadBlock(handle, block, 1 << 16);
        if (block.empty() || !Backend().WriteStandardOutput(block)) break;
    }
    CloseFile(handle);
    return 0;
}
